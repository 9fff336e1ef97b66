/*
 * Runs a sign-in in the user's own browser and catches its redirect with a small HTTP server on
 * the local machine. Execute listens first, then opens the address and waits in a nested event
 * loop; the first request that fits the redirect path and carries a code or an error is answered
 * with a closing page and handed to onNavigation. That report does not end the wait by itself: the
 * loop runs until EndModal is called, by the handler or by the prompt.
 */
#include "storage/signin/LoopbackSignInWindow.h"

#include "core/common/Exceptions.h"
#include "services/launchers/ProcessStarter.h"
#include "storage/signin/OAuthRedirect.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace sv {
namespace {

// Bounds what one connection can make the program hold while the end of its request head has not
// arrived.
constexpr qsizetype kLongestRequestHead = 64 * 1024;

const QByteArray kDonePage = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Sentrova Vault</title></head>"
                             "<body><p>The sign-in has reached Sentrova Vault. You can close this browser tab.</p>"
                             "</body></html>";

void Answer(QTcpSocket* socket, const QByteArray& statusLine, const QByteArray& body)
{
    socket->write(statusLine + "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                  QByteArray::number(body.size()) + "\r\nConnection: close\r\nCache-Control: no-store\r\n\r\n" + body);
    // Closes only after the pending bytes are written, so the page still reaches the browser.
    socket->disconnectFromHost();
}

} // namespace

TLoopbackSignInWindow::TLoopbackSignInWindow(TSignInWindowOptions options, std::unique_ptr<ISignInPrompt> prompt)
    : m_options(std::move(options)), m_prompt(std::move(prompt))
{
}

TLoopbackSignInWindow::~TLoopbackSignInWindow() = default;

int TLoopbackSignInWindow::Execute(const QString& address, TOnNavigation onNavigation)
{
    m_ended = false;
    m_result = 0;
    const QUrl redirect(m_options.RedirectURI);
    const int port = redirect.port(80);
    // A browser asks for "/" when the address has no path, so an empty one must be compared as
    // that.
    const QString redirectPath =
        redirect.path(QUrl::FullyEncoded).isEmpty() ? QStringLiteral("/") : redirect.path(QUrl::FullyEncoded);
    const QString origin =
        redirect.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
            .toString(QUrl::FullyEncoded);
    // Receiver of the delayed report: when Execute returns it is destroyed, and a report still
    // pending is dropped instead of calling through dead references.
    QObject context;
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, quint16(port)))
        throw Exception(
            QStringLiteral("The sign-in cannot receive its answer: port %1 of 127.0.0.1 is in use.").arg(port));

    QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            // A request can arrive in several pieces, so each connection collects its own head,
            // which lives as long as its handler.
            auto head = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [&, socket, head] {
                head->append(socket->readAll());
                if (head->size() > kLongestRequestHead) {
                    Answer(socket, "HTTP/1.1 431 Request Header Fields Too Large", {});
                    return;
                }
                if (!head->contains("\r\n\r\n"))
                    return;
                // "GET /cb?code=abc HTTP/1.1" splits into three parts, and the second is the
                // target. Reading with value() gives an empty part for a malformed line, which the
                // check below then refuses.
                const QList<QByteArray> line = head->left(head->indexOf("\r\n")).split(' ');
                head->clear();
                const QByteArray target = line.value(1);
                const qsizetype mark = target.indexOf('?');
                const QByteArray path = mark < 0 ? target : target.left(mark);
                // Only an answer of the sign-in closes the port: any local page can request the bare path.
                const TRedirectParameters parameters = ParseRedirectParameters(QString::fromLatin1(target));
                const bool answer = HasRedirectValue(parameters, QStringLiteral("code")) ||
                                    !RedirectValue(parameters, QStringLiteral("error")).isEmpty();
                // The listening test turns away a connection that was accepted before the port
                // closed but sends its request after the first answer.
                if (line.value(0) != "GET" || !server.isListening() || QString::fromLatin1(path) != redirectPath ||
                    !answer) {
                    Answer(socket, "HTTP/1.1 404 Not Found", {});
                    return;
                }
                // One answer only: the port is closed at once, so no one else can hand in a second.
                server.close();
                Answer(socket, "HTTP/1.1 200 OK", kDonePage);
                // Reported from the loop, not from inside the socket's signal: the handler runs requests of
                // its own while the socket goes away.
                // Under the redirect's own host name, which the sign-in compares.
                const QString reported = origin + QString::fromLatin1(target);
                QTimer::singleShot(0, &context, [&, reported] { onNavigation(reported); });
            });
        }
    });

    QEventLoop loop;
    // Set before the prompt and the browser open, so that EndModal can already reach the loop.
    m_loop = &loop;
    if (m_prompt)
        m_prompt->Show(m_options.Caption, QStringLiteral("Continue the sign-in in your browser."),
                       [this] { EndModal(0); });
    OpenWithDesktopHandler(address);
    // Quitting a loop that has not started has no effect, so an EndModal during the prompt or the
    // launch is noticed through m_ended; without this test Execute would wait on.
    if (!m_ended)
        loop.exec();
    // The loop is a local of Execute, so a later EndModal must not find its address.
    m_loop = nullptr;
    if (m_prompt)
        m_prompt->Close();
    // Frees the port when the wait ended without an answer; after an answer it is already closed.
    server.close();
    return m_result;
}

void TLoopbackSignInWindow::EndModal(int result)
{
    // Recorded before the loop is told to quit, and also when no loop exists yet.
    m_ended = true;
    m_result = result;
    if (m_loop != nullptr)
        m_loop->quit();
}

void TLoopbackSignInWindow::ShowModeless(const QString& address)
{
    // Opens no port, so an answer to this sign-in is not received here and onNavigation plays no
    // part.
    OpenWithDesktopHandler(address);
}

} // namespace sv
