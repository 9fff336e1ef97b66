/*
 * Builds clipboard content for secrets and shared links and hands it to the desktop. The two Make
 * functions return finished QMimeData without touching the clipboard; the two Copy functions pass
 * that data on to SetClipboard. A link goes out as plain text, as HTML and in the HTML clipboard
 * format, whose header holds byte offsets into the page that HtmlBody wraps around the fragment.
 */
#include "services/desktop/Clipboard.h"

#include "services/options/ProgramOptions.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QRegularExpression>

namespace sv {

namespace {

constexpr char kHtmlHeader[] =
    "Version:1.0\r\nStartHTML:%1\r\nEndHTML:%2\r\nStartFragment:%3\r\nEndFragment:%4\r\n\r\n";
constexpr char kStartMarker[] = "<!--StartFragment-->";
constexpr char kEndMarker[] = "<!--EndFragment-->";

QByteArray EightDigits(qsizetype value)
{
    return QByteArray::number(value).rightJustified(8, '0');
}

QByteArray HtmlBody(const QString& fragment)
{
    return QByteArray("<html>\r\n<body>\r\n") + kStartMarker + fragment.toUtf8() + kEndMarker +
           "\r\n</body>\r\n</html>";
}

// setMimeData takes ownership, so the pointer is released only once there is a clipboard; without
// one the data is freed here.
void SetClipboard(std::unique_ptr<QMimeData> data)
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setMimeData(data.release());
}

} // namespace

std::unique_ptr<QMimeData> MakeSecretMimeData(const QString& text)
{
    auto data = std::make_unique<QMimeData>();
    data->setText(text);
    data->setData(QString::fromLatin1(kPasswordManagerHintType), QByteArray(kPasswordManagerHintSecret));
    return data;
}

void CopyTextToClipboard(const QString& text)
{
    SetClipboard(MakeSecretMimeData(text));
}

QByteArray BuildHTMLClipboardData(const QString& fragment)
{
    const QByteArray body = HtmlBody(fragment);
    // Four two-character place holders, each filled with eight digits: 99 bytes.
    const qsizetype headerLength = qsizetype(sizeof(kHtmlHeader) - 1) - 4 * 2 + 4 * 8;
    // Offsets count UTF-8 bytes. For the fragment "abc" the body has 75 bytes and the fragment
    // starts at byte 36 of it, so the header gets 99, 174, 135 and 138.
    const qsizetype fragmentStart = body.indexOf(kStartMarker) + qsizetype(sizeof(kStartMarker) - 1);
    // Searched from the end, so an end marker inside the fragment does not cut it short.
    const qsizetype fragmentEnd = body.lastIndexOf(kEndMarker);
    QByteArray header(kHtmlHeader);
    header.replace("%1", EightDigits(headerLength))
        .replace("%2", EightDigits(headerLength + body.size()))
        .replace("%3", EightDigits(headerLength + fragmentStart))
        .replace("%4", EightDigits(headerLength + fragmentEnd));
    Q_ASSERT(header.size() == headerLength);
    return header + body;
}

QString SharedLinkWebAddress(const QString& link, int serverPort)
{
    QString address = link;
    address.replace(QStringLiteral("sv-server://"), QStringLiteral("https://"), Qt::CaseInsensitive);
    static const QRegularExpression hostAndPort(QStringLiteral("^(https://[^/:?#]+):(\\d+)(?=[/?#]|$)"),
                                                QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = hostAndPort.match(address);
    if (match.hasMatch() && match.captured(2).toLongLong() == serverPort)
        address.replace(match.capturedStart(2), match.capturedLength(2), QString::number(kSharedLinkWebPort));
    return address;
}

// Both values go into a single arg call, so a "%2" inside the link is not taken for a place
// holder.
std::unique_ptr<QMimeData> MakeSharedLinkMimeData(const QString& link, int serverPort)
{
    // Escaped so that a link cannot add markup of its own to what other programs paste.
    const QString anchor = QStringLiteral("<a href=\"%1\">%2</a>")
                               .arg(SharedLinkWebAddress(link, serverPort).toHtmlEscaped(), link.toHtmlEscaped());
    auto data = std::make_unique<QMimeData>();
    data->setText(link);
    data->setHtml(QString::fromUtf8(HtmlBody(anchor)));
    data->setData(QString::fromLatin1(kHtmlFormatType), BuildHTMLClipboardData(anchor) + '\0');
    return data;
}

void CopySharedLinkToClipboard(const QString& link)
{
    SetClipboard(MakeSharedLinkMimeData(link, ProgramOptions.ServerPort));
}

} // namespace sv
