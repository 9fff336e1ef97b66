/*
 * Puts an entry's values into other programs, either by dragging a value button onto a window or
 * through modes in which the bar grabs mouse and keyboard and waits for a click on the target. The
 * event filter feeds both paths. A press on a value button becomes a drag only after a delay and
 * some distance, and otherwise stays a click that copies. The modes start their grab in
 * BeginCapture, leave through Drop or ReleaseCapture, and share one clean-up, CaptureLost. Only
 * one mode may run at a time, and the bar's refresh timer rests during a press or a mode.
 */
#include "mainwindow/topbar/TopBarDragFill.h"

#include "core/common/Exceptions.h"
#include "core/model/AccessRights.h"
#include "core/model/Info2Item.h"
#include "core/model/PassFile.h"
#include "databases/items/AutoType.h"
#include "databases/items/ItemOperations.h"
#include "mainwindow/DatabaseView.h"
#include "mainwindow/topbar/TopBar.h"
#include "mainwindow/topbar/TopBarHost.h"
#include "services/datamodule/DmStorage.h"
#include "services/globals/MessageBoxes.h"
#include "services/options/ProgramOptions.h"
#include "services/policy/PolicyContainer.h"
#include "services/policy/ProgramPolicy.h"
#include "ui/base/TickCount.h"
#include "ui_TopBar.h"
#include "view/HotKeyFill.h"
#include "view/MainView.h"
#include "view/autocomplete/AutoCompleteMode.h"
#include "view/autocomplete/AutoCompletion.h"
#include "view/commands/InsertDataMenu.h"
#include "view/commands/ViewCommands.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolButton>
#include <QWindow>

