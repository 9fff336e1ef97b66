/*
 * Builds a partial password from ticked character positions and hands it over by clipboard or by a
 * mouse drag. ShowPartialPassword drives the dialog: it notes whether the main window is visible,
 * loads the entry, runs the dialog and copies the result after an accepted close. Ticking a column
 * rebuilds the text in edtPassword, which both the copy and the drag read. The event filter on
 * that field feeds press, move and release into the drag, and a timer turns a press into a drag.
 * FDragStarted means pressed and waiting, FDragging means the image is following the pointer.
 */
#include "tools/PartialPassword.h"

#include "ui_PartialPassword.h"

#include "core/common/WipingString.h"
#include "core/model/Info2Item.h"
#include "core/model/PassFile.h"
#include "databases/items/AutoType.h"
#include "databases/items/ItemOperations.h"
#include "entries/EditorViews.h"
#include "entries/EntryEditorView.h"
#include "services/desktop/DesktopWindows.h"
#include "services/globals/MainWindowRef.h"
#include "services/globals/ModalState.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyleHints>
#include <QTimer>
#include <QVBoxLayout>

namespace sv {
namespace {

// The fixed parts of a column take 27 pixels for the number and 25 for the tick box, which leaves
// 36 of the 88 for the character field.
constexpr int kColumnWidth = 32;
constexpr int kColumnHeight = 88;

QWidget* MainWidget()
{
    // Null when there is no main window or it is not a widget, so callers test the result before
    // they use it.
    return qobject_cast<QWidget*>(MainWindow());
}

// Masked unless the database in front remembers that the password was last shown in the entry dialog.
bool HideInitially()
{
    IEntryEditorView* view = EditorViews().ActiveView();
    TPassFile* database = view != nullptr ? view->WorkingFile() : nullptr;
    return database == nullptr || !database->LastShowEditPass;
}

} // namespace

std::uint32_t PartialPasswordTicks()
{
    // The clock starts on the first call, so ticks count from then. Only differences between two
    // ticks mean anything.
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return std::uint32_t(clock.elapsed());
}

TfrmPartialPassword::TfrmPartialPassword(QWidget* owner)
    : QDialog(owner), ui(std::make_unique<Ui::TfrmPartialPassword>())
{
    ui->setupUi(this);
    setProperty("helpKeyword", QStringLiteral("partial-password"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    m_dragDetectTimer = new QTimer(this);
    m_dragDetectTimer->setObjectName(QStringLiteral("DragDetectTimer"));
    m_dragDetectTimer->setInterval(100);
    // The timer passes in the real pointer position; the handler takes it as a parameter and does
    // not read the pointer itself.
    connect(m_dragDetectTimer, &QTimer::timeout, this, [this] { DragDetectTimerTimer(QCursor::pos()); });
    connect(ui->chkHide, &QCheckBox::toggled, this, [this] { chkHideClick(); });
    connect(ui->chkTopMost, &QCheckBox::toggled, this, [this] { chkTopMostClick(); });
    connect(ui->btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->edtPassword, &QLineEdit::textChanged, this, [this] { UpdateActions(); });
    ui->edtPassword->installEventFilter(this);
    ui->chkHide->setChecked(HideInitially());
    // setChecked emits toggled only when the state changes, so the echo modes are set here
    // explicitly for the case where the box already had the wanted state.
    chkHideClick();
    UpdateActions();
}

TfrmPartialPassword::~TfrmPartialPassword() = default;

void TfrmPartialPassword::LoadEntry(TInfo2Item* entry)
{
    // Kept for the later copy or typing, so the entry must outlive the dialog. A null entry gives
    // an empty password and no columns.
    FSelectedItem = entry;
    const TWipingString password(entry ? entry->GetPass() : QString());
    for (int position = 1; position <= password.Text().size(); ++position)
        AddPositionColumn(position, password.Text().at(position - 1));
    // Room for the scroll bar when the columns do not fit.
    ui->ScrollBox1->setMinimumHeight(kColumnHeight + 16);
}

// The position counts from 1. It is stored as a property on the field, because
// BuildPartialPassword recognises the character fields by it.
void TfrmPartialPassword::AddPositionColumn(int position, QChar character)
{
    auto* column = new QWidget(ui->ScrollContents);
    column->setObjectName(QStringLiteral("Column%1").arg(position));
    column->setFixedSize(kColumnWidth, kColumnHeight);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* header = new QLabel(QString::number(position), column);
    header->setAlignment(Qt::AlignCenter);
    // 19 pixels of text plus the 4 pixel margins above and below.
    header->setFixedHeight(19 + 8);
    header->setContentsMargins(4, 4, 4, 4);
    auto* edit = new QLineEdit(column);
    edit->setObjectName(QStringLiteral("edtPosition%1").arg(position));
    edit->setMaxLength(1);
    edit->setFocusPolicy(Qt::ClickFocus);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(9);
    edit->setFont(font);
    edit->setReadOnly(true);
    edit->setAlignment(Qt::AlignCenter);
    edit->setText(QString(character));
    edit->setProperty("position", position);
    // Takes the present state of chkHide, since columns are added after the constructor has
    // already applied it to the existing fields.
    edit->setEchoMode(ui->chkHide->isChecked() ? QLineEdit::Password : QLineEdit::Normal);
    auto* check = new QCheckBox(column);
    check->setObjectName(QStringLiteral("chkPosition%1").arg(position));
    check->setFixedHeight(17 + 8);
    check->setContentsMargins(8, 4, 4, 4);
    connect(check, &QCheckBox::toggled, this, [this] { BuildPartialPassword(); });
    layout->addWidget(header);
    layout->addWidget(edit);
    layout->addWidget(check, 0, Qt::AlignHCenter);
    // After the labels and the earlier columns, before the closing spacer.
    auto* row = static_cast<QHBoxLayout*>(ui->ScrollContents->layout());
    row->insertWidget(row->count() - 1, column);
}

// Joins the ticked characters in the order the columns were created, which is position order. For
// "secret" with 1, 3 and 6 ticked the result is "sct".
void TfrmPartialPassword::BuildPartialPassword()
{
    const QList<QLineEdit*> edits = ui->ScrollContents->findChildren<QLineEdit*>();
    // Reserved once, so that no copy is left behind by a growing buffer; wiped when done.
    QString text;
    text.reserve(edits.size());
    for (QLineEdit* edit : edits) {
        // A field without the property reads as 0, which is no valid position, so it is skipped.
        if (edit->property("position").toInt() <= 0)
            continue;
        // The field and its tick box share the column widget as parent, so the search finds the
        // box of this very column.
        auto* check = edit->parentWidget()->findChild<QCheckBox*>();
        if (check && check->isChecked())
            text += edit->text();
    }
    const TWipingString partial(std::move(text));
    ui->edtPassword->setText(partial.Text());
}

void TfrmPartialPassword::UpdateActions()
{
    ui->btnOK->setEnabled(!ui->edtPassword->text().isEmpty());
}

void TfrmPartialPassword::chkHideClick()
{
    const QLineEdit::EchoMode mode = ui->chkHide->isChecked() ? QLineEdit::Password : QLineEdit::Normal;
    // Searches the whole dialog and not just the columns, so the partial password field is masked
    // and unmasked with them.
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        edit->setEchoMode(mode);
}

void TfrmPartialPassword::chkTopMostClick()
{
    // Changing a window flag hides a visible window, so visibility and geometry are read first and
    // put back afterwards. Without the second show() the dialog would vanish on a click of the
    // box.
    const bool shown = isVisible();
    const QRect geometry = this->geometry();
    setWindowFlag(Qt::WindowStaysOnTopHint, ui->chkTopMost->isChecked());
    if (shown) {
        setGeometry(geometry);
        show();
    }
}

void TfrmPartialPassword::CopyPartialPassword()
{
    const TWipingString partial(ui->edtPassword->text());
    CopyItemToClipboard(FSelectedItem, kCopyText, partial.Text());
}

void TfrmPartialPassword::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Brings the flag in line with the box on first showing. The call shows the window again and
    // so re-enters this handler, but by then the two agree and it goes no deeper.
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) != ui->chkTopMost->isChecked())
        chkTopMostClick();
    if (FMainFormVisible)
        if (QWidget* main = MainWidget())
            main->hide();
}

