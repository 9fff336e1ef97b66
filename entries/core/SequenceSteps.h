#pragma once

#include "core/common/WipingString.h"
#include "platform/x11/X11Display.h"
#include "services/webforms/VirtualKeys.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

namespace sv {

class TInfo2Item;

enum class TSequenceStepKind {
    Text,  // typed as it stands
    Key,   // one key pressed and released
    Pause, // a wait; never typed
    Clear, // empties the target edit box
};

// One step of an auto-complete sequence as the player plays it.
struct TSequenceStep
{
    TSequenceStepKind Kind = TSequenceStepKind::Text;
    // Text steps: the characters to type, which may hold values of the entry.
    TWipingString Text;
    // Key steps: the row of VirtualKeys and the key symbol that types it.
    const TVirtualKeyRec* Key = nullptr;
    x11::TX11KeySym KeySym = 0;
    // Pause steps: 1 to 30000, or 0 for a delay token whose number is out of range.
    int Milliseconds = 0;
};

// A custom field as the sequence sees it: its stored name and its plain value.
struct TSequenceField
{
    QString Name;
    TWipingString Value;
};

// The values the value tokens stand for.
struct TSequenceValues
{
    TWipingString UserName;
    TWipingString Password;
    TWipingString OneTimeCode;
    std::vector<TSequenceField> Fields; // in the order of the entry's field list
};

// The steps of a sequence. The sequence's own text decides which steps are keys, pauses and clears;
// values are put in afterwards and only ever typed, so a value from an imported or shared database
// cannot press keys or pause. Line breaks and U+0003 in a value cut its text into steps and are not
// typed; U+0003 in the sequence's own text types CR LF. Steps of blanks and control characters alone
// are left out.
std::vector<TSequenceStep> SplitSequence(QStringView sequence, const TSequenceValues& values);

// The entry's sequence (defaultSequence when it has none of its own) with the entry's values. The
// one-time code is made only when the sequence asks for it.
std::vector<TSequenceStep> SplitSequence(const TInfo2Item& entry, const QString& defaultSequence);

// The steps as the sequence editor shows them, one per row, without substitution: cut after every
// "><", the whole text trimmed, then cut into lines. An empty text has no steps.
QStringList SequenceEditorSteps(QStringView sequence);

} // namespace sv