namespace sv {

namespace {

// Window titles are read as Windows keeps them, up to 255 characters, and matched on their first 48.
constexpr int kLongestWindowTitle = 255;
constexpr int kSuggestTitleLength = 48;
constexpr int kCaptureWatchMs = 100;
// The bar may just have been raised: until the server grants the grab it is asked for again.
constexpr int kGrabRetryMs = 10;
// Two hundred tries with 10 ms between them give the server just under two seconds.
constexpr int kGrabAttempts = 200;

// The value buttons, what a drag types and what a click copies.
struct TValueButton
{
    const char* Name;
    int CopyKind;
};
constexpr TValueButton kValueButtons[] = {
    {"tbUser", kCopyUserName},
    {"tbPass", kCopyPassword},
    {"tbURL", kCopyURL},
    {"tbTOTP", kCopyTOTP},
};

// A button outside the table gives no value, and the release handler then neither types nor
// copies.
std::optional<int> CopyKindOf(const QToolButton& button)
{
    for (const TValueButton& row : kValueButtons)
        if (button.objectName() == QLatin1String(row.Name))
            return row.CopyKind;
    return std::nullopt;
}

// Called at the drop, not at the press, so a one-time code is the one current when it is typed. An
// unknown kind gives an empty string.
QString DraggedValue(int kind, const TInfo2Item& entry)
{
    switch (kind) {
    case kCopyUserName:
        return entry.GetLogin();
    case kCopyPassword:
        // A passkey's password is its private key: it never goes into another program.
        return entry.InfoClass() == icPasskey ? QString() : entry.GetPass();
    case kCopyURL:
        return entry.GetURL();
    case kCopyTOTP:
        return entry.GetOTP();
    default:
        return {};
    }
}

// For other classes acAutocompleteExecute returns without a message.
bool CanBeAutoCompleted(TInfoClass type)
{
    return type == icPassword || type == icCreditCard || type == icLicense || type == icECCard || type == icCustom;
}

QPixmap ButtonImage(const QToolButton& button)
{
    return button.icon().pixmap(button.iconSize());
}

} // namespace

TTopBarDragFill::TTopBarDragFill(TfrmTopBar& bar, ITopBarHost& host, QTimer& refreshTimer)
    : m_bar(bar), m_host(host), m_refreshTimer(refreshTimer)
{
    DragDetectTimer = new QTimer(this);
    DragDetectTimer->setObjectName(QStringLiteral("DragDetectTimer"));
    DragDetectTimer->setInterval(kDragDetectMs);
    // The pointer is polled because the delay may run out while it stands still, when no move
    // event would come to start the drag.
    connect(DragDetectTimer, &QTimer::timeout, this, [this] { DragDetectTimerTimer(QCursor::pos()); });
    m_captureWatch.setInterval(kCaptureWatchMs);
    // A grab can be lost without an event reaching the bar, so while a mode holds it the grabber
    // is compared at each tick.
    connect(&m_captureWatch, &QTimer::timeout, this, [this] {
        if (m_captured && QWidget::mouseGrabber() != &m_bar)
            CaptureLost();
    });
    // The default for an entry found by window title. ProcessSuggest tests it before the call, so
    // it may also be left empty.
    LocateEntry = [this](TInfo2Item* entry) { m_bar.SetSelectedItem(entry); };

    Ui::TfrmTopBar& form = m_bar.Form();
    for (const TValueButton& row : kValueButtons)
        m_bar.findChild<QToolButton*>(QLatin1String(row.Name))->installEventFilter(this);
    form.tbSuggest->installEventFilter(this);
    // While the grab lasts, mouse and keyboard events go to the bar itself, so it needs the filter
    // as well as the buttons.
    m_bar.installEventFilter(this);
    // EAbort ends a command silently; other standard exceptions are shown here, since none may
    // pass out of a Qt slot.
    const auto guarded = [this](void (TTopBarDragFill::*command)()) {
        return [this, command] {
            try {
                (this->*command)();
            } catch (const EAbort&) {
            } catch (const std::exception& error) {
                ShowError(error);
            }
        };
    };
    connect(form.acAutocomplete, &QAction::triggered, this, guarded(&TTopBarDragFill::acAutocompleteExecute));
    connect(form.acInsertData, &QAction::triggered, this, guarded(&TTopBarDragFill::acInsertDataExecute));
}

// Repeats the clean-up of CaptureLost without its ending: the refresh timer must not be started
// again, and the mode window is deleted at once instead of being left to the event loop.
TTopBarDragFill::~TTopBarDragFill()
{
    if (m_captured || ModeOn() || SuggestPressed) {
        // Cleared first, so that events arriving during the release are no longer handled as part
        // of a mode.
        m_captured = false;
        if (QWidget::mouseGrabber() == &m_bar)
            m_bar.releaseMouse();
        if (QWidget::keyboardGrabber() == &m_bar)
            m_bar.releaseKeyboard();
        EndDragImage();
        if (TfrmAutoCompleteMode* mode = AutoCompleteModeWindow()) {
            // The shared pointer is emptied before the window goes, so nothing can reach a
            // half-destroyed window through it.
            AutoCompleteModeWindow().clear();
            delete mode;
        }
    }
    // Override cursors form a stack for the whole application. Without this restore the drag
    // cursor would stay after the bar is gone.
    if (FDragging)
        QApplication::restoreOverrideCursor();
}

// An empty string means that filling can work; otherwise the text is the reason shown to the user.
QString TTopBarDragFill::Unavailable()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return QStringLiteral("Drag-to-fill needs an X11 display, and this session has none.");
    return AutoTypeInput().Unavailable();
}

// Shows the reason, so callers test it last: a command that would do nothing anyway then brings up
// no warning.
bool TTopBarDragFill::CheckAvailable()
{
    const QString reason = Unavailable();
    if (reason.isEmpty())
        return true;
    MessageBoxes().ShowMessage(mtWarning, QApplication::applicationDisplayName(), reason);
    return false;
}

void TTopBarDragFill::ShowError(const std::exception& error)
{
    MessageBoxes().ShowMessage(mtError, QApplication::applicationDisplayName(), QString::fromUtf8(error.what()));
}

void TTopBarDragFill::StopRefresh()
{
    m_refreshTimer.stop();
}

void TTopBarDragFill::StartRefresh()
{
    // A docked or hidden bar needs no refresh, so calls made while the bar is closing leave the
    // timer stopped.
    if (!m_bar.IsDocked() && m_bar.isVisible())
        m_refreshTimer.start();
}

void TTopBarDragFill::BringToFront()
{
    if (!m_bar.isVisible())
        return;
    m_bar.raise();
    m_bar.activateWindow();
}

bool TTopBarDragFill::InBar(const QPoint& point) const
{
    return m_bar.isVisible() && m_bar.frameGeometry().contains(point);
}

