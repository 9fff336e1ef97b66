/*
 * Computes default expiry dates as day numbers and holds a few program-wide display and dialog
 * states. The states are plain variables without locking, and setting one notifies nobody.
 */
#include "services/globals/Globals.h"

#include "core/model/Info2Item.h"

namespace sv {
namespace {

float g_scaleFactor = 1.0F;
bool g_darkMode = false;

double DayNumber(const QDate& date)
{
    // Days since 30 December 1899, so 1 January 1900 is 2.
    return static_cast<double>(QDate(1899, 12, 30).daysTo(date));
}

} // namespace

double GetDefaultExpiryDate(std::int32_t expiryMode, const QDate& today)
{
    switch (expiryMode) {
    case 0:
        return kNoExpiry;
    case 1:
        return DayNumber(today.addDays(1));
    case 2:
        return DayNumber(today.addDays(5));
    case 3:
        return DayNumber(today.addDays(7));
    case 4:
        return DayNumber(today.addDays(14));
    case 5:
        return DayNumber(today.addMonths(1));
    case 7:
        return DayNumber(today.addMonths(6));
    case 8:
        return DayNumber(today.addMonths(12));
    // Mode 6 lands here together with unknown values, so a damaged option still gives an expiry
    // date.
    default:
        return DayNumber(today.addMonths(3));
    }
}

float DPIScaleFactor(double pixelsPerInch, double defaultPixelsPerInch)
{
    // 144 pixels per inch against 96 gives 1.5.
    return static_cast<float>(pixelsPerInch / defaultPixelsPerInch);
}

float ProgramScaleFactor()
{
    return g_scaleFactor;
}

void SetProgramScaleFactor(float factor)
{
    g_scaleFactor = factor;
}

bool IsDarkMode()
{
    return g_darkMode;
}

void SetDarkMode(bool dark)
{
    g_darkMode = dark;
}

} // namespace sv

namespace sv {

bool ClosingModalDialogs = false;

} // namespace sv
