#pragma once

#include <QIODevice>
#include <QString>

#include <atomic>

namespace sv {

// The favicon service's base address (scheme, host and optional port), a setting; empty until set.
QString FaviconServiceBase();
void SetFaviconServiceBase(const QString& baseAddress);

// The request for the icon of the address's domain at 64 pixels.
QString FaviconRequestUrl(const QString& serviceBase, const QString& address);

// Writes the icon of the address's domain into the stream. A status from 200 to 399 is success;
// otherwise, or on any failure, false with the reason in errorText ("Not Found (404)").
bool DownloadFavicon(const QString& address, QIODevice& stream, QString& errorText);
// The same into a file that is replaced only by a complete download; nothing is left on failure.
// Setting cancelled (from another thread) ends the transfer at once, as a failure.
bool DownloadFaviconToFile(const QString& address, const QString& fileName, QString& errorText,
                           const std::atomic<bool>* cancelled = nullptr);

} // namespace sv
