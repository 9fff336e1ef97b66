/*
 * Builds the rows of an entry form, each a panel with a caption, an editor chosen by the field's
 * kind and the buttons that kind needs. AddFieldRow drives the work: it creates the panel and
 * label, makes the control, adds the extras and finally appends the panel to the column. The
 * current panel, label and last button are shared members, so the helpers for dates and buttons
 * work only while a row is under construction. Clicks are passed to the environment's handler with
 * a code and the control concerned; each connection keeps its own copy of that handler and does
 * not need the builder.
 */
#include "entries/dialogs/RowBuilder.h"

#include "core/common/RichText.h"
#include "core/model/Info2Item.h"
#include "entries/EntryEditorView.h"
#include "entries/dialogs/DatePicker.h"
#include "services/images/SvgImages.h"
#include "ui/widgets/EyeButtons.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSpacerItem>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace sv {
namespace {

// Longest text a memo row shows, in QString characters; the rest of a longer value is cut off when
// the row is filled.
constexpr int kMemoMaxLength = 65535;

// A row label whose lines end in an ellipsis when they do not fit.
class TRowLabel : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRect area = contentsRect();
        // The painting is done entirely here, so the greyed look of a disabled label has to be
        // chosen by hand.
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        // Line by line: a caption of two lines is elided only where a line does not fit.
        QStringList lines = text().split(QLatin1Char('\n'));
        for (QString& line : lines)
            line = fontMetrics().elidedText(line, Qt::ElideRight, area.width());
        painter.drawText(area, int(alignment()), lines.join(QLatin1Char('\n')));
    }
};

// The entry's icon at the end of the description row; clicking it chooses another.
class TEntryIconImage : public QLabel
{
public:
    // Left empty when the icon may not be changed; the label is then a plain picture.
    std::function<void()> Clicked;
    using QLabel::QLabel;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The release counts only inside the label, so dragging off before letting go cancels the
        // click.
        if (Clicked && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            Clicked();
        QLabel::mouseReleaseEvent(event);
    }
};

// A missing image list gives an empty icon, so the buttons still work without pictures.
QIcon SmallIcon(const TVirtualImageList* list, int index)
{
    return list ? QIcon(QPixmap::fromImage(list->Image(index))) : QIcon();
}

// Accepts 1 to 17 and 19 to 21. Thus 0, 18 and 22 are refused, and AddFieldRow turns such kinds
// into plain text rows.
bool IsKnownKind(int kind)
{
    return (kind >= 1 && kind <= 17) || (kind >= 19 && kind <= 21);
}

QString ValueText(const QVariant& value)
{
    return value.isNull() || !value.isValid() ? QString() : value.toString();
}

// Puts the panel below the existing rows, creating the column layout on first use.
void AppendRow(QWidget& rows, QWidget* panel)
{
    auto* layout = qobject_cast<QBoxLayout*>(rows.layout());
    if (layout == nullptr) {
        layout = new QVBoxLayout(&rows);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    // The stack stays top-aligned: a trailing stretch keeps the space below the last row.
    int at = layout->count();
    // A spacer at the end must stay last: with three rows and a stretch the count is 4, so the new
    // panel goes in at 3.
    if (at > 0 && layout->itemAt(at - 1)->spacerItem() != nullptr)
        --at;
    layout->insertWidget(at, panel);
}

} // namespace

// Under the default rounding mode halves go to the even neighbour: at scale 1.5, 3 becomes 4 (from
// 4.5) and 5 becomes 8 (from 7.5).
int ScaledSize(int n, float s)
{
    return static_cast<int>(std::nearbyint(static_cast<double>(n) * static_cast<double>(s)));
}

// Adds room around the widest caption, then keeps the result between 100 and 400 scaled units. At
// scale 1 a caption of 60 gives 84 and is raised to 100, 200 gives 224, and 500 gives 524 and is
// cut to 400.
int FittedLabelWidth(int widestLabel, float g)
{
    int width = ScaledSize(24, g) + widestLabel;
    width = std::max(width, ScaledSize(100, g));
    width = std::min(width, ScaledSize(400, g));
    return width;
}

// A colon anywhere is enough: "User" becomes "User:", while "Time 10:30" stays as it is.
QString RowLabelText(const QString& caption)
{
    return caption.contains(QLatin1Char(':')) ? caption : caption + QLatin1Char(':');
}

TGeneralRowBuilder::TGeneralRowBuilder(QWidget& rows, const TInfo2Item& entry, float scale, TRowEnvironment environment)
    : m_rows(rows), m_entry(entry), m_scale(scale), m_environment(std::move(environment))
{
}