void TfrmPartialPassword::done(int result)
{
    // Runs for accept and reject alike, so the main window hidden in showEvent comes back however
    // the dialog closes.
    if (FMainFormVisible)
        if (QWidget* main = MainWidget())
            main->show();
    QDialog::done(result);
}

bool TfrmPartialPassword::OnOwnWindow(const QPoint& screenPoint) const
{
    // topLevelAt gives null over another program's window. The drag image is left out because it
    // travels next to the pointer.
    QWidget* top = QApplication::topLevelAt(screenPoint);
    return top != nullptr && top != m_dragImage.get();
}

void TfrmPartialPassword::edtPasswordMouseDown(Qt::MouseButton button, const QPoint& screenPoint)
{
    if (button != Qt::LeftButton || ui->edtPassword->text().isEmpty())
        return;
    const int distance = QGuiApplication::styleHints()->startDragDistance();
    // Starts as a single point and grows on each side. With a drag distance of 10, a press at
    // (100, 100) gives a square from 90 to 110 both ways.
    FDragRect = QRect(screenPoint, screenPoint).adjusted(-distance, -distance, distance, distance);
    FDragStarted = true;
    FDragStartTick = PartialPasswordTicks();
    // The grab keeps moves and the release coming to this field after the pointer has left the
    // dialog; without it a drop elsewhere would go unnoticed.
    ui->edtPassword->grabMouse();
    m_dragDetectTimer->start();
}

