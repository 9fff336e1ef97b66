/*
 * Builds and runs the window side of the entry properties dialog: wiring, row buttons, size,
 * position, read-only mode and help keywords. The constructor sets up the form and its handlers
 * once; each show that the program itself causes then fits the rows, fills the version line and
 * places the window, and each such hide stores the size and stops the timer for one-time codes.
 * Size keys depend on the entry's class, so each kind of entry remembers its own size. The row
 * pointers are null where the entry type has no such row, so they are tested before use. Layout
 * work on the General page is skipped while its tab is hidden.
 */
#include "entries/dialogs/NewModPasswd.h"

#include "ui_NewModPasswd.h"

#include "core/files/CurFile.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "entries/EntryEditorView.h"
#include "entries/dialogs/DatePicker.h"
#include "entries/dialogs/EntryDialogEnvironment.h"
#include "entries/dialogs/NewModPasswdAttachments.h"
#include "entries/dialogs/NewModPasswdCertificates.h"
#include "services/browsers/Browsers.h"
#include "services/datamodule/DmStorage.h"
#include "services/globals/Globals.h"
#include "services/neighbours/VirtualKeyboard.h"
#include "services/texts/DateTexts.h"
#include "services/texts/TranslatedTexts.h"
#include "ui/base/DialogSize.h"
#include "ui/base/FormTexts.h"
#include "ui/widgets/Balloon.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace sv {
namespace {

// Indexed by the number of the entry's class, so the order must follow that enumeration: class 0
// takes the first keyword, class 13 the last. SetGeneralHelpKeyword checks the range before it
// reads.
const char* const kGeneralHelpKeywords[] = {
    "entry-password",   "entry-credit-card",    "entry-software", "entry-identity", "entry-information",
    "entry-banking",    "entry-encrypted-file", "entry-document", "entry-rdp",      "entry-putty",
    "entry-teamviewer", "entry-certificate",    "entry-custom",   "entry-passkey",
};

// Name of the dynamic property that carries a help keyword. Pages hold their own,
// PageControl1Change copies the active page's to the dialog, and HelpKeyword reads it there.
constexpr const char* kHelpKeyword = "helpKeyword";

// A row's browse button: the chosen file goes into the row's box; a read-only dialog changes nothing.
void OpenFileClick(QWidget* owner, QWidget* control, bool readOnly)
{
    auto* edit = qobject_cast<QLineEdit*>(control);
    // The cast gives null for a control that is not a line edit, and such a call does nothing.
    if (readOnly || edit == nullptr)
        return;
    // The chooser starts from the box's text only when it names an existing file; a folder or a
    // half-typed path gives an empty start.
    const QString start = QFileInfo(edit->text()).isFile() ? edit->text() : QString();
    const std::optional<TFileChoice> choice = EntryDialogEnvironment().ChooseFile(owner, false, QString(), start);
    // A cancelled choice or an empty name leaves the box as it was.
    if (choice && !choice->FileName.isEmpty())
        edit->setText(choice->FileName);
}

// The settings key for one side of the window, from the side's letter and the entry's class: 'w'
// and class 3 give "w3". A null item shares its key with class 0. FormHide and LoadDialogSize must
// build the same key, or a stored size is not found again.
QString SizeKey(char side, const TInfo2Item* item)
{
    return QStringLiteral("%1%2").arg(QLatin1Char(side)).arg(item ? int(item->InfoClass()) : 0);
}

} // namespace

