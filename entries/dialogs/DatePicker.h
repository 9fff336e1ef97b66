#pragma once

#include "core/common/DateTimes.h"

#include <QDateEdit>

class QCheckBox;

namespace sv {

// A date row's picker: a day number in, a day number out. With a tick box (expiry and purchase dates)
// the box says whether the date is set at all.
class TDatePicker : public QDateEdit
{
    Q_OBJECT

public:
    explicit TDatePicker(QWidget* parent = nullptr);

    // The day number shown; the whole part of the date-time.
    TDateTime DayNumber() const;
    void SetDayNumber(TDateTime value);

    // None for the kinds without a tick box.
    QCheckBox* CheckBox() const noexcept { return m_check; }
    void SetCheckBox(QCheckBox* check) noexcept { m_check = check; }
    // Without a tick box a date is always set.
    bool Checked() const;
    void SetChecked(bool checked);

private:
    QCheckBox* m_check = nullptr;
};

// The day number of a calendar date and back (days since 30 December 1899).
TDateTime DateToDayNumber(const QDate& date);
QDate DayNumberToDate(TDateTime value);

// The value of a date row as a day number, or none when it is no date in (1, 2147483647): text is read
// as a number, anything else that is not a number counts as no date.
bool RowDateValue(const QVariant& value, TDateTime& day);

} // namespace sv
