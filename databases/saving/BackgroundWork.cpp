#include "databases/saving/BackgroundWork.h"

#include "ui/base/WaitScreen.h"

#include <QApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QTimer>

#include <exception>
#include <thread>

namespace sv {
namespace {

// Short work ends before the screen would only flicker.
constexpr int kWaitScreenDelayMs = 400;

} // namespace

void RunInBackground(const std::function<void()>& work, bool waitScreen)
{
    std::exception_ptr failure;
    auto guarded = [&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    };
    if (QCoreApplication::instance() == nullptr) {
        guarded();
    } else {
        QEventLoop loop;
        bool shown = false;
        QTimer delay;
        delay.setSingleShot(true);
        if (waitScreen && qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
            QObject::connect(&delay, &QTimer::timeout, [&shown] {
                ShowDefaultWaitScreen();
                shown = true;
            });
            delay.start(kWaitScreenDelayMs);
        }
        // A quit posted before exec starts stays queued, so an early end is never missed.
        std::thread worker([&] {
            guarded();
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        worker.join();
        delay.stop();
        if (shown)
            HideWaitScreen();
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace sv