// Adds a square button at the right end of the current panel. The control is captured as a bare
// pointer, so it must live as long as the button; both being children of the same panel ensures
// that.
QToolButton* TGeneralRowBuilder::AddSpeedButton(int image, const QString& hint, TRowHandler handler, QWidget* control)
{
    auto* button = new QToolButton(m_panel);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    // The side comes from the panel's height, so the height must be fixed before any button is
    // added. At scale 1 a panel of 40 gives a button of 24.
    const int side = m_panel->height() - Scaled(16);
    button->setFixedSize(side, side);
    button->setIcon(SmallIcon(m_environment.svgSmall, image));
    button->setToolTip(hint);
    button->setProperty("imageIndex", image);
    button->setProperty("tag", QVariant::fromValue<QObject*>(control));
    auto* layout = static_cast<QBoxLayout*>(m_panel->layout());
    layout->addWidget(button, 0, Qt::AlignVCenter);
    QObject::connect(button, &QToolButton::clicked, button, [handler, control, env = m_environment.Handler] {
        if (env)
            env(handler, control);
    });
    m_lastButton = button;
    return button;
}

QWidget* TGeneralRowBuilder::AddDateControl(int kind, const QVariant& value)
{
    auto* layout = static_cast<QBoxLayout*>(m_panel->layout());
    QCheckBox* check = nullptr;
    // Only these two kinds get a check box in front of the picker; for the others the picker is
    // handed a null one.
    if (kind == rkExpiry || kind == rkCheckedDate) {
        check = new QCheckBox(m_panel);
        layout->addWidget(check);
    }
    auto* picker = new TDatePicker(m_panel);
    picker->SetCheckBox(check);
    picker->setFixedWidth(Scaled(200));
    picker->setFont(m_environment.PasswordFont);
    if (kind == rkMonth)
        picker->setDisplayFormat(QStringLiteral("MM/yyyy"));
    // The picker starts on today's date, and a value that reads as a date replaces it. Any other
    // value leaves today showing but unchecked, so an unset date can be told from today.
    picker->setDate(m_environment.Today.isValid() ? m_environment.Today : QDate::currentDate());
    TDateTime day = 0;
    const bool isDate = RowDateValue(value, day);
    if (isDate)
        picker->SetDayNumber(day);
    picker->SetChecked(isDate);
    if (check != nullptr)
        check->setObjectName(QStringLiteral("chkDate"));
    layout->addWidget(picker);
    return picker;
}

