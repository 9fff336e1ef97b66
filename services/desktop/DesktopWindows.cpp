/*
 * Reaches other programs' windows through one replaceable IDesktopWindows object, and asks the
 * file manager to show a file. DesktopWindows and SetDesktopWindows share a single slot whose
 * default forwards to the X11 functions over one display connection. WaitForForegroundWindow polls
 * whatever object is installed, so it works with a replacement too. ShowFileInExplorer stands
 * apart and uses the session bus.
 */
#include "services/desktop/DesktopWindows.h"

#include "platform/Slot.h"
#include "platform/x11/X11Typing.h"
#include "platform/x11/X11Windows.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <chrono>

namespace sv {

namespace {

// How long borrowed keys stay mapped after typing, so that slow receivers still find the characters.
constexpr std::chrono::milliseconds kKeyMapRestoreDelay(2000);

class TX11DesktopWindows : public IDesktopWindows
{
public:
    std::optional<TWindowHandle> FindProcessWindow(std::int64_t processId) override
    {
        return x11::FindProcessWindow(m_display, static_cast<pid_t>(processId));
    }

    // The window is activated before typing because the keys are meant for the window in front;
    // when activation fails, nothing is typed. An empty text succeeds without activating anything.
    bool TypeTextIntoWindow(TWindowHandle window, const QString& text) override
    {
        if (text.isEmpty())
            return true;
        if (!x11::ActivateWindow(m_display, window))
            return false;
        const bool typed = m_typist.TypeText(text, true);
        // Checked after failed typing too, since keys may be borrowed by then. The delayed restore
        // needs an application object to run its timer.
        if (m_typist.HasBorrowedKeys() && QCoreApplication::instance())
            QTimer::singleShot(kKeyMapRestoreDelay, QCoreApplication::instance(),
                               [this] { m_typist.RestoreKeyboardMap(); });
        return typed;
    }

    // The focused top-level window is asked for only when no active window is reported.
    std::optional<TWindowHandle> ForegroundWindow() override
    {
        if (const std::optional<x11::TX11Window> active = x11::ActiveWindow(m_display))
            return active;
        return x11::FocusedTopLevelWindow(m_display);
    }
    std::optional<TWindowHandle> WindowUnderPointer() override { return x11::WindowUnderPointer(m_display); }

    QStringList ListTopLevelWindows() override { return x11::ListTopLevelWindows(m_display); }
    QString WindowTitle(TWindowHandle window) override { return x11::WindowTitle(m_display, window); }
    bool ActivateWindow(TWindowHandle window) override { return x11::ActivateWindow(m_display, window); }

private:
    x11::TX11Display m_display;
    // Declared after m_display because it is built from it; it is therefore also destroyed first.
    x11::TX11Typist m_typist{m_display};
};

TSlot<IDesktopWindows>& InstalledDesktopWindows()
{
    static TSlot<IDesktopWindows> windows{std::in_place_type<TX11DesktopWindows>, TSlot<IDesktopWindows>::OnFirstUse};
    return windows;
}

} // namespace

IDesktopWindows& DesktopWindows()
{
    return InstalledDesktopWindows().Get();
}

std::unique_ptr<IDesktopWindows> SetDesktopWindows(std::unique_ptr<IDesktopWindows> windows)
{
    return InstalledDesktopWindows().Set(std::move(windows));
}

// The look comes before the deadline check, so a limit of zero still looks once and the last wait
// is followed by a last look. With 12 ms the looks fall at about 0, 5, 10 and 12 ms. Without an
// application there is no event loop to wait in, so one look decides.
bool WaitForForegroundWindow(TWindowHandle window, std::chrono::milliseconds limit)
{
    // Between two looks the event loop runs for this long: each look is a round trip to the X server.
    constexpr std::chrono::milliseconds kLookEvery(5);
    const QDeadlineTimer deadline(limit);
    for (;;) {
        if (DesktopWindows().ForegroundWindow() == window)
            return true;
        if (deadline.hasExpired() || QCoreApplication::instance() == nullptr)
            return false;
        // User input waits: a click now must not start another completion inside this one.
        QEventLoop loop;
        // The loop is the timer's context, so a timer that is still pending dies with it.
        QTimer::singleShot(int(std::min<qint64>(kLookEvery.count(), deadline.remainingTime())), &loop,
                           &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
}

// The path is made absolute because the URL is read by another process with its own working
// directory.
bool ShowFileInExplorer(const QString& filePath)
{
    const QFileInfo file(filePath);
    if (filePath.isEmpty() || !file.exists())
        return false;
    const QUrl fileUrl = QUrl::fromLocalFile(file.absoluteFilePath());
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{fileUrl.toString()} << QString();
    // Blocks the caller for up to five seconds; an error reply or a timeout leads to the folder
    // fallback below.
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return true;
    // Without a file manager service, at least open the folder.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file.absolutePath()));
}

} // namespace sv
