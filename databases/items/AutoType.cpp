/*
 * Types an entry's values into whichever window has the focus, by simulated keys or by a paste
 * from the clipboard. RunAutoTypeSequence splits a sequence into steps and hands each one to
 * PlayAutoTypeToken; steps which that declines as text go on to SendTextKeys, which picks the
 * input method. ClickAndTypeText focuses a field by clicking and then joins the same path. Input
 * and waiting both go through replaceable slots shared by the whole process, so a run can be
 * recorded without a real keyboard or clock.
 */
#include "databases/items/AutoType.h"

#include "core/common/WipingString.h"
#include "core/model/Info2Item.h"
#include "databases/items/ItemHost.h"
#include "databases/items/ItemOperations.h"
#include "entries/core/SequenceSteps.h"
#include "platform/Slot.h"
#include "platform/x11/X11Keys.h"
#include "platform/x11/X11Typing.h"
#include "services/options/ProgramOptions.h"

#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <thread>

namespace sv {
namespace {

// X key symbols of the modifiers and keys the player presses itself.
constexpr x11::TX11KeySym kShiftL = 0xffe1;
constexpr x11::TX11KeySym kControlL = 0xffe3;
constexpr x11::TX11KeySym kInsert = 0xff63;
constexpr x11::TX11KeySym kDelete = 0xffff;
constexpr x11::TX11KeySym kLetterA = 'a';
constexpr x11::TX11KeySym kLetterV = 'v';
// A key is held this long, so that slow receivers see it down.
constexpr int kKeyHoldMs = 10;
// Receivers read a borrowed key code's symbol when they handle the map's change, often after the typing
// has ended; the codes are given back once they have had time for that.
constexpr int kKeyMapRestoreMs = 2000;

class TX11AutoTypeInput : public IAutoTypeInput
{
public:
    QString Unavailable() override
    {
        if (!m_display.IsOpen())
            return QStringLiteral("Typing into other programs needs an X11 display, and this session has none.");
        if (!m_typist.HasXTest())
            return QStringLiteral("The X server lacks the XTest extension that typing into other programs needs.");
        return {};
    }
    void TypeCharacter(char32_t character, bool spareKeyOnly, const std::function<void()>& whileDown) override
    {
        m_typist.TypeCharacter(character, spareKeyOnly, whileDown);
        // A character that needed a borrowed key code leaves the keyboard map changed, so each
        // such character puts off the restore again.
        if (m_typist.HasBorrowedKeys())
            ScheduleRestore();
    }
    void KeyEvent(x11::TX11KeySym keySym, bool down) override { m_typist.KeyEvent(keySym, down); }
    bool CapsLockOn() override { return m_typist.CapsLockOn(); }
    void SetCapsLock(bool on) override { m_typist.SetCapsLock(on); }
    void PrimaryButtonEvent(bool down) override { m_typist.PrimaryButtonEvent(down); }
    QPoint CursorPos() override { return m_typist.PointerPosition(); }
    void MoveCursor(const QPoint& screenPoint) override { m_typist.MovePointer(screenPoint); }
    void RestoreKeyboardMap() override
    {
        // A pending timer would otherwise restore the map a second time.
        if (m_restore)
            m_restore->stop();
        m_typist.RestoreKeyboardMap();
    }

private:
    void ScheduleRestore()
    {
        // Without an application object no event loop would ever fire the timer.
        if (!QCoreApplication::instance())
            return;
        if (!m_restore) {
            m_restore = std::make_unique<QTimer>();
            m_restore->setSingleShot(true);
            QObject::connect(m_restore.get(), &QTimer::timeout, [this] { m_typist.RestoreKeyboardMap(); });
        }
        // Starting a running timer restarts it, so the delay counts from the last call: characters
        // at 0 and 500 ms give the codes back at 2500 ms.
        m_restore->start(kKeyMapRestoreMs);
    }

