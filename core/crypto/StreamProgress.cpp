/*
 * Hands progress to an optional callback; abort starts false, so a callback that ignores it
 * continues.
 */
#include "core/crypto/StreamProgress.h"

#include "core/common/Exceptions.h"

namespace sv {

void ReportProgress(const TStreamProgressEvent& progress, qint64 position, qint64 total)
{
    if (!progress)
        return;
    bool abort = false;
    progress(position, total, abort);
    if (abort)
        throw EAbort();
}

} // namespace sv
