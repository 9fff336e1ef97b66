/*
 * Converts between day-number date-times and Qt's local date-times, and compares them with a
 * tolerance.
 */
#include "core/common/DateTimes.h"

#include <cmath>

namespace sv {
namespace {

constexpr double kMsecsPerDay = 86400000.0;

QDate Epoch()
{
    return QDate(1899, 12, 30);
}

} // namespace

// The tolerance makes equality non-transitive: of three times 0.6 seconds apart, neighbours are
// equal but the outer two are not. That rules it out as a sort order.
int CompareTimes(TDateTime a, TDateTime b)
{
    constexpr double oneSecond = 1.0 / 86400.0;
    if (std::fabs(a - b) < oneSecond)
        return 0;
    return a < b ? -1 : 1;
}

QDateTime ToQDateTime(TDateTime value)
{
    double days = std::trunc(value);
    double msecs = std::round(std::fabs(value - days) * kMsecsPerDay);
    // Rounding can reach a full day, which QTime cannot hold: 2.999999999 becomes day 3 at
    // midnight.
    if (msecs >= kMsecsPerDay)
    {
        days += 1;
        msecs = 0;
    }
    const QDate date = Epoch().addDays(static_cast<qint64>(days));
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(msecs)), Qt::LocalTime);
}

TDateTime FromQDateTime(const QDateTime& value)
{
    if (!value.isValid())
        return 0;
    const QDateTime local = value.toLocalTime();
    const double days = static_cast<double>(Epoch().daysTo(local.date()));
    const double fraction = local.time().msecsSinceStartOfDay() / kMsecsPerDay;
    // Before day zero the fraction is subtracted, mirroring the fabs in ToQDateTime.
    return days >= 0 ? days + fraction : days - fraction;
}

TDateTime Now()
{
    return FromQDateTime(QDateTime::currentDateTime());
}

} // namespace sv