// The view is kept as a plain pointer and must outlive the dialog. The window to centre over is
// held in a QPointer, which turns null if that window is destroyed first; FormShow then centres on
// the work area.
TfrmNewModPasswd::TfrmNewModPasswd(QWidget* owner, QWidget* centreOver, IEntryEditorView& view)
    : QDialog(owner), FCurrentFrame(&view), ui(std::make_unique<Ui::TfrmNewModPasswd>()), m_centreOver(centreOver)
{
    ui->setupUi(this);
    // The stored size holds, however much the other tabs would like.
    layout()->setSizeConstraint(QLayout::SetNoConstraint);
    // No owner: a window of its own, with its task-bar entry.
    if (owner == nullptr)
        setWindowFlag(Qt::Window, true);
    // One entry point for all row buttons, so the row builder needs to know only a handler's
    // number and the control it belongs to. The lambda captures the dialog itself and must not be
    // called after it is gone.
    RowHandler = [this](TRowHandler handler, QWidget* control) {
        switch (handler) {
        case TRowHandler::HidePasswordClick:
            HidePasswordClick(control);
            break;
        case TRowHandler::PassGenClick:
            PassGenClick(control);
            break;
        case TRowHandler::OpenURLClick:
            OpenURLClick(control);
            break;
        case TRowHandler::InsertExpireClick:
            InsertExpireClick(0);
            break;
        case TRowHandler::SelectEntryClick:
            SelectEntryClick();
            break;
        case TRowHandler::acSelectIconExecute:
            acSelectIconExecute();
            break;
        case TRowHandler::OpenFileClick:
            OpenFileClick(this, control, FReadOnly);
            break;
        case TRowHandler::LoadKeyFileClick:
        case TRowHandler::OpenCertificateClick:
        case TRowHandler::SaveKeyFileClick:
            // The host gets functions instead of values, so the copy, the read-only flag and the
            // two key boxes are looked up at the moment they are needed, even if the rows have
            // been rebuilt since.
            CertificateRowClick(
                TCertificateRowsHost{this, [this] { return FTempItem; }, [this] { return FReadOnly; },
                                     [this](int row) {
                                         return findChild<QLineEdit*>(row == 0
                                                                          ? QStringLiteral("edtCertificatePublic")
                                                                          : QStringLiteral("edtCertificatePrivate"));
                                     },
                                     [this](const QDateTime& notAfter) {
                                         // An entry without an expiry row has no picker, and the
                                         // certificate's end date is then dropped.
                                         if (dtExpiresOn == nullptr)
                                             return;
                                         dtExpiresOn->SetChecked(true);
                                         // The day is taken in UTC: a certificate that ends at
                                         // 00:30 on 1 January in a zone two hours ahead expires
                                         // here on 31 December.
                                         dtExpiresOn->SetDayNumber(DateToDayNumber(notAfter.toUTC().date()));
                                     }},
                handler, control);
            break;
        }
    };
    // Comes last because it uses the controls that setupUi creates.
    FormCreate();
}

TfrmNewModPasswd::~TfrmNewModPasswd()
{
    // The rows refer to the copy only through the dialog's fields; the collections go with the form.
    m_builder.reset();
}

