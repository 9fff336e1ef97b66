#pragma once

#include <QString>

namespace sv {

inline const QString kSharedLinkScheme = QStringLiteral("sv-server://");

// The segments of "sv-server://" host [":" port] "/shared/" action "/" identifier.
struct TSharedLink
{
    QString Host;
    int Port = 0;
    QString Action;
    QString Identifier;
};

// True when the text names a shared link of the enterprise server (both parts, any case).
bool IsSharedLink(const QString& text);

// At most 5 characters of port are read; a port that is no number, or none, gives defaultPort.
TSharedLink ParseSharedLink(const QString& text, int defaultPort);

// The link's server is the configured one: host ignoring case, port exactly.
bool IsConfiguredServer(const TSharedLink& link, const QString& serverAddress, int serverPort);

} // namespace sv