// Only notes the press; whether it is a drag or a click is settled later by the timer and the
// release.
void TTopBarDragFill::ValueButtonMouseDown(QToolButton* button, Qt::MouseButton mouseButton, const QPoint& screenPoint)
{
    // Stopped for any mouse button, which is why the event filter starts it again on releases it
    // does not handle as a drop.
    StopRefresh();
    if (mouseButton != Qt::LeftButton)
        return;
    const int dx = QApplication::startDragDistance();
    // The one-pixel rectangle grows by the drag distance on each side: with 10 and a press at
    // (100, 100) it covers 90 to 110 on both axes.
    FDragRect = QRect(screenPoint, screenPoint).adjusted(-dx, -dx, dx, dx);
    FDragStarted = true;
    FDragStartTick = TickCount();
    m_dragRefused = false;
    m_pressed = button;
    DragDetectTimer->start();
}

void TTopBarDragFill::DragDetectTimerTimer(const QPoint& cursor)
{
    if (!FDragStarted) {
        DragDetectTimer->stop();
        return;
    }
    // Both conditions have to be met. A quick jerk out of the rectangle waits for the delay, and a
    // long press inside it never becomes a drag.
    if (TickCount() - FDragStartTick <= kDragDelayMs || FDragRect.contains(cursor))
        return;
    DragDetectTimer->stop();
    // From here on the press no longer counts as a click, whether the drag starts or is refused.
    FDragStarted = false;
    if (!Unavailable().isEmpty()) {
        // Said at the release, when the button no longer holds the pointer.
        m_dragRefused = true;
        return;
    }
    FDragging = true;
    m_valueImage = std::make_unique<TDragImageWindow>(m_pressed ? ButtonImage(*m_pressed) : QPixmap());
    m_valueImage->move(cursor + QPoint(kImageOffset, 0));
    m_valueImage->show();
    QApplication::setOverrideCursor(Qt::DragCopyCursor);
}

void TTopBarDragFill::ValueButtonMouseMove(const QPoint& screenPoint)
{
    if (FDragging && m_valueImage)
        m_valueImage->move(screenPoint + QPoint(kImageOffset, 0));
}

// Settles the press: a drag types the value into the window under the pointer, a plain click
// copies it, and a refused drag only shows its reason.
void TTopBarDragFill::ValueButtonMouseUp(QToolButton* button, const QPoint& screenPoint)
{
    DragDetectTimer->stop();
    const bool dragged = FDragging;
    const bool clicked = FDragStarted && !m_dragRefused;
    FDragStarted = false;
    // Runs on each return below, so no path leaves a drag marked as running or the refresh timer
    // stopped for a visible floating bar.
    const auto restart = qScopeGuard([this] {
        FDragging = false;
        StartRefresh();
    });
    if (dragged) {
        // The image window goes before the target is looked up, or it could itself be the window
        // found under the pointer.
        m_valueImage.reset();
        QApplication::restoreOverrideCursor();
    }
    if (m_dragRefused) {
        m_dragRefused = false;
        CheckAvailable();
        return;
    }
    TInfo2Item* entry = m_bar.SelectedItem();
    const std::optional<int> kind = button ? CopyKindOf(*button) : std::nullopt;
    if (!entry || !kind)
        return;
    try {
        if (dragged) {
            DropPoint = screenPoint;
            DropTargetWindow = DesktopWindows().WindowUnderPointer();
            // Our own bar gets nothing typed into it.
            if (!DropTargetWindow || *DropTargetWindow == m_bar.winId() || InBar(screenPoint))
                return;
            dmStorage().CheckItemPolicy(m_bar.WorkingFile(), entry, rights::Read, 0, false);
            const TWipingString value(DraggedValue(*kind, *entry));
            ClickAndTypeText(entry, DropPoint, value.Text());
        } else if (clicked) {
            // Reached only when the timer never turned the press into a drag, so one press cannot
            // both type and copy.
            CopyItemToClipboard(entry, *kind);
        }
    } catch (const EAbort&) {
    } catch (const std::exception& error) {
        ShowError(error);
    }
}

// On false nothing has been grabbed, but the caller's mode flag and window are already set; the
// caller then has to call CaptureLost.
bool TTopBarDragFill::BeginCapture(const QToolButton& imageOf)
{
    if (!BeginDragImage(ButtonImage(imageOf), false))
        return false;
    // Set before the grabs, because GrabPointer gives up and the event filter ignores mouse and
    // keys while it is false.
    m_captured = true;
    m_grabAttempts = 0;
    // No button is held while the mode waits, and Qt passes such moves only to a widget that tracks them.
    m_barTrackedMouse = m_bar.hasMouseTracking();
    m_bar.setMouseTracking(true);
    m_bar.grabMouse(QCursor(Qt::DragCopyCursor));
    m_bar.grabKeyboard();
    GrabPointer();
    m_captureWatch.start();
    return true;
}

