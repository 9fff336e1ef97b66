/*
 * Builds the result in one pass from left to right, with an iterator on the next unused argument.
 * An argument is consumed only when its type fits the placeholder, and inserted text is not
 * scanned again, so a percent sign inside an argument stays as it is.
 */
#include "services/texts/FormatText.h"

#include <QLocale>

namespace sv {

QString FormatText(QStringView format, std::initializer_list<TFormatArg> args)
{
    QString result;
    result.reserve(format.size());
    auto next = args.begin();
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        // The second test also protects the look at the following character: a percent sign at the
        // very end is copied.
        if (c != QLatin1Char('%') || i + 1 == format.size()) {
            result.append(c);
            continue;
        }
        const QChar kind = format[i + 1];
        if (kind == QLatin1Char('%')) {
            result.append(QLatin1Char('%'));
            ++i;
            continue;
        }
        QString filled;
        bool used = false;
        if (next != args.end()) {
            if (kind == QLatin1Char('s') && std::holds_alternative<QString>(*next)) {
                filled = std::get<QString>(*next);
                used = true;
            } else if (kind == QLatin1Char('d') && std::holds_alternative<std::int64_t>(*next)) {
                filled = QString::number(std::get<std::int64_t>(*next));
                used = true;
            } else if (kind == QLatin1Char('f') && std::holds_alternative<double>(*next)) {
                QLocale locale;
                locale.setNumberOptions(QLocale::OmitGroupSeparator);
                filled = locale.toString(std::get<double>(*next), 'f', 2);
                used = true;
            }
        }
        // Only the percent sign is copied; the letter follows as ordinary text and the argument
        // keeps waiting. "%d %s" with the single text "a" gives "%d a".
        if (!used) {
            result.append(c);
            continue;
        }
        result.append(filled);
        ++next;
        ++i;
    }
    return result;
}

} // namespace sv
