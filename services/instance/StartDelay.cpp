#include "services/instance/StartDelay.h"

#include <QEventLoop>
#include <QTimer>

namespace sv {

bool IsDelayedStart(const QStringList& arguments)
{
    return arguments.value(0) == QStringLiteral("-delay");
}

int StartDelaySeconds(const QStringList& arguments)
{
    if (!IsDelayedStart(arguments))
        return 0;
    bool ok = false;
    const int seconds = arguments.value(1).toInt(&ok);
    return ok && seconds > 0 && seconds <= kMaxStartDelaySeconds ? seconds : 0;
}

void WaitStartDelay(int seconds)
{
    if (seconds <= 0)
        return;
    // The end of the session reaches the program as SIGTERM or SIGHUP, whose default action ends it here,
    // before any window exists; the lock it leaves is taken over by the next start.
    QEventLoop loop;
    // Monotonic: a change of the clock neither shortens nor stretches the wait.
    QTimer::singleShot(std::chrono::seconds(seconds), Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace sv
