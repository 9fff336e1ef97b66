#pragma once

#include "core/common/DateTimes.h"

#include <QDate>
#include <QRect>

#include <functional>

class QWidget;

namespace sv {

// What the entry dialog asks of the clock and the screen; tests replace it.
struct TEntryDialogEnvironment
{
    // Now, as a day number with the time of day.
    std::function<TDateTime()> Now;
    // The work area of the screen the dialog lies on.
    std::function<QRect(const QWidget&)> WorkArea;
    // The dialog's pixels per inch over 96; 0 takes it from the dialog's screen.
    float Scale = 0;
};

TEntryDialogEnvironment& EntryDialogEnvironment();
TDateTime EntryDialogNow();
QDate EntryDialogToday();
// Today's whole day number.
TDateTime EntryDialogTodayNumber();

} // namespace sv
