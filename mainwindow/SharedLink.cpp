/*
 * Recognises links to shared entries, takes them apart and compares their server with the
 * configured one. ParseSharedLink does not check the form, so a caller tests the text with
 * IsSharedLink first.
 */
#include "mainwindow/SharedLink.h"

#include <QStringList>

namespace sv {

bool IsSharedLink(const QString& text)
{
    return text.contains(kSharedLinkScheme, Qt::CaseInsensitive) &&
           text.contains(QStringLiteral("/shared/"), Qt::CaseInsensitive);
}

TSharedLink ParseSharedLink(const QString& text, int defaultPort)
{
    QString rest = text.trimmed();
    const qsizetype scheme = rest.indexOf(kSharedLinkScheme, 0, Qt::CaseInsensitive);
    if (scheme >= 0)
        rest.remove(scheme, kSharedLinkScheme.size());
    const QStringList segments = rest.split(QLatin1Char('/'));
    TSharedLink link;
    const QString address = segments.value(0);
    const qsizetype colon = address.indexOf(QLatin1Char(':'));
    link.Port = defaultPort;
    if (colon < 0) {
        link.Host = address;
    } else {
        link.Host = address.left(colon);
        bool ok = false;
        // Of "host:123456" the port read is 12345.
        const int port = address.mid(colon + 1, 5).toInt(&ok);
        if (ok)
            link.Port = port;
    }
    link.Action = segments.value(2);
    link.Identifier = segments.value(3);
    return link;
}

bool IsConfiguredServer(const TSharedLink& link, const QString& serverAddress, int serverPort)
{
    return link.Host.compare(serverAddress, Qt::CaseInsensitive) == 0 && link.Port == serverPort;
}

} // namespace sv