void TTopBarDragFill::GrabPointer()
{
    // The widget's grab routes the events to the bar; the X server's answer tells whether it holds.
    QWindow* window = m_bar.windowHandle();
    // The first test also ends the chain of retries once the mode is over. A missing window handle
    // counts as a failed try.
    if (!m_captured || (window && window->setMouseGrabEnabled(true)))
        return;
    // After the last try no further request is made, and the mode goes on with the grab of the
    // widget alone.
    if (++m_grabAttempts < kGrabAttempts)
        QTimer::singleShot(kGrabRetryMs, this, &TTopBarDragFill::GrabPointer);
}

// The deliberate end of a mode, used by Drop, by Escape and by the mode window's Cancelled signal.
// It gives the grabs back before the common clean-up.
void TTopBarDragFill::ReleaseCapture()
{
    if (QWidget::mouseGrabber() == &m_bar)
        m_bar.releaseMouse();
    if (QWidget::keyboardGrabber() == &m_bar)
        m_bar.releaseKeyboard();
    // Clicks typed next go out on another connection: the server must have taken the ungrab first.
    QGuiApplication::sync();
    CaptureLost();
}

// The common end of every mode, which may be called repeatedly or when none is running. In that
// case it returns before touching the refresh timer.
void TTopBarDragFill::CaptureLost()
{
    // Read before the flags are cleared, because it decides whether there is anything to clean up.
    const bool wasOn = m_captured || ModeOn() || SuggestPressed;
    // The remembered value was stored by BeginCapture, so it means something only if a capture
    // took place.
    if (m_captured)
        m_bar.setMouseTracking(m_barTrackedMouse);
    m_captured = false;
    m_captureWatch.stop();
    if (QWidget::mouseGrabber() == &m_bar)
        m_bar.releaseMouse();
    if (QWidget::keyboardGrabber() == &m_bar)
        m_bar.releaseKeyboard();
    if (!wasOn)
        return;
    EndDragImage();
    FillModeAutoComplete = FillModeSuggest = FillModeField = FillModeInsertData = false;
    SuggestPressed = false;
    FSelectedText.Wipe();
    if (TfrmAutoCompleteMode* mode = AutoCompleteModeWindow()) {
        AutoCompleteModeWindow().clear();
        // The call may come from this window's own Cancelled signal, so the window must live until
        // control is back in the event loop.
        mode->deleteLater();
    }
    StartRefresh();
}

bool TTopBarDragFill::AnotherModeRuns() const
{
    // Another mode's window and image stay its own: nothing of this one starts.
    return ModeOn() || SuggestPressed || DragImageWindow() != nullptr;
}

void TTopBarDragFill::acInsertDataExecute()
{
    TInfo2Item* entry = m_bar.SelectedItem();
    if (FillModeInsertData || AnotherModeRuns() || !entry || !CheckAvailable())
        return;
    // Set before the window appears, so a second trigger is refused and a failed BeginCapture is
    // cleaned up as a running mode.
    FillModeInsertData = true;
    StopRefresh();
    BringToFront();
    TfrmAutoCompleteMode* mode = ShowAutoCompleteMode(entry->ID, m_bar.Form().tbInsertData->icon());
    connect(mode, &TfrmAutoCompleteMode::Cancelled, this, &TTopBarDragFill::ReleaseCapture);
    if (!BeginCapture(*m_bar.Form().tbInsertData))
        CaptureLost();
}

