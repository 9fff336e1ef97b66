/*
 * Types an entry's data into another program at the place the user clicks. AutoCompleteActiveEntry
 * does the checks and calls TAutoCompletion::Start, which shows a small image beside the pointer,
 * has it grab pointer and keyboard, and connects its signals and those of the mode window to the
 * one running object. The left press caught by the grab reaches WMLButtonDown, which gives up the
 * grab, repeats the click and plays the sequence; End then puts the windows back. The image, the
 * running object and the drop target are program-wide, so only one wait can run at a time.
 */
#include "view/autocomplete/AutoCompletion.h"

#include "core/common/WipingString.h"
#include "core/crypto/StringCipher.h"
#include "core/model/AccessRights.h"
#include "core/model/Info2Item.h"
#include "core/model/PassFile.h"
#include "databases/items/AutoType.h"
#include "databases/items/ItemOperations.h"
#include "databases/items/MassAccessGuard.h"
#include "services/datamodule/DmStorage.h"
#include "services/desktop/DesktopWindows.h"
#include "services/globals/MessageBoxes.h"
#include "services/images/EntryImages.h"
#include "services/options/ProgramOptions.h"
#include "services/policy/PolicyContainer.h"
#include "services/policy/ProgramPolicy.h"
#include "view/MainView.h"
#include "view/ViewChanges.h"
#include "view/ViewHost.h"
#include "view/autocomplete/AutoCompleteMode.h"

#include <QAction>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <exception>
#include <optional>

namespace sv {
namespace {

// The image sits right of the pointer, so that the click lands beside it, not on it.
constexpr int kImageOffset = 16;
// An X11 grab needs a viewable window: until the server maps it, the grab is asked for again.
constexpr int kGrabRetryMs = 10;
// Tries 10 ms apart add up to about two seconds; after the last one the image stays up without a
// grab.
constexpr int kGrabAttempts = 200;
// The most a click into the target may take to give it the focus before the typing starts anyway.
constexpr std::chrono::milliseconds kFocusWait(1000);

// A QPointer, so a window deleted in some other way reads as none and does not block the next
// start.
QPointer<TDragImageWindow>& DragImage()
{
    static QPointer<TDragImageWindow> window;
    return window;
}

TAutoCompletion*& Current()
{
    static TAutoCompletion* current = nullptr;
    return current;
}

QPoint ImagePlace(const QPoint& pointer)
{
    return pointer + QPoint(kImageOffset, 0);
}

} // namespace

TDragImageWindow::TDragImageWindow(const QPixmap& image)
    : QWidget(nullptr,
              Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint | Qt::WindowStaysOnTopHint | Qt::ToolTip),
      m_image(image)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Without tracking, move events would come only while a button is held, and the image would
    // not follow the pointer.
    setMouseTracking(true);
    // The size is in logical pixels: a 48 x 48 image with a pixel ratio of 2 gives a 24 x 24
    // window. A null image gets a 16 x 16 square, which paintEvent fills.
    setFixedSize(m_image.isNull() ? QSize(16, 16) : m_image.deviceIndependentSize().toSize());
}

TDragImageWindow::~TDragImageWindow()
{
    // Sent from the destructor, so the wait ends whichever way the window goes.
    emit Released();
}

void TDragImageWindow::Grab()
{
    if (m_grabbed)
        return;
    QWindow* handle = windowHandle();
    if (handle && handle->isExposed() && handle->setMouseGrabEnabled(true)) {
        // The window is shown without being activated, so without this grab Esc would go to the
        // program that has the focus.
        handle->setKeyboardGrabEnabled(true);
        m_grabbed = true;
        return;
    }
    // The window is the timer's context, so a pending retry is dropped when the window is deleted.
    if (++m_grabAttempts < kGrabAttempts)
        QTimer::singleShot(kGrabRetryMs, this, &TDragImageWindow::Grab);
}

void TDragImageWindow::Ungrab()
{
    if (QWindow* handle = windowHandle(); handle && m_grabbed) {
        handle->setKeyboardGrabEnabled(false);
        handle->setMouseGrabEnabled(false);
    }
    m_grabbed = false;
}

