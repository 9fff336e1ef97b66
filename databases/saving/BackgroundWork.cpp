/*
 * Runs a piece of work on a std::thread while a local event loop keeps the calling thread
 * responsive, and returns only after the thread has been joined. The public functions all lead to
 * RunWork and differ in whether a cancel flag or a feed is passed. Timers on the calling thread
 * show the wait screen late and carry its Cancel over to the flag. An exception of the work is
 * kept until everything is taken down and then raised again.
 */
#include "databases/saving/BackgroundWork.h"

#include "ui/base/LongWorkFlags.h"
#include "ui/base/WaitScreen.h"

#include <QApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QTimer>
#include <QWidget>

#include <exception>
#include <thread>

namespace sv {
namespace {

// Short work ends before the screen would only flicker.
constexpr int kWaitScreenDelayMs = 400;
// Cancel is polled, so a press reaches the work's flag up to about 50 ms later.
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
            // While there is no wait screen, input for every widget is swallowed, so nothing can
            // be clicked before it appears.
            const TfrmWaitScreen* screen = WaitScreen();
            // The windows hand their input on to their widgets, where it is sorted out.
            return widget != nullptr && (screen == nullptr || (widget != screen && !screen->isAncestorOf(widget)));
        }
        default:
            return false;
        }
    }
};

void RunWork(const std::function<void()>& work, bool waitScreen, std::atomic<bool>* cancelRequested,
             const std::function<void()>* feed = nullptr)
{
    std::exception_ptr failure;
    // An exception that left the thread's function would end the program. It is stored instead,
    // and read only after the join.
    auto guarded = [&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    };
    if (QCoreApplication::instance() == nullptr) {
        if (feed) {
            // The work may wait for what the feed delivers, so the two must run side by side even
            // here.
            std::thread worker(guarded);
            (*feed)();
            worker.join();
        } else {
            guarded();
        }
    } else {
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
            guarded();
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        // The feed runs before the loop starts, so the timers, and with them the wait screen,
        // normally get their turn only after it has returned.
        if (feed)
            (*feed)();
        // Cancel needs mouse and keys, so the loop lets them in and the event filter sorts them.
        // Without Cancel the loop itself holds user input back.
        loop.exec(cancelRequested != nullptr ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
        // The thread uses loop and other locals by reference, so it must have ended before they
        // go.
        worker.join();
        if (cancelRequested != nullptr)
            QCoreApplication::instance()->removeEventFilter(&inputOnly);
        poll.stop();
        delay.stop();
        if (shown)
            HideWaitScreen();
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace

void RunInBackground(const std::function<void()>& work, bool waitScreen)
{
    RunWork(work, waitScreen, nullptr);
}

void RunInBackground(const std::function<void()>& work, bool waitScreen, std::atomic<bool>& cancelRequested)
{
    RunWork(work, waitScreen, &cancelRequested);
}

void RunFedInBackground(const std::function<void()>& work, const std::function<void()>& feed, bool waitScreen)
{
    RunWork(work, waitScreen, nullptr, &feed);
}

} // namespace sv