    // The order of these members matters: the typist is built from the display, and destruction
    // runs backwards, so the timer goes before the typist its callback uses.
    x11::TX11Display m_display;
    x11::TX11Typist m_typist{m_display};
    std::unique_ptr<QTimer> m_restore;
};

TSlot<IAutoTypeInput>& InputSlot()
{
    static TSlot<IAutoTypeInput> slot(std::in_place_type<TX11AutoTypeInput>, TSlot<IAutoTypeInput>::OnFirstUse);
    return slot;
}

// An empty function here means that Pause really waits.
TAutoTypePause& PauseSlot()
{
    static TAutoTypePause pause;
    return pause;
}

// Negative times count as zero. An installed pause function receives zero waits too, while the
// real clock returns from them at once. Serving events needs an application object; without one
// the thread just sleeps.
void Pause(int milliseconds, bool serveEvents = false)
{
    milliseconds = std::max(milliseconds, 0);
    if (const TAutoTypePause& pause = PauseSlot()) {
        pause(milliseconds, serveEvents);
        return;
    }
    if (milliseconds == 0)
        return;
    if (serveEvents && QCoreApplication::instance()) {
        QEventLoop loop;
        // The local loop is the timer's receiver, so the shot can't reach a loop that no longer
        // exists.
        QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
        loop.exec();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

int DragDelay()
{
    return std::max(ProgramOptions.DragDelay, 0);
}

// Throws before any key or button is sent, so callers fetch their input here rather than from
// AutoTypeInput.
IAutoTypeInput& ReadyInput()
{
    IAutoTypeInput& input = AutoTypeInput();
    if (const QString reason = input.Unavailable(); !reason.isEmpty())
        throw EAutoTypeUnavailable(reason.toStdString());
    return input;
}

// True for empty text and for text made only of spaces and control characters, which includes the
// line break character 3 that TypeByKeys knows.
bool IsBlank(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0x20; });
}

void Chord(IAutoTypeInput& input, x11::TX11KeySym modifier, x11::TX11KeySym key)
{
    input.KeyEvent(modifier, true);
    input.KeyEvent(key, true);
    input.KeyEvent(key, false);
    input.KeyEvent(modifier, false);
}

// Caps Lock off while typing, so that letters keep their case; back on however typing ends.
class TCapsLockOff
{
public:
    // The state is read before it is changed; if the lock was off, neither end touches it.
    explicit TCapsLockOff(IAutoTypeInput& input) : m_input(input), m_wasOn(input.CapsLockOn())
    {
        if (m_wasOn)
            m_input.SetCapsLock(false);
    }
    TCapsLockOff(const TCapsLockOff&) = delete;
    TCapsLockOff& operator=(const TCapsLockOff&) = delete;
    ~TCapsLockOff()
    {
        if (m_wasOn)
            m_input.SetCapsLock(true);
    }

private:
    IAutoTypeInput& m_input;
    bool m_wasOn;
};

void TypeByKeys(IAutoTypeInput& input, const QString& text, bool spareKeyOnly)
{
    const TCapsLockOff capsLock(input);
    // Integer division: a DragDelay of 250 gives 25 ms between characters, and one below 10 gives
    // none.
    const int characterPause = DragDelay() / 10;
    // Whole code points are needed, since a character outside the basic plane takes two QChars but
    // must be typed as one key.
    QList<uint> characters = text.toUcs4();
    try {
        for (const uint character : characters) {
            // Line feeds are dropped, so "a", CR, LF, "b" presses Enter once; a lone line feed
            // types nothing.
            if (character == U'\n')
                continue;
            if (character == 3) {
                // Character 3 is a line break: CR LF, of which only the CR is typed, as Enter.
                input.TypeCharacter(U'\r', spareKeyOnly, [] { Pause(kKeyHoldMs); });
            } else {
                input.TypeCharacter(character, spareKeyOnly, [] { Pause(kKeyHoldMs); });
            }
            Pause(characterPause);
        }
    } catch (...) {
        // The list is a further copy of a possibly secret text, so it is overwritten on failure as
        // well as after normal typing.
        std::fill(characters.begin(), characters.end(), 0u);
        throw;
    }
    std::fill(characters.begin(), characters.end(), 0u);
}

void PasteByClipboard(IAutoTypeInput& input, const QString& text, x11::TX11KeySym modifier, x11::TX11KeySym key)
{
    // Only CLIPBOARD is filled, as by every copy of the program: terminals that paste PRIMARY with
    // Shift+Insert paste nothing of ours.
    try {
        PutOwnCopyOnClipboard(text);
        Chord(input, modifier, key);
        // The target asks for the text only after the key press, and this process must answer it,
        // so the wait serves events. Clearing the clipboard sooner would leave the target nothing
        // to paste. A DragDelay of 50 waits 150 ms.
        Pause(DragDelay() + 100, true);
    } catch (...) {
        ClearOwnClipboard();
        throw;
    }
    ClearOwnClipboard();
}

} // namespace

IAutoTypeInput& AutoTypeInput()
{
    return InputSlot().Get();
}

std::unique_ptr<IAutoTypeInput> SetAutoTypeInput(std::unique_ptr<IAutoTypeInput> input)
{
    return InputSlot().Set(std::move(input));
}

void SetAutoTypePause(TAutoTypePause pause)
{
    PauseSlot() = std::move(pause);
}

QString AutoTypeLimitation()
{
    if (const QString reason = AutoTypeInput().Unavailable(); !reason.isEmpty())
        return reason;
    // XWayland offers an X11 display inside a Wayland session, so typing can be available and
    // still be limited. Either variable is enough to tell.
    if (qEnvironmentVariable("XDG_SESSION_TYPE").compare(u"wayland", Qt::CaseInsensitive) == 0 ||
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return QStringLiteral("In a Wayland session hot keys and typing reach only programs that run under X11 "
                              "(XWayland).");
    return {};
}

// Pause steps never ask for the input, so they play even where typing is unavailable; clear and
// key steps throw there.
bool PlayAutoTypeToken(const TSequenceStep& step)
{
    switch (step.Kind) {
    case TSequenceStepKind::Pause:
        if (step.Milliseconds >= 1)
            Pause(step.Milliseconds);
        return true;
    case TSequenceStepKind::Clear: {
        IAutoTypeInput& input = ReadyInput();
        // Selects the whole content of the focused field, which the Delete that follows removes.
        Chord(input, kControlL, kLetterA);
        Pause(0);
        input.KeyEvent(kDelete, true);
        input.KeyEvent(kDelete, false);
        return true;
    }
    case TSequenceStepKind::Key: {
        IAutoTypeInput& input = ReadyInput();
        // A step without a key symbol presses nothing but still counts as played, so it isn't
        // passed on as text.
        if (step.KeySym != 0) {
            input.KeyEvent(step.KeySym, true);
            input.KeyEvent(step.KeySym, false);
        }
        return true;
    }
    case TSequenceStepKind::Text:
        break;
    }
    return false;
}

void SendTextKeys(TInfo2Item* item, const QString& text)
{
    const int method = item ? int(item->GetACM(static_cast<TAutoCompleteMethod>(ProgramOptions.DefaultACM)))
                            : ProgramOptions.DefaultACM;
    TWipingString value(text);
    // Leaves before the input is asked for, so blank text or a method outside the range never
    // raises EAutoTypeUnavailable.
    if (IsBlank(value.Text()) || method < acCP1 || method > acWM1)
        return;
    IAutoTypeInput& input = ReadyInput();
    Pause(DragDelay());
    switch (method) {
    case acCP1:
        PasteByClipboard(input, value.Text(), kShiftL, kInsert);
        break;
    case acCP2:
        PasteByClipboard(input, value.Text(), kControlL, kLetterV);
        break;
    case acKbd:
    // Both methods type alike, by the current layout where it has the character; acWM1 differs in
    // using spare key codes throughout.
    case acObf:
        TypeByKeys(input, value.Text(), false);
        break;
    case acWM1:
        TypeByKeys(input, value.Text(), true);
        break;
    default:
        break;
    }
}

void RunAutoTypeSequence(TInfo2Item* item, const QPoint&)
{
    if (!item)
        return;
    IItemHost& host = ItemHost();
    if (host.HasActiveView())
        host.UseItem(*item);
    // Checked before the clipboard chain is joined, so a failure here has no chain to leave.
    ReadyInput();
    host.JoinClipboardChain();
    // The first wait lets the last step arrive before the clipboard goes. Unlike
    // ClearOwnClipboard, this empties it without comparing, so content the user copied earlier is
    // lost too.
    const auto cleanUp = [&host] {
        Pause(DragDelay());
        if (QClipboard* clipboard = QGuiApplication::clipboard())
            clipboard->clear(QClipboard::Clipboard);
        host.LeaveClipboardChain();
        Pause(DragDelay());
    };
    try {
        // The steps hold the values; they are wiped when the list goes.
        const std::vector<TSequenceStep> steps = SplitSequence(*item, ProgramOptions.DefaultSequence);
        Pause(DragDelay());
        for (const TSequenceStep& step : steps) {
            if (PlayAutoTypeToken(step))
                Pause(0);
            else
                SendTextKeys(item, step.Text.Text());
            Pause(DragDelay());
        }
    } catch (...) {
        // Covers errors from splitting the sequence as well as from playing it.
        cleanUp();
        throw;
    }
    cleanUp();
}

void DoubleClickAt(const QPoint&)
{
    IAutoTypeInput& input = ReadyInput();
    input.PrimaryButtonEvent(true);
    input.PrimaryButtonEvent(false);
    // A zero wait adds no gap on the real clock; it only shows up in an installed pause function.
    Pause(0);
    input.PrimaryButtonEvent(true);
    input.PrimaryButtonEvent(false);
}

void ClickAndTypeText(TInfo2Item* item, const QPoint& point, const QString& text)
{
    IItemHost& host = ItemHost();
    // Stricter than RunAutoTypeSequence: the view must also have an open database before the use
    // is stamped.
    if (item && host.HasActiveView() && host.ActiveDatabase())
        host.UseItem(*item);
    IAutoTypeInput& input = ReadyInput();
    if (input.CursorPos() != point)
        input.MoveCursor(point);
    for (int click = 0; click < 2; ++click) {
        input.PrimaryButtonEvent(true);
        input.PrimaryButtonEvent(false);
        // The wait after the second click gives the clicked window time to take the focus before
        // typing starts.
        Pause(DragDelay());
    }
    // Ends a mouse grab still held by one of the program's own widgets.
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    SendTextKeys(item, text);
}

} // namespace sv