void TDragImageWindow::mouseMoveEvent(QMouseEvent* event)
{
    move(ImagePlace(event->globalPosition().toPoint()));
}

void TDragImageWindow::mousePressEvent(QMouseEvent* event)
{
    // Other buttons do nothing, and the wait goes on.
    if (event->button() == Qt::LeftButton)
        emit LeftPressed(event->globalPosition().toPoint());
}

void TDragImageWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        emit EscapePressed();
}

void TDragImageWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_image.isNull())
        painter.fillRect(rect(), palette().highlight());
    else
        painter.drawPixmap(0, 0, m_image);
}

TDropTarget& DropTarget()
{
    static TDropTarget target;
    return target;
}

bool BeginDragImage(const QPixmap& image, bool grab)
{
    if (DragImage())
        return false;
    auto* window = new TDragImageWindow(image);
    DragImage() = window;
    // Placed before it is shown, so it does not flash up elsewhere: a pointer at (100, 50) puts it
    // at (116, 50).
    window->move(ImagePlace(QCursor::pos()));
    window->show();
    if (grab)
        window->Grab();
    return true;
}

void MoveDragImage(const QPoint& pointer)
{
    if (TDragImageWindow* window = DragImage())
        window->move(ImagePlace(pointer));
}

void EndDragImage()
{
    if (TDragImageWindow* window = DragImage()) {
        // Forgotten before the deletion, so whoever hears Released finds no image running.
        DragImage().clear();
        window->Ungrab();
        delete window;
    }
}

TDragImageWindow* DragImageWindow()
{
    return DragImage();
}

bool TAutoCompletion::Running()
{
    return Current() != nullptr;
}

bool TAutoCompletion::Start(TEntryLookup entry, QWidget* mainWindow, const QString& name, const QIcon& icon)
{
    if (Running())
        return false;
    const QPixmap image = icon.pixmap(24, 24);
    if (!BeginDragImage(image))
        return false;
    // It has no parent; End schedules its deletion.
    auto* completion = new TAutoCompletion(std::move(entry), mainWindow);
    Current() = completion;
    TDragImageWindow* window = DragImage();
    connect(window, &TDragImageWindow::LeftPressed, completion, &TAutoCompletion::WMLButtonDown);
    connect(window, &TDragImageWindow::EscapePressed, completion, &TAutoCompletion::End);
    connect(window, &TDragImageWindow::Released, completion, [completion] {
        // The drop holds this back until its sequence has been played.
        if (!completion->m_playing)
            completion->End();
    });
    // Hidden only after both refusals above, so a false result leaves the main window as it was.
    if (mainWindow)
        mainWindow->hide();
    TfrmAutoCompleteMode* mode = ShowAutoCompleteMode(name, icon);
    connect(mode, &TfrmAutoCompleteMode::Cancelled, completion, &TAutoCompletion::End);
    return true;
}

void TAutoCompletion::Cancel()
{
    if (TAutoCompletion* completion = Current())
        completion->End();
}

TAutoCompletion::TAutoCompletion(TEntryLookup entry, QWidget* mainWindow)
    : m_entry(std::move(entry)), m_mainWindow(mainWindow)
{
}

