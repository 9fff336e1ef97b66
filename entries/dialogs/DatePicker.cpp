/*
 * Keeps a date edit and a day number in step, counting whole days from 30 December 1899. The
 * picker's accessors go through the two conversion functions, while RowDateValue screens a stored
 * value first and writes its result only on success.
 */
#include "entries/dialogs/DatePicker.h"

#include <QCheckBox>
#include <QVariant>

#include <cmath>

namespace sv {

TDatePicker::TDatePicker(QWidget* parent) : QDateEdit(parent)
{
    setCalendarPopup(true);
    // A day number reaches far before the picker's default start.
    setMinimumDate(QDate(100, 1, 1));
}

TDateTime TDatePicker::DayNumber() const
{
    return DateToDayNumber(date());
}

void TDatePicker::SetDayNumber(TDateTime value)
{
    setDate(DayNumberToDate(value));
}

bool TDatePicker::Checked() const
{
    return m_check == nullptr || m_check->isChecked();
}

void TDatePicker::SetChecked(bool checked)
{
    if (m_check != nullptr)
        m_check->setChecked(checked);
}

TDateTime DateToDayNumber(const QDate& date)
{
    return static_cast<TDateTime>(QDate(1899, 12, 30).daysTo(date));
}

QDate DayNumberToDate(TDateTime value)
{
    // Rounds down below zero too: 2.75 gives 1 January 1900 and -0.25 gives 29 December 1899.
    return QDate(1899, 12, 30).addDays(static_cast<qint64>(std::floor(value)));
}

bool RowDateValue(const QVariant& value, TDateTime& day)
{
    if (value.isNull() || !value.isValid())
        return false;
    bool ok = false;
    double number = 0;
    if (value.typeId() == QMetaType::QString) {
        number = value.toString().trimmed().toDouble(&ok);
    } else {
        number = value.toDouble(&ok);
    }
    // Both limits are excluded: 1 is refused, while 1.5 passes and yields day 1.
    if (!ok || !std::isfinite(number) || number <= 1 || number >= 2147483647.0)
        return false;
    day = std::floor(number);
    return true;
}

} // namespace sv
