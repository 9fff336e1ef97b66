#include "entries/dialogs/EntryDialogEnvironment.h"

#include "entries/dialogs/DatePicker.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace sv {

TEntryDialogEnvironment& EntryDialogEnvironment()
{
    static TEntryDialogEnvironment environment{
        [] { return Now(); },
        [](const QWidget& widget) {
            const QScreen* screen = widget.screen() ? widget.screen() : QGuiApplication::primaryScreen();
            return screen ? screen->availableGeometry() : QRect(0, 0, 1280, 1024);
        },
        0,
    };
    return environment;
}

TDateTime EntryDialogNow()
{
    return EntryDialogEnvironment().Now();
}

QDate EntryDialogToday()
{
    return DayNumberToDate(EntryDialogNow());
}

TDateTime EntryDialogTodayNumber()
{
    return std::floor(EntryDialogNow());
}

} // namespace sv
