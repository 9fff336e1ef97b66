#include "ui/base/WaitScreenRunner.h"

#include "ui/base/LongWorkFlags.h"
#include "ui/base/WaitScreen.h"

#include <QApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QTimer>
#include <QWidget>

#include <thread>

namespace sv {
namespace {

// Short work ends before the screen would only flicker.
constexpr int kWaitScreenDelayMs = 400;
constexpr int kCancelPollMs = 50;

// While cancellable work runs, the wait screen alone takes the user's input, so that its Cancel can be
// pressed and nothing else of the program runs meanwhile.
class TWaitScreenInputOnly : public QObject
{
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut: {
            const auto* widget = qobject_cast<QWidget*>(watched);
            const TfrmWaitScreen* screen = WaitScreen();
            // The windows hand their input on to their widgets, where it is sorted out.
            return widget != nullptr && (screen == nullptr || (widget != screen && !screen->isAncestorOf(widget)));
        }
        default:
            return false;
        }
    }
};

class TWaitScreenRunner : public IBackgroundRunner
{
public:
    void Run(const std::function<void()>& work, bool waitScreen, std::atomic<bool>* cancelRequested,
             const std::function<void()>* feed) override
    {
        if (QCoreApplication::instance() == nullptr) {
            RunInPlace(work, feed);
            return;
        }
        QEventLoop loop;
        bool shown = false;
        QTimer delay;
        delay.setSingleShot(true);
        if (waitScreen && qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
            QObject::connect(&delay, &QTimer::timeout, [&shown, cancelRequested] {
                if (cancelRequested != nullptr)
                    ShowWaitScreen(QString(), true);
                else
                    ShowDefaultWaitScreen();
                shown = true;
            });
            delay.start(kWaitScreenDelayMs);
        }
        QTimer poll;
        TWaitScreenInputOnly inputOnly;
        if (cancelRequested != nullptr) {
            QObject::connect(&poll, &QTimer::timeout, [cancelRequested] {
                if (WaitScreenCancelled)
                    cancelRequested->store(true);
            });
            poll.start(kCancelPollMs);
            QCoreApplication::instance()->installEventFilter(&inputOnly);
        }
        // A quit posted before exec starts stays queued, so an early end is never missed.
        std::thread worker([&] {
            work();
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        if (feed)
            (*feed)();
        loop.exec(cancelRequested != nullptr ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
        worker.join();
        if (cancelRequested != nullptr)
            QCoreApplication::instance()->removeEventFilter(&inputOnly);
        poll.stop();
        delay.stop();
        if (shown)
            HideWaitScreen();
    }
};

} // namespace

std::unique_ptr<IBackgroundRunner> CreateWaitScreenRunner()
{
    return std::make_unique<TWaitScreenRunner>();
}

} // namespace sv
