#pragma once

#include <QString>

#include <atomic>
#include <functional>

class QWidget;

namespace sv {

// Runs work on a worker thread while the progress window shows caption with a running bar and the
// user-interface thread keeps handling events; the widgets given are disabled meanwhile and enabled
// again in every case. The progress window's Cancel sets the flag the work reads. False when the work
// stopped for the cancel (it raised EAbort then); any other exception of the work is raised here.
bool RunDocumentWork(const QString& caption, std::initializer_list<QWidget*> disabled,
                     const std::function<void(const std::atomic<bool>& cancel)>& work);

// Runs on the user-interface thread once the progress window shows and before the work starts, for tests
// that press Cancel.
std::function<void()>& DocumentWorkStarting();

} // namespace sv