void TfrmPartialPassword::DragDetectTimerTimer(const QPoint& cursor)
{
    if (!FDragStarted)
        return;
    // A drag needs both more than 200 ms and a pointer outside the square. The unsigned
    // subtraction survives the wrap: a start at 0xFFFFFFF0 and a tick of 0x64 differ by 116.
    if (PartialPasswordTicks() - FDragStartTick <= kDragDelayMs || FDragRect.contains(cursor))
        return;
    m_dragDetectTimer->stop();
    FDragging = true;
    FDragStarted = false;
    m_dragImage = std::make_unique<QLabel>(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
    m_dragImage->setObjectName(QStringLiteral("PartialPasswordDragImage"));
    m_dragImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (IEntryEditorView* view = EditorViews().ActiveView()) {
        const int size = view->imlMainSmall().Size();
        m_dragImage->setPixmap(view->imlMainSmall().Icon(0).pixmap(size, size));
    }
    // Places the image at the pointer before it is shown, so that it does not flash up elsewhere
    // first.
    edtPasswordMouseMove(cursor);
    m_dragImage->show();
}

void TfrmPartialPassword::edtPasswordMouseMove(const QPoint& screenPoint)
{
    if (FDragging && m_dragImage)
        m_dragImage->move(screenPoint + QPoint(kImageOffset, 0));
}

// Ends the gesture in each case: a plain click just releases the grab and the timer, while a drag
// may also type the text.
void TfrmPartialPassword::edtPasswordMouseUp(const QPoint& screenPoint)
{
    ui->edtPassword->releaseMouse();
    m_dragDetectTimer->stop();
    FDragStarted = false;
    if (FDragging) {
        m_dragImage.reset();
        const std::optional<TWindowHandle> target = DesktopWindows().WindowUnderPointer();
        // Types only when there is a window under the pointer and it is neither this dialog nor
        // another window of the program.
        if (target && *target != TWindowHandle(winId()) && !OnOwnWindow(screenPoint)) {
            const TWipingString partial(ui->edtPassword->text());
            ClickAndTypeText(FSelectedItem, screenPoint, partial.Text());
        }
    }
    FDragging = false;
}

bool TfrmPartialPassword::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->edtPassword) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            edtPasswordMouseDown(mouse->button(), mouse->globalPosition().toPoint());
            break;
        }
        case QEvent::MouseMove:
            edtPasswordMouseMove(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            break;
        case QEvent::MouseButtonRelease:
            edtPasswordMouseUp(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            break;
        default:
            break;
        }
    }
    // The mouse events are observed and not consumed, so the field still handles clicks and
    // selection itself.
    return QDialog::eventFilter(watched, event);
}

bool ShowPartialPassword(TInfo2Item* entry)
{
    TModalStateGuard modal;
    TfrmPartialPassword builder(nullptr);
    // Gives the dialog a native window, whose handle edtPasswordMouseUp compares with the drop
    // target.
    builder.setAttribute(Qt::WA_NativeWindow);
    QWidget* main = MainWidget();
    // Must be read before exec(), because showing the dialog hides the main window.
    builder.FMainFormVisible = main != nullptr && main->isVisible();
    builder.LoadEntry(entry);
    const bool copy = builder.exec() == QDialog::Accepted;
    if (copy)
        builder.CopyPartialPassword();
    return copy;
}

} // namespace sv
