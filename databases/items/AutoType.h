#pragma once

#include "platform/x11/X11Display.h"

#include <QPoint>
#include <QString>

#include <functional>
#include <memory>

namespace sv {

class TInfo2Item;
struct TSequenceStep;

// The keyboard and mouse that auto-complete types with: the X11 desktop's (XTest) unless a test
// installs another.
class IAutoTypeInput
{
public:
    virtual ~IAutoTypeInput() = default;
    // Why nothing can be typed (no X11 display, no XTest); empty while typing works.
    virtual QString Unavailable() = 0;
    // One character by the current layout (or a spare key code; always one with spareKeyOnly); whileDown
    // runs between the key's press and release.
    virtual void TypeCharacter(char32_t character, bool spareKeyOnly, const std::function<void()>& whileDown) = 0;
    virtual void KeyEvent(x11::TX11KeySym keySym, bool down) = 0;
    virtual bool CapsLockOn() = 0;
    virtual void SetCapsLock(bool on) = 0;
    // The primary button as the user's pointer map has it (swapped buttons respected).
    virtual void PrimaryButtonEvent(bool down) = 0;
    virtual QPoint CursorPos() = 0;
    virtual void MoveCursor(const QPoint& screenPoint) = 0;
    // Gives borrowed key codes back now, instead of a while after the typing (at the end, in tests).
    virtual void RestoreKeyboardMap() {}
};

IAutoTypeInput& AutoTypeInput();
// Installs a replacement (nullptr: the desktop's again) and returns the one it replaces.
std::unique_ptr<IAutoTypeInput> SetAutoTypeInput(std::unique_ptr<IAutoTypeInput> input);

// How the player waits: milliseconds, and whether the wait must serve events (a paste target asks us for
// the clipboard's text meanwhile). Tests put a recording clock here; nullptr goes back to the real one.
using TAutoTypePause = std::function<void(int milliseconds, bool serveEvents)>;
void SetAutoTypePause(TAutoTypePause pause);

// Raised when typing is asked for where it cannot work; the text says why.
class EAutoTypeUnavailable : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// What the options say about typing into other programs: why it is off, or that under Wayland it reaches
// only X11 programs; empty when nothing limits it.
QString AutoTypeLimitation();

// Plays the item's auto-complete sequence (its own, else "DefaultSequence") into the focused window.
// Nothing for no item. Errors propagate after the clean-up: the clipboard is emptied in any case.
void RunAutoTypeSequence(TInfo2Item* item, const QPoint& point);
// Plays a pause, clear or key step and returns true; false (nothing played) for a text step.
bool PlayAutoTypeToken(const TSequenceStep& step);
// Types the text by the item's input method (without an item, "DefaultACM" itself; 0 types nothing).
void SendTextKeys(TInfo2Item* item, const QString& text);
// A double click of the primary button where the cursor is.
void DoubleClickAt(const QPoint& point);
// Stamps the item as used, moves the cursor to the point, double-clicks there and types the text.
void ClickAndTypeText(TInfo2Item* item, const QPoint& point, const QString& text);

} // namespace sv
