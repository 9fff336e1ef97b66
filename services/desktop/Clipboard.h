#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QMimeData;

namespace sv {

// The MIME type and value with which clipboard managers and histories are asked to leave a value alone.
inline constexpr char kPasswordManagerHintType[] = "x-kde-passwordManagerHint";
inline constexpr char kPasswordManagerHintSecret[] = "secret";
// The name of the HTML clipboard format with its offset header.
inline constexpr char kHtmlFormatType[] = "application/x-qt-windows-mime;value=\"HTML Format\"";
// The port of the web interface that shared links are opened through.
inline constexpr int kSharedLinkWebPort = 8714;

// The text alone, marked as a secret; nothing else goes with it.
std::unique_ptr<QMimeData> MakeSecretMimeData(const QString& text);
// Puts a user name, password or one-time code on the clipboard, marked as a secret.
void CopyTextToClipboard(const QString& text);

// The full byte text of the HTML clipboard format: the 99-byte header with the four offsets, then the page.
QByteArray BuildHTMLClipboardData(const QString& fragment);

// The address a shared link opens in a browser: every "sv-server://" (any case) becomes "https://", and
// the port after the host becomes 8714 when it is the configured server port.
QString SharedLinkWebAddress(const QString& link, int serverPort);
// The link as text and as an anchor to its web address, both as HTML and in the HTML clipboard format.
std::unique_ptr<QMimeData> MakeSharedLinkMimeData(const QString& link, int serverPort);
// Uses the option ServerPort.
void CopySharedLinkToClipboard(const QString& link);

} // namespace sv