// Checks rights and entry before anything visible happens: the database's right, the program-wide
// feature, the entry's class and then the right to read it. Folders are refused along with classes
// that have nothing to complete.
void TTopBarDragFill::acAutocompleteExecute()
{
    if (FillModeAutoComplete || AnotherModeRuns())
        return;
    TPassFile* database = m_bar.WorkingFile();
    if (!database || !dmStorage().CheckPolicy(database, rights::AutoComplete, false))
        return;
    ProgramPolicy().CheckFeature(kFeatureAutoComplete);
    TInfo2Item* entry = m_bar.SelectedItem();
    if (!entry || entry->IsGroup || !CanBeAutoCompleted(entry->InfoClass()))
        return;
    if (!dmStorage().CheckItemPolicy(database, entry, rights::Read, 0, false) || !CheckAvailable())
        return;
    FillModeAutoComplete = true;
    StopRefresh();
    if (ProgramOptions.OpenURLonAutoComplete && !entry->GetURL().isEmpty()) {
        BringToFront();
        // A negative delay counts as 0. A DragDelay of 50 passes 1000 to OpenInfoItem.
        OpenInfoItem(entry, QString(), std::max(ProgramOptions.DragDelay, 0) * 20);
    }
    // Raised again because opening the address may have put another window in front.
    BringToFront();
    TfrmAutoCompleteMode* mode = ShowAutoCompleteMode(entry->ID, m_bar.Form().tbAutocomlte->icon());
    connect(mode, &TfrmAutoCompleteMode::Cancelled, this, &TTopBarDragFill::ReleaseCapture);
    if (!BeginCapture(*m_bar.Form().tbAutocomlte))
        CaptureLost();
}

// The press only shows the mode window. If the grab began here, the release of this same press
// would reach the bar and count as the drop.
void TTopBarDragFill::SuggestMouseDown()
{
    if (AnotherModeRuns() || !CheckAvailable())
        return;
    SuggestPressed = true;
    StopRefresh();
    TfrmAutoCompleteMode* mode = ShowSuggestPasswordMode(m_bar.Form().tbSuggest->icon());
    connect(mode, &TfrmAutoCompleteMode::Cancelled, this, &TTopBarDragFill::ReleaseCapture);
}

void TTopBarDragFill::SuggestMouseUp()
{
    // A release whose press was refused finds the flag false and starts nothing.
    if (!std::exchange(SuggestPressed, false))
        return;
    FillModeSuggest = true;
    if (!BeginCapture(*m_bar.Form().tbSuggest))
        CaptureLost();
}

// This mode carries a text instead of reading the entry, and it shows no mode window, so Drop
// tests only the bar's own area for it.
void TTopBarDragFill::StartFieldDrop(const QString& value)
{
    if (FillModeField || AnotherModeRuns() || !CheckAvailable())
        return;
    // Kept until the mode ends, when CaptureLost wipes it.
    FSelectedText.Assign(value);
    FillModeField = true;
    StopRefresh();
    BringToFront();
    if (!BeginCapture(*m_bar.Form().tbCustomFields))
        CaptureLost();
}

// Ends the mode first and acts afterwards, because clicks and keys sent while the bar still held
// the grab would come back to it.
void TTopBarDragFill::Drop(const QPoint& point)
{
    EndDragImage();
    // Where the point lies is taken before the mode's end frees the mode window.
    const TfrmAutoCompleteMode* mode = AutoCompleteModeWindow();
    const bool onOwnWindow = InBar(point) || (mode && mode->frameGeometry().contains(point));
    // ReleaseCapture clears the flags and wipes the text, so both are copied beforehand.
    const bool autoComplete = FillModeAutoComplete, suggest = FillModeSuggest, field = FillModeField,
               insertData = FillModeInsertData;
    const TWipingString text(FSelectedText.Text());
    ReleaseCapture();
    DropPoint = point;
    TInfo2Item* entry = m_bar.SelectedItem();
    if (suggest && !autoComplete) {
        // A drop on the bar or the mode window, or on no window at all, ends the mode without a
        // search.
        if (!onOwnWindow && (DropTargetWindow = DesktopWindows().WindowUnderPointer()))
            ProcessSuggest(*DropTargetWindow);
        return;
    }
    if (!autoComplete && !field && !insertData)
        return;
    try {
        if (autoComplete) {
            if (!onOwnWindow) {
                DropTargetWindow = DesktopWindows().WindowUnderPointer();
                if (entry) {
                    // The double click at the drop point comes before the typing, so that the
                    // field there can take the input.
                    DoubleClickAt(point);
                    RunAutoTypeSequence(entry, point);
                }
            }
        } else if (field) {
            if (!InBar(point)) {
                DropTargetWindow = DesktopWindows().WindowUnderPointer();
                ClickAndTypeText(entry, point, text.Text());
            }
        } else if (!onOwnWindow) {
            DropTargetWindow = DesktopWindows().WindowUnderPointer();
            IDatabaseView* view = m_host.ActiveView();
            // Inserting data is left to the active view's own commands; without a view or a main
            // view nothing is inserted.
            if (TMainView* main = view ? view->MainView() : nullptr)
                main->Commands().InsertData().StartInsertData(point, DropTargetWindow);
        }
    } catch (const EAbort&) {
    } catch (const std::exception& error) {
        ShowError(error);
    }
    // Reached after typing, after an error and after a drop on the bar's own windows alike.
    BringToFront();
}

