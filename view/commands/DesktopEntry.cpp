#include "view/commands/DesktopEntry.h"

namespace sv {

QString DesktopStringValue(const QString& text)
{
    QString value;
    value.reserve(text.size());
    for (qsizetype index = 0; index < text.size(); ++index) {
        const QChar c = text[index];
        if (c == u'\\')
            value += QStringLiteral("\\\\");
        else if (c == u'\n')
            value += QStringLiteral("\\n");
        else if (c == u'\r')
            value += QStringLiteral("\\r");
        else if (c == u'\t')
            value += QStringLiteral("\\t");
        else if (c == u' ' && index == 0)
            value += QStringLiteral("\\s");
        else
            value += c;
    }
    return value;
}

QString DesktopExecValue(const QStringList& arguments)
{
    QStringList quoted;
    for (const QString& argument : arguments) {
        QString inner;
        inner.reserve(argument.size() + 2);
        inner += u'"';
        for (const QChar c : argument) {
            if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
                inner += u'\\';
            if (c == u'%')
                inner += u'%';
            inner += c;
        }
        inner += u'"';
        quoted << inner;
    }
    // The Exec key is a string value: its own escapes come on top of the quoting. The line starts with a
    // quote, so the escape of a leading space never applies.
    return DesktopStringValue(quoted.join(u' '));
}

} // namespace sv
