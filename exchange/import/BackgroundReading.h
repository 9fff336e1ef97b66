#pragma once

#include <QString>

#include <atomic>
#include <functional>
#include <thread>

class QWidget;

namespace sv {

class TInfo2Items;

// Runs a reader in a thread of its own while the progress window shows a marquee bar and Cancel, so the
// window stays drawn and the user can stop a long reading. The reader fills a collection attached to
// nothing of a database and never touches anything the user-interface thread uses.
class TBackgroundReading
{
public:
    // The reader ends with the silent abort's text once cancel is set.
    using TWork = std::function<QString(TInfo2Items& into, const std::atomic_bool& cancel)>;

    explicit TBackgroundReading(QWidget* owner) : m_owner(owner) {}
    TBackgroundReading(const TBackgroundReading&) = delete;
    TBackgroundReading& operator=(const TBackgroundReading&) = delete;
    ~TBackgroundReading();

    // The reader's result text once it has ended; what escaped it is raised here, on this thread.
    QString Run(const TWork& work, TInfo2Items& into);
    bool Running() const noexcept { return m_thread.joinable(); }
    // Ends a running reading as Cancel does and waits for its thread; nothing when none runs.
    void CancelAndWait();

private:
    // Also wakes a reader that waits on the flag.
    void Cancel();

    QWidget* m_owner;
    std::atomic_bool m_cancel = false;
    std::thread m_thread;
};

} // namespace sv