// Looks up entries by the window's title: one match is selected at once, several are offered for
// choice, and none leaves the selection as it is.
void TTopBarDragFill::ProcessSuggest(TWindowHandle window)
{
    const auto cleared = qScopeGuard([this] { FillModeSuggest = false; });
    EndDragImage();
    TPassFile* database = m_bar.WorkingFile();
    // A title of 60 characters is searched by its first 48; an empty one ends the search, since it
    // names nothing to look for.
    const QString title = DesktopWindows().WindowTitle(window).left(kLongestWindowTitle).left(kSuggestTitleLength);
    if (title.isEmpty() || !database)
        return;
    const std::vector<TInfo2Item*> found = database->FindEntriesByTitle(title);
    TInfo2Item* entry = nullptr;
    if (found.size() == 1)
        entry = found.front();
    else if (found.size() > 1)
        entry = ChooseEntryToSuggest(window, found, &m_bar);
    if (entry && LocateEntry)
        LocateEntry(entry);
}

// Returning true keeps an event from its widget. During a capture the bar's mouse and key presses
// are swallowed this way, so the click that picks a target presses nothing on the bar.
bool TTopBarDragFill::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_bar) {
        if (!m_captured) {
            // A bar hidden before its grab began, for instance between press and release on
            // tbSuggest, still has to close the mode window.
            if (event->type() == QEvent::Hide)
                CaptureLost();
            return false;
        }
        switch (event->type()) {
        case QEvent::MouseMove:
            MoveDragImage(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // Presses are swallowed without effect because the target is taken at the release.
            return true;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                Drop(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            return true;
        case QEvent::KeyPress:
            // Escape leaves the mode; other keys are swallowed, so typing during the wait triggers
            // nothing on the bar.
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
                ReleaseCapture();
            return true;
        case QEvent::Hide:
            ReleaseCapture();
            return false;
        default:
            return false;
        }
    }
    auto* button = qobject_cast<QToolButton*>(watched);
    if (!button)
        return false;
    // Null for events other than mouse events, so it is read only after the event type is known to
    // be one.
    const auto* mouse = dynamic_cast<QMouseEvent*>(event);
    if (button == m_bar.Form().tbSuggest) {
        if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton)
            SuggestMouseDown();
        else if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
            // The button never sees this release because it is swallowed, so its pressed look has
            // to be undone by hand.
            button->setDown(false);
            SuggestMouseUp();
            return true;
        }
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        ValueButtonMouseDown(button, mouse->button(), mouse->globalPosition().toPoint());
        // Passed on so that the button still draws itself pressed.
        return false;
    case QEvent::MouseMove:
        ValueButtonMouseMove(mouse->globalPosition().toPoint());
        return false;
    case QEvent::MouseButtonRelease:
        if (mouse->button() != Qt::LeftButton || button != m_pressed) {
            // Makes up for ValueButtonMouseDown, which stopped the timer for this mouse button
            // too.
            StartRefresh();
            return false;
        }
        ValueButtonMouseUp(button, mouse->globalPosition().toPoint());
        // The copy or the typing is the button's whole work: its (empty) command does not run.
        button->setDown(false);
        return true;
    // A button that is hidden or disabled may never get its release, so the press is dropped here
    // and nothing is typed or copied.
    case QEvent::Hide:
    case QEvent::EnabledChange:
        if (button == m_pressed && (FDragStarted || FDragging)) {
            DragDetectTimer->stop();
            FDragStarted = false;
            // Clearing the flag together with the test makes the cursor be restored once, even if
            // a release follows.
            if (std::exchange(FDragging, false)) {
                m_valueImage.reset();
                QApplication::restoreOverrideCursor();
            }
        }
        return false;
    default:
        return false;
    }
}

} // namespace sv