void TfrmNewModPasswd::FormCreate()
{
    ui->PageControl1->setCurrentIndex(0);
    FDummyCollection = std::make_unique<TInfo2Items>();
    // The desktop names no single program as its default browser: its theme's browser icon stands for it.
    ui->cbBrowser1->addItem(QIcon::fromTheme(QStringLiteral("web-browser")),
                            FormText("TfrmNewModPasswd.IDS_22", "<Default Browser>"));
    QStringList browsers;
    GetInstalledBrowsers(browsers);
    for (const QString& row : browsers) {
        // A row reads name=path and is split at the first equals sign, so a path may contain more
        // of them: "Foo=/opt/a=b" gives the name "Foo" and the path "/opt/a=b". A row without the
        // sign is all name, with an empty path.
        const qsizetype equals = row.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? row : row.left(equals);
        const QString path = equals < 0 ? QString() : row.mid(equals + 1);
        // The path travels as the item's user data; the default browser's item above has none.
        ui->cbBrowser1->addItem(BrowserIcon(path), name, path);
    }
    // The viewport, not the scroll box: it has its new size once the box has laid it out.
    ui->lbGeneral->viewport()->installEventFilter(this);
    ui->cbWndTitle->installEventFilter(this);
    connect(ui->PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
    // Accept and reject both end in the overridden done(), so the close query runs for either
    // button.
    connect(ui->btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // A one-shot delay: the strength is scored once the typing pauses.
    m_strengthTimer = new QTimer(this);
    m_strengthTimer->setObjectName(QStringLiteral("TimerPasswordStrength"));
    m_strengthTimer->setSingleShot(true);
    m_strengthTimer->setInterval(100);
    connect(m_strengthTimer, &QTimer::timeout, this, [this] { TimerPasswordStrengthTimer(); });
    m_totpTimer = new QTimer(this);
    m_totpTimer->setObjectName(QStringLiteral("TimerTOTP"));
    // Ticks every second once started; it is not started here, and FormHide stops it.
    m_totpTimer->setInterval(1000);
    connect(m_totpTimer, &QTimer::timeout, this, [this] { TimerTOTPTimer(); });
    ui->lblVKbd->setProperty("tag", 0);
    ui->lblVKbd->setCursor(Qt::PointingHandCursor);
    ui->lblVKbd->installEventFilter(this);
    ui->imgIcon->installEventFilter(this);
    CreateActions();
}

QTabWidget* TfrmNewModPasswd::PageControl1() const
{
    return ui->PageControl1;
}

// Null when the tab control has no page of that name.
QWidget* TfrmNewModPasswd::Page(const char* name) const
{
    return ui->PageControl1->findChild<QWidget*>(QString::fromLatin1(name));
}

QWidget* TfrmNewModPasswd::lbGeneralContents() const
{
    return ui->lbGeneralContents;
}

QWidget* TfrmNewModPasswd::pnlBottom() const
{
    return ui->pnlBottom;
}

QPushButton* TfrmNewModPasswd::btnOK() const
{
    return ui->btnOK;
}

// A positive factor in the dialog environment wins; zero or less means the factor follows from the
// screen's logical DPI.
float TfrmNewModPasswd::Scale() const
{
    const float injected = EntryDialogEnvironment().Scale;
    return injected > 0 ? injected : DPIScaleFactor(logicalDpiY());
}

QString TfrmNewModPasswd::HelpKeyword() const
{
    return property(kHelpKeyword).toString();
}

// Asks whether the tab is offered at all, not whether it is the current one, so it stays true
// while another page is in front.
bool TfrmNewModPasswd::GeneralVisible() const
{
    return ui->PageControl1->isTabVisible(ui->PageControl1->indexOf(ui->tsGeneral));
}

// A spontaneous show comes from the window system, for example when a minimised window is
// restored. It must not run FormShow, which would move the window back to the centre.
void TfrmNewModPasswd::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

// Runs FormHide only when the program hides the dialog; minimising alone must not stop the timer
// or store a size.
void TfrmNewModPasswd::hideEvent(QHideEvent* event)
{
    if (!event->spontaneous())
        FormHide();
    QDialog::hideEvent(event);
}

void TfrmNewModPasswd::FormShow()
{
    // Rows shown only now may need more room than before: the window grows to its new minimum.
    FitGeneralRows();
    // The layout must take in the new row widths first, or minimumSizeHint would still answer with
    // the old ones. The resize then only grows the window.
    layout()->activate();
    resize(size().expandedTo(minimumSizeHint()));
    // These two boxes are placed by hand directly below their labels, so a taller label does not
    // cover them.
    ui->cbACM->move(ui->cbACM->x(), ui->lblACM->y() + ui->lblACM->height());
    ui->cbBrowser1->move(ui->cbBrowser1->x(), ui->Label4->y() + ui->Label4->height());
    if (GeneralVisible() && edtDescription != nullptr && edtDescription->isEnabled()) {
        edtDescription->setFocus(Qt::OtherFocusReason);
        // The activation that follows selects the text again: deselect once it is through.
        QTimer::singleShot(0, edtDescription, [edit = edtDescription] {
            edit->deselect();
            edit->setCursorPosition(edit->text().size());
        });
    }
    if (ui->PageControl1->isTabVisible(ui->PageControl1->indexOf(ui->tsVersions)) && FTempItem != nullptr) {
        const QString author = FTempItem->Author.isEmpty() ? TranslatedTexts.strsUnknown : FTempItem->Author;
        // Both values go in with a single arg call, so a "%2" inside the author's name is not
        // expanded itself.
        ui->lblVersion->setText(FormText("TfrmNewModPasswd.IDS_184", "The current version was created by: %s on %s")
                                    .replace(QStringLiteral("%s on %s"), QStringLiteral("%1 on %2"))
                                    .arg(author, DateTimeToStr(FTempItem->CDate())));
        ui->imgVersion->setFixedWidth(ui->imgVersion->height());
        const QIcon icon = FCurrentFrame->imlMainLarge().Icon(82);
        if (!icon.isNull())
            ui->imgVersion->setPixmap(icon.pixmap(ui->imgVersion->height()));
    }
    SizeToolBarButtons();
    lbGeneralResize();
    if (cbCategory != nullptr && cbCategory->lineEdit() != nullptr)
        cbCategory->lineEdit()->deselect();
    SetClosingModalDialogs(false);
    // The tab control signals only a change of page, so the first page's help keyword has to be
    // fetched by this call.
    PageControl1Change();
    UpdateActions();
    if (GeneralVisible() && imgPassword != nullptr)
        RestartStrengthTimer();

    // Centred over the owner, or over the window that was active, else on the screen.
    const QWidget* over = parentWidget() ? parentWidget()->window() : m_centreOver.data();
    const QRect area = over ? over->frameGeometry() : EntryDialogEnvironment().WorkArea(*this);
    // Half the difference in width is added to the left edge: a 600 wide dialog over a 1000 wide
    // window at 200 starts at 400. A dialog wider than its owner can give a negative result, which
    // becomes 0.
    const int left = std::max(0, area.left() + (area.width() - frameGeometry().width()) / 2);
    const int top = std::max(0, area.top() + (area.height() - frameGeometry().height()) / 2);
    move(left, top);
    raise();
    activateWindow();
}

void TfrmNewModPasswd::FormHide()
{
    const float s = Scale();
    TSVIniFile& settings = dmStorage().SettingsFile();
    // The size is stored without the scale factor, so it suits another screen too: 900 pixels at a
    // factor of 1.5 are written as 600.
    settings.WriteInteger(QStringLiteral("PropsDlg"), SizeKey('w', FItem), int(std::lround(width() / s)));
    settings.WriteInteger(QStringLiteral("PropsDlg"), SizeKey('h', FItem), int(std::lround(height() / s)));
    m_totpTimer->stop();
    CloseVirtualKeyboard();
    HideBallon();
    m_attachments->DialogClosed();
}

void TfrmNewModPasswd::PageControl1Change()
{
    QWidget* page = ui->PageControl1->currentWidget();
    // Without a page, or with a page that has no keyword, the value is invalid; Qt then removes
    // the property and HelpKeyword returns an empty string.
    setProperty(kHelpKeyword, page ? page->property(kHelpKeyword) : QVariant());
}

void TfrmNewModPasswd::FitGeneralRows()
{
    if (!GeneralVisible())
        return;
    // The General page scrolls only up and down: its rows' width is the least it can take.
    const QScrollArea& box = *ui->lbGeneral;
    // Fonts and styles must be applied and cached layout sizes dropped before the size hint is
    // read, or the width would be that of earlier rows.
    box.widget()->ensurePolished();
    InvalidateLayouts(*box.widget());
    // Room for the vertical scroll bar is always included, so its appearance does not cut into the
    // rows.
    ui->lbGeneral->setMinimumWidth(box.widget()->minimumSizeHint().width() + 2 * box.frameWidth() +
                                   box.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &box));
}

// Needs the rows built and FItem set: the rows decide the content height and the least width, and
// the item's class selects the stored size.
void TfrmNewModPasswd::LoadDialogSize()
{
    const float s = Scale();
    FitGeneralRows();
    TDialogSizes sizes = DialogLayoutSizes(*this);
    sizes.WorkArea = EntryDialogEnvironment().WorkArea(*this);
    // With the General tab hidden there are no rows to measure, and half the work area's height
    // stands in for them.
    const int content = GeneralVisible() ? ui->lbGeneralContents->sizeHint().height() : sizes.WorkArea.height() / 2;
    sizes.ContentHeight = content + ui->pnlBottom->sizeHint().height() + ScaledSize(120, s);

    const TSVIniFile& settings = dmStorage().SettingsFile();
    const QString section = QStringLiteral("PropsDlg");
    const QString widthKey = SizeKey('w', FItem);
    const QString heightKey = SizeKey('h', FItem);
    // One stored side is enough; the other then keeps the current size. That current value is
    // already in pixels, so only values read from the settings are scaled.
    if (settings.ValueExists(section, widthKey) || settings.ValueExists(section, heightKey)) {
        const auto stored = [&](const QString& key, int current) {
            return settings.ValueExists(section, key) ? ScaledSize(settings.ReadInteger(section, key, current), s)
                                                      : current;
        };
        sizes.Stored = QSize(stored(widthKey, width()), stored(heightKey, height()));
    }

    // While the flag is set lbGeneralResize returns at once, so the viewport's resize events do
    // not rearrange the comments row. FormShow calls it again when the window is shown.
    m_sizing = true;
    resize(FittedDialogSize(sizes));
    m_sizing = false;
}

void TfrmNewModPasswd::SetRowLabelWidth(int width)
{
    if (!GeneralVisible())
        return;
    // The information counter's second line is wider than most captions.
    width = std::max(width, InformationCounterWidth());
    for (QWidget* panel : ui->lbGeneralContents->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (auto* label = panel->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
            label != nullptr && panel->objectName() != QLatin1String("pnlStrength"))
            label->setFixedWidth(width);
    // Set separately, so the label gets its width even when its panel is not directly inside the
    // General contents.
    if (lblURL != nullptr)
        lblURL->setFixedWidth(width);
}

// Gives the comments row the height the other rows leave free. It runs from the event filter
// whenever the viewport changes size, and once from FormShow.
void TfrmNewModPasswd::lbGeneralResize()
{
    if (m_sizing || !GeneralVisible() || memComments == nullptr)
        return;
    QWidget* commentsRow = memComments->parentWidget();
    auto* layout = static_cast<QBoxLayout*>(ui->lbGeneralContents->layout());
    int others = 0;
    for (QWidget* panel : ui->lbGeneralContents->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (panel != commentsRow)
            others += panel->height();
    // The comments row goes last among the rows and takes the height that is left.
    layout->removeWidget(commentsRow);
    // Counted after the row was taken out. With five items left and a spacer as the last, the row
    // goes in at index 4 and the spacer stays at the end.
    int at = layout->count();
    if (at > 0 && layout->itemAt(at - 1)->spacerItem() != nullptr)
        --at;
    layout->insertWidget(at, commentsRow);
    const int left = ui->lbGeneral->viewport()->height() - others - ScaledSize(20, Scale());
    // At a scale of 1, a viewport of 600 with other rows of 420 leaves 160 after the margin of 20.
    // With other rows of 500 only 80 would be left, so the row gets its minimum of 120 and the
    // page scrolls.
    commentsRow->setFixedHeight(std::max(left, 120));
    TimerPasswordStrengthTimer();
}

bool TfrmNewModPasswd::WheelByLines(QAbstractScrollArea& area, const QWheelEvent& event)
{
    if (!area.viewport()->rect().contains(event.position().toPoint()))
        return false;
    const int delta = event.angleDelta().y();
    // A wheel notch is 120 units. Smaller movements, as from a touchpad, still count as one notch;
    // 240 units at three lines per notch make six single steps.
    const int notches = std::max(1, std::abs(delta) / 120);
    QScrollBar* bar = area.verticalScrollBar();
    for (int n = 0; n < notches; ++n)
        for (int line = 0; line < QApplication::wheelScrollLines(); ++line)
            bar->triggerAction(delta <= 0 ? QAbstractSlider::SliderSingleStepAdd
                                          : QAbstractSlider::SliderSingleStepSub);
    return true;
}

bool TfrmNewModPasswd::eventFilter(QObject* watched, QEvent* event)
{
    // The resize and the press on the title box are only observed: neither returns true, so the
    // controls still handle them. The box's titles are refreshed before the press opens its list.
    if (watched == ui->lbGeneral->viewport() && event->type() == QEvent::Resize)
        lbGeneralResize();
    if (watched == ui->cbWndTitle && event->type() == QEvent::MouseButtonPress)
        cbWndTitleDropDown();
    // Wheel events arrive at a scroll area's viewport, whose parent is the area. Returning true
    // keeps the area from scrolling a second time by itself.
    if (event->type() == QEvent::Wheel)
        if (auto* area = qobject_cast<QAbstractScrollArea*>(watched->parent());
            area != nullptr && area->viewport() == watched && WheelByLines(*area, *static_cast<QWheelEvent*>(event)))
            return true;
    if (watched == ui->imgIcon && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        acSelectIconExecute();
        return true;
    }
    if (watched == ui->lblVKbd && event->type() == QEvent::MouseButtonRelease) {
        lblVKbdClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Reaches only the controls that exist at the time of the call, so it belongs after the rows are
// built. Nothing here switches the mode off again. Text boxes become read-only instead of
// disabled, so their text can still be selected and copied.
void TfrmNewModPasswd::SetReadOnly()
{
    FReadOnly = true;
    // The inner editors of combo boxes and spin boxes are left out; combo boxes and date pickers
    // are disabled as a whole further down.
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        if (qobject_cast<QComboBox*>(edit->parentWidget()) == nullptr &&
            qobject_cast<QAbstractSpinBox*>(edit->parentWidget()) == nullptr)
            edit->setReadOnly(true);
    for (QPlainTextEdit* memo : findChildren<QPlainTextEdit*>())
        memo->setReadOnly(true);
    for (QTextEdit* editor : findChildren<QTextEdit*>())
        editor->setReadOnly(true);
    for (QComboBox* combo : findChildren<QComboBox*>())
        combo->setEnabled(false);
    for (QDateEdit* picker : findChildren<QDateEdit*>())
        picker->setEnabled(false);
    for (QCheckBox* check : findChildren<QCheckBox*>())
        check->setEnabled(false);
    for (QListWidget* list : findChildren<QListWidget*>())
        list->setEnabled(false);
    // OK and Cancel stay enabled so the dialog can be closed. Tool buttons are not push buttons
    // and are not touched here; UpdateActions sets the state of their commands.
    for (QPushButton* button : findChildren<QPushButton*>())
        if (button != ui->btnOK && button != ui->btnCancel)
            button->setEnabled(false);
    if (imgEntryIcon != nullptr)
        imgEntryIcon->setEnabled(false);
    // This button is an action inside the line edit, so the loops over widgets do not find it.
    if (auto* paramStr = findChild<QLineEdit*>(QStringLiteral("edtParamStr")))
        if (auto* right = paramStr->findChild<QAction*>(QStringLiteral("RightButton")))
            right->setEnabled(false);
}

// A link has its own keyword whatever its type. Otherwise class 3 gives "entry-identity", and a
// number outside the table gives "entry-password". Only the page is changed; the dialog follows at
// the next PageControl1Change.
void TfrmNewModPasswd::SetGeneralHelpKeyword(const TInfo2Item& entry)
{
    const int type = int(entry.InfoClass());
    const char* keyword = entry.IsLink                                               ? "entry-linked-entry"
                          : type >= 0 && type < int(std::size(kGeneralHelpKeywords)) ? kGeneralHelpKeywords[type]
                                                                                     : "entry-password";
    ui->tsGeneral->setProperty(kHelpKeyword, QString::fromLatin1(keyword));
}

void TfrmNewModPasswd::SizeToolBarButtons()
{
    const float s = Scale();
    // The bars are found by their numbered names, and a number without a bar is skipped.
    for (int n = 1; n <= 10; ++n) {
        auto* bar = findChild<QToolBar*>(QStringLiteral("ToolBar%1").arg(n));
        if (bar == nullptr)
            continue;
        // The bar's smallest height, then two pixels more; the buttons two pixels wider than high.
        const int height = bar->iconSize().height() + ScaledSize(2, s);
        for (QToolButton* button : bar->findChildren<QToolButton*>()) {
            // A command without a picture shows its caption, which needs its own width.
            if (button->defaultAction() != nullptr && button->defaultAction()->icon().isNull()) {
                button->setFixedHeight(height);
                continue;
            }
            // With icons 16 high at a scale of 1, the height is 18 and the button measures 20 by
            // 18.
            button->setFixedSize(height + ScaledSize(2, s), height);
        }
    }
}

} // namespace sv
