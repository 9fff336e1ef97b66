/*
 * Writes dates and times in the user's locale and reads them back. Both directions take their
 * pattern from the same two format functions, so a change to a pattern applies to writing and
 * parsing alike.
 */
#include "services/texts/DateTexts.h"

#include <QLocale>

#include <cmath>

namespace sv {
namespace {

// Two-digit years would come back in the wrong century.
QString WithFullYear(QString format)
{
    // Tested first because "yyyy" also contains "yy": without this, "dd.MM.yyyy" would grow to six
    // year letters.
    if (format.contains(QLatin1String("yyyy")))
        return format;
    const qsizetype at = format.indexOf(QLatin1String("yy"));
    if (at >= 0)
        format.replace(at, 2, QStringLiteral("yyyy"));
    return format;
}

} // namespace

QString ProgramDateFormat()
{
    return WithFullYear(QLocale().dateFormat(QLocale::ShortFormat));
}

QString ProgramDateTimeFormat()
{
    return ProgramDateFormat() + QStringLiteral(" HH:mm:ss");
}

QString DateToStr(TDateTime value)
{
    return QLocale().toString(ToQDateTime(value).date(), ProgramDateFormat());
}

QString DateTimeToStr(TDateTime value)
{
    const QDateTime moment = ToQDateTime(value);
    // A time of exactly midnight is left out, as the platform's standard text does.
    if (moment.time() == QTime(0, 0))
        return DateToStr(value);
    return QLocale().toString(moment, ProgramDateTimeFormat());
}

std::optional<TDateTime> TryStrToDateTime(const QString& text)
{
    const QLocale locale;
    QDateTime moment = locale.toDateTime(text.trimmed(), ProgramDateTimeFormat());
    // A date alone does not fit the full pattern, and DateTimeToStr writes just that for midnight,
    // so the date pattern gets a second try.
    if (!moment.isValid()) {
        const QDate date = locale.toDate(text.trimmed(), ProgramDateFormat());
        if (!date.isValid())
            return std::nullopt;
        moment = QDateTime(date, QTime(0, 0));
    }
    return FromQDateTime(moment);
}

} // namespace sv
