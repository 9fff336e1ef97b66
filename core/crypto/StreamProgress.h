#pragma once

#include <QtGlobal>

#include <functional>

namespace sv {

// Called with the bytes done so far and the total; setting abort ends the operation with EAbort.
using TStreamProgressEvent = std::function<void(qint64 position, qint64 total, bool& abort)>;

// Calls an assigned callback and raises the silent abort when it asks to stop.
void ReportProgress(const TStreamProgressEvent& progress, qint64 position, qint64 total);

} // namespace sv
