#pragma once

#include "core/common/DateTimes.h"
#include "core/model/Info2Item.h"

#include <QDateTime>

#include <cmath>

namespace sv {

// 0, 1 and "never" are no expiry dates.
inline bool CanExpire(TDateTime expiry) noexcept
{
    return expiry > 1 && expiry < kNoExpiry;
}

// An entry has expired once today lies past its expiry date.
inline bool IsExpiredOn(TDateTime expiry, TDateTime today) noexcept
{
    return CanExpire(expiry) && today > expiry;
}

// Today's whole day number by the local clock. Reading it looks up the time zone, so a walk over many
// entries reads it once.
inline TDateTime TodayDayNumber()
{
    return std::floor(FromQDateTime(QDateTime(QDate::currentDate(), QTime(0, 0))));
}

} // namespace sv