// Builds one complete row and returns its editor, which the panel owns. The order of the steps
// matters, since widgets appear from left to right as they are added to the layout.
QWidget* TGeneralRowBuilder::AddFieldRow(const QString& caption, const QVariant& value, int kind, const QVariant& list,
                                         bool readOnly)
{
    if (!IsKnownKind(kind))
        kind = rkText;
    // Cleared so that a row without buttons does not leave the previous row's button behind.
    m_lastButton = nullptr;

    m_panel = new QWidget(&m_rows);
    m_panel->setFixedHeight(Scaled(40));
    auto* layout = new QHBoxLayout(m_panel);
    layout->setContentsMargins(Scaled(8), 0, Scaled(8), 0);
    layout->setSpacing(0);

    m_label = new TRowLabel(RowLabelText(caption), m_panel);
    m_label->setContentsMargins(4, 4, 4, 4);
    m_label->setWordWrap(false);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_label->setEnabled(!readOnly);
    // A starting width only. The widest caption is recorded at the end of each row, and
    // FittedLabelWidth can turn such a measure into a common width.
    m_label->setFixedWidth(128);
    layout->addWidget(m_label);

    QWidget* control = nullptr;
    // In tall rows the caption is moved to the top, beside the editor's first line, instead of the
    // middle.
    const auto labelAtTop = [this, layout] {
        m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        m_label->setContentsMargins(4, Scaled(12), 4, 4);
        layout->setAlignment(m_label, Qt::AlignTop);
    };
    // Leaves a gap after the caption and gives the editor the stretch, so it takes the width the
    // other widgets do not need.
    const auto withMargins = [this](QWidget* widget) {
        widget->setContentsMargins(0, 0, 0, 0);
        auto* frame = static_cast<QBoxLayout*>(m_panel->layout());
        frame->addSpacing(Scaled(8));
        frame->addWidget(widget, 1);
    };

    if (kind == rkDescription) {
        m_label->setContentsMargins(4, Scaled(12), 4, 4);
    }

    switch (kind) {
    case rkDate:
    case rkMonth:
    case rkExpiry:
    case rkCheckedDate:
        layout->addSpacing(Scaled(8));
        control = AddDateControl(kind, value);
        // An expiry row gets its stretch later, after the Extend button; adding it here would push
        // that button away from the picker.
        if (kind != rkExpiry)
            layout->addStretch(1);
        break;
    case rkMemo: {
        m_panel->setFixedHeight(Scaled(120));
        labelAtTop();
        auto* memo = new QPlainTextEdit(m_panel);
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        memo->setFont(m_environment.PasswordFont);
        memo->setPlainText(ValueText(value).left(kMemoMaxLength));
        memo->setTabChangesFocus(true);
        layout->setContentsMargins(Scaled(8), Scaled(8), Scaled(8), Scaled(8));
        withMargins(memo);
        control = memo;
        break;
    }
    case rkRichText: {
        m_panel->setFixedHeight(Scaled(180));
        labelAtTop();
        auto* editor = new QTextEdit(m_panel);
        editor->setAcceptRichText(false);
        editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        editor->setLineWrapMode(QTextEdit::WidgetWidth);
        editor->setFont(m_environment.PasswordFont);
        editor->setTabChangesFocus(true);
        const QString text = ValueText(value);
        // Qt reads no RTF: formatted text is shown as its plain text, which is what the row writes back.
        editor->setPlainText(IsRichText(text) ? RtfToPlainText(text) : text);
        layout->setContentsMargins(Scaled(8), Scaled(8), Scaled(8), Scaled(8));
        withMargins(editor);
        control = editor;
        break;
    }
    case rkCombo:
    case rkPickList: {
        auto* combo = new QComboBox(m_panel);
        combo->setFixedHeight(Scaled(25));
        combo->setFont(m_environment.PasswordFont);
        // The choices arrive as one string separated by CR LF: "A\r\nB" gives two lines, but a
        // lone line feed does not split.
        if (!list.isNull() && list.isValid())
            combo->addItems(list.toString().split(QStringLiteral("\r\n")));
        // A pick list stores the index of its choice, while the other kind stores the text, which
        // need not be in the list. Adding items selects the first one, so a null or non-numeric
        // value must set -1 explicitly to show no choice.
        if (kind == rkPickList) {
            combo->setEditable(false);
            bool ok = false;
            const int index = value.isNull() || !value.isValid() ? -1 : value.toInt(&ok);
            combo->setCurrentIndex(value.isNull() || !value.isValid() ? -1 : (ok ? index : -1));
        } else {
            combo->setEditable(true);
            combo->setCurrentText(ValueText(value));
        }
        withMargins(combo);
        control = combo;
        break;
    }
    // Every kind without a case of its own gets a single-line edit, and the inner switch adds an
    // action at its right end for those that have one.
    default: {
        auto* edit = new QLineEdit(m_panel);
        edit->setFont(m_environment.PasswordFont);
        edit->setText(ValueText(value));
        edit->setReadOnly(readOnly);
        withMargins(edit);
        control = edit;
        QAction* right = nullptr;
        const auto addRight = [&](const QIcon& icon, TRowHandler handler) {
            right = edit->addAction(icon, QLineEdit::TrailingPosition);
            right->setObjectName(QStringLiteral("RightButton"));
            right->setEnabled(!readOnly);
            QObject::connect(right, &QAction::triggered, edit, [handler, edit, env = m_environment.Handler] {
                if (env)
                    env(handler, edit);
            });
        };
        switch (kind) {
        case rkMasked:
        case rkPassword:
        case rkMaskedCode:
            edit->setEchoMode(m_environment.ShowPasswords ? QLineEdit::Normal : QLineEdit::Password);
            // The action starts without a picture because the eye shown depends on whether the
            // text is masked; the picture is set below when an image list is present.
            addRight(QIcon(), TRowHandler::HidePasswordClick);
            right->setData(PasswordEyeImageIndex(edit->echoMode() == QLineEdit::Password));
            if (m_environment.svgSmall != nullptr)
                SetPasswordEyeButton(edit, right, *m_environment.svgSmall);
            break;
        case rkFile:
        case rkAddress:
            addRight(SmallIcon(m_environment.svgSmall, 25), TRowHandler::OpenFileClick);
            right->setData(25);
            break;
        case rkLink:
            addRight(m_environment.SmallIcons ? m_environment.SmallIcons->Icon(108) : QIcon(),
                     TRowHandler::SelectEntryClick);
            right->setToolTip(QStringLiteral("Select entry"));
            right->setData(108);
            break;
        default:
            break;
        }
        break;
    }
    }

    if (kind == rkDescription) {
        auto* image = new TEntryIconImage(m_panel);
        image->setObjectName(QStringLiteral("imgEntryIcon"));
        image->setAlignment(Qt::AlignCenter);
        image->setContentsMargins(0, Scaled(4), Scaled(8), Scaled(4));
        // The width follows the row's height: at scale 1 a row of 40 leaves 32 for the icon and
        // its margins.
        image->setFixedWidth(m_panel->height() - Scaled(8));
        if (m_environment.LargeIcons != nullptr) {
            const QIcon icon = m_environment.LargeIcons->Icon(m_environment.EntryImageIndex);
            const int size = m_environment.LargeIcons->Size();
            if (!icon.isNull())
                image->setPixmap(icon.pixmap(size, size));
        }
        if (m_environment.IconClickable) {
            image->setCursor(Qt::PointingHandCursor);
            image->setToolTip(QStringLiteral("Change icon"));
            image->Clicked = [image, env = m_environment.Handler] {
                if (env)
                    env(TRowHandler::acSelectIconExecute, image);
            };
        }
        layout->addWidget(image);
    }

    // A password row of a link entry gets no Generate button.
    if (kind == rkPassword && !m_entry.IsLink)
        AddSpeedButton(48, QStringLiteral("Generate"), TRowHandler::PassGenClick, control);
    if (kind == rkKeyFile) {
        // The cast holds because this kind has no case in the switch above and so received a line
        // edit. Typing is blocked here, which leaves the buttons to work on the content.
        static_cast<QLineEdit*>(control)->setReadOnly(true);
        AddSpeedButton(25, QStringLiteral("Load from file"), TRowHandler::LoadKeyFileClick, control)
            ->setObjectName(QString::fromLatin1(kLoadKeyFileButton));
        AddSpeedButton(21, QStringLiteral("Open certificate"), TRowHandler::OpenCertificateClick, control)
            ->setObjectName(QString::fromLatin1(kOpenCertificateButton));
        AddSpeedButton(47, QStringLiteral("Save to file"), TRowHandler::SaveKeyFileClick, control)
            ->setObjectName(QString::fromLatin1(kSaveKeyFileButton));
    }
    if (kind == rkFile || kind == rkAddress)
        AddSpeedButton(38, QStringLiteral("Open in browser"), TRowHandler::OpenURLClick, control);

    if (kind == rkExpiry) {
        auto* extend = new QToolButton(m_panel);
        extend->setObjectName(QStringLiteral("btnExtend"));
        extend->setText(QStringLiteral("Extend"));
        extend->setFocusPolicy(Qt::NoFocus);
        extend->setFixedWidth(Scaled(100));
        extend->setFixedHeight(m_panel->height() - Scaled(16));
        extend->setToolButtonStyle(Qt::ToolButtonTextOnly);
        // The button has two parts: its face reports InsertExpireClick, while the arrow opens the
        // menu, which is created empty here and can be found by its object name.
        extend->setPopupMode(QToolButton::MenuButtonPopup);
        auto* menu = new QMenu(extend);
        menu->setObjectName(QStringLiteral("popExtendExpiry"));
        extend->setMenu(menu);
        QObject::connect(extend, &QToolButton::clicked, extend, [control, env = m_environment.Handler] {
            if (env)
                env(TRowHandler::InsertExpireClick, control);
        });
        layout->addSpacing(Scaled(8));
        layout->addWidget(extend, 0, Qt::AlignVCenter);
        layout->addStretch(1);
    }

    AppendRow(m_rows, m_panel);
    // Measures the whole caption, not the shortened text the label may paint, so the column can be
    // widened to fit it.
    m_widestLabel = std::max(m_widestLabel, m_label->fontMetrics().horizontalAdvance(m_label->text()));
    return control;
}

// Adds the row for password strength, with a thin bar above a line of small text. Both labels are
// left empty and carry object names by which they can be found and filled.
void TGeneralRowBuilder::AddStrengthRow()
{
    m_panel = new QWidget(&m_rows);
    m_panel->setObjectName(QStringLiteral("pnlStrength"));
    m_panel->setFixedHeight(Scaled(44));
    auto* layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(Scaled(8), 0, Scaled(8), Scaled(8));
    layout->setSpacing(2);
    auto* image = new QLabel(m_panel);
    image->setObjectName(QStringLiteral("imgPassword"));
    image->setFixedHeight(8);
    layout->addWidget(image);
    auto* text = new QLabel(m_panel);
    text->setObjectName(QStringLiteral("lblSecsToCrack"));
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont font = text->font();
    font.setPointSize(9);
    text->setFont(font);
    text->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(text, 1);
    // This row has no caption, so the pointer is cleared instead of still naming the previous
    // row's label.
    m_label = nullptr;
    AppendRow(m_rows, m_panel);
}

} // namespace sv
