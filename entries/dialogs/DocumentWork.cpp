/*
 * Runs a function on a worker thread while a local event loop keeps the window alive. A timer
 * copies the progress window's cancel state into an atomic flag for the worker, and the worker's
 * exception is carried back to the calling thread after the join.
 */
#include "entries/dialogs/DocumentWork.h"

#include "core/common/Exceptions.h"
#include "ui/base/LongWorkFlags.h"
#include "ui/base/ProgressWindow.h"

#include <QEventLoop>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <QWidget>

#include <exception>
#include <thread>
#include <vector>

namespace sv {

namespace {

constexpr int kCancelPollMs = 20;

} // namespace

std::function<void()>& DocumentWorkStarting()
{
    static std::function<void()> hook;
    return hook;
}

bool RunDocumentWork(const QString& caption, std::initializer_list<QWidget*> disabled,
                     const std::function<void(const std::atomic<bool>& cancel)>& work)
{
    // Only widgets that were enabled are remembered, so one disabled beforehand stays disabled.
    // QPointer covers a widget destroyed while events are handled.
    std::vector<QPointer<QWidget>> widgets;
    for (QWidget* widget : disabled)
        if (widget != nullptr && widget->isEnabled()) {
            widgets.emplace_back(widget);
            widget->setEnabled(false);
        }
    ShowProgress(caption, QString(), 0, 0);
    const auto restore = qScopeGuard([&widgets] {
        HideProgress();
        for (const QPointer<QWidget>& widget : widgets)
            if (widget)
                widget->setEnabled(true);
    });
    if (DocumentWorkStarting())
        DocumentWorkStarting()();

    std::atomic<bool> cancel{ProgressCancelled};
    std::exception_ptr error;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(kCancelPollMs);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&cancel] {
        if (ProgressCancelled)
            cancel = true;
    });
    poll.start();
    std::atomic<bool> done{false};
    std::thread worker([&] {
        try {
            work(cancel);
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
        // Dropped with the loop when the loop has gone: the wait below then never started.
        QMetaObject::invokeMethod(
            &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    // A quit posted between this test and exec is not lost: it is queued and handled once the loop
    // runs.
    if (!done)
        loop.exec();
    worker.join();
    if (!error)
        return true;
    try {
        std::rethrow_exception(error);
    } catch (const EAbort&) {
        // EAbort without a cancel is the work's own abort and goes on to the caller.
        if (cancel)
            return false;
        throw;
    }
}

} // namespace sv