void TAutoCompletion::WMLButtonDown(const QPoint& screenPoint)
{
    if (m_playing)
        return;
    // Must be set before the image goes: deleting it emits Released, whose handler would otherwise
    // end the mode before anything is typed.
    m_playing = true;
    // XTest clicks made during the grab would come back to it; the ungrab goes out on our window
    // system connection, the clicks on the typist's, so the server must have taken the ungrab first.
    EndDragImage();
    QGuiApplication::sync();
    // A press on the mode window (or anywhere, when it is gone) ends the mode without typing.
    const TfrmAutoCompleteMode* mode = AutoCompleteModeWindow();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect reference = mode ? mode->frameGeometry() : (screen ? screen->virtualGeometry() : QRect());
    if (!reference.contains(screenPoint)) {
        // Noted before the double click, which may change what lies under the pointer. It stays
        // set after the mode ends, for InsertDataClick.
        DropTarget() = TDropTarget{screenPoint, DesktopWindows().WindowUnderPointer()};
        try {
            // The entry is looked up only now; when it has gone, nothing is clicked or typed and
            // the mode just ends.
            if (TInfo2Item* item = m_entry ? m_entry() : nullptr) {
                // The grab took the user's own press, so the target gets its click from here.
                DoubleClickAt(screenPoint);
                // On a slow desktop the first keys would go where the focus was before the click.
                if (const std::optional<TWindowHandle> target = DropTarget().Window)
                    WaitForForegroundWindow(*target, kFocusWait);
                RunAutoTypeSequence(item, screenPoint);
            }
        } catch (const std::exception& error) {
            // End does nothing while m_playing is set, so the flag falls first. The message comes
            // after End, when the main window is back.
            m_playing = false;
            End();
            MessageBoxes().ShowMessage(mtError, QString(), QString::fromUtf8(error.what()));
            return;
        }
    }
    m_playing = false;
    End();
}

void TAutoCompletion::End()
{
    // A second call finds another Current() and returns. While the sequence plays, Cancel and Esc
    // change nothing here, and WMLButtonDown calls End itself when it has finished.
    if (Current() != this || m_playing)
        return;
    // Cleared before EndDragImage, since the deleted image emits Released and so calls End again;
    // that inner call must stop at the test above.
    Current() = nullptr;
    EndDragImage();
    if (TfrmAutoCompleteMode* mode = AutoCompleteModeWindow()) {
        // Cleared at once because the deletion is deferred: End may be running inside this
        // window's Cancelled signal, and a new mode must not take the old window for an open one.
        AutoCompleteModeWindow().clear();
        mode->deleteLater();
    }
    if (m_mainWindow)
        m_mainWindow->show();
    deleteLater();
}

void InsertDataClick(TMainView& view, const QAction& item)
{
    TInfo2Item* entry = view.Changes().ActiveInfoItem();
    if (!view.WorkingFile() || !entry)
        return;
    // Wiped when it goes, also when typing fails.
    const TWipingString value(UnprotectString(item.statusTip()));
    // The point is the one kept in the drop target, not where the pointer is now.
    ClickAndTypeText(entry, DropTarget().Point, value.Text());
}

void AutoCompleteActiveEntry(TMainView& view)
{
    if (view.Host().TopBar() || TAutoCompletion::Running())
        return;
    TPassFile* database = view.WorkingFile();
    if (!database)
        return;
    // The results of these checks are not read: asked loudly, with false as the last argument,
    // they refuse by an exception that leaves the command before the main window hides.
    dmStorage().CheckPolicy(database, rights::AutoComplete, false);
    ProgramPolicy().CheckFeature(kFeatureAutoComplete);
    TInfo2Item* item = view.Changes().ActiveInfoItem();
    if (!item || item->IsGroup)
        return;
    dmStorage().CheckItemPolicy(database, item, rights::Read, 0, false);
    if (!CheckMassAccess(item))
        return;
    SetLastUsedItem(item);
    // The page opens before the wait starts, so it can be the target of the click. A negative
    // DragDelay counts as 0, and 25 gives 500.
    if (ProgramOptions.OpenURLonAutoComplete)
        OpenInfoItem(item, QString(), std::max(ProgramOptions.DragDelay, 0) * 20);
    const QIcon icon = view.imlMainSmall().Icon(ItemImageIndex(view.CustomIcons(), *item));
    // The wait can outlast the entry, so the lookup keeps its fingerprint and not its pointer. The
    // database pointer is only compared until the view confirms that it is still its working file,
    // and only then used.
    TAutoCompletion::Start(
        [owner = QPointer<TMainView>(&view), database, finger = item->FingerPrint]() -> TInfo2Item* {
            if (!owner || owner->WorkingFile() != database)
                return nullptr;
            return database->FindItem(finger);
        },
        view.window(), item->ID, icon);
}

} // namespace sv
