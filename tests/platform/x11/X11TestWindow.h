#pragma once

#include "platform/x11/X11Display.h"
#include "tests/support/WaitUntil.h"

#include <QString>

#include <sys/types.h>

namespace sv::x11::test {

using sv::test::WaitUntil;

// A plain top-level window of the test's own, managed by the window manager once it is mapped.
class TX11TestWindow
{
public:
    TX11TestWindow(const TX11Display& display, const QString& title, pid_t processId);
    TX11TestWindow(const TX11TestWindow&) = delete;
    TX11TestWindow& operator=(const TX11TestWindow&) = delete;
    ~TX11TestWindow();

    TX11Window Id() const noexcept { return m_window; }
    // Waits until the window manager lists the window.
    bool WaitUntilManaged() const;

private:
    const TX11Display& m_display;
    TX11Window m_window = 0;
};

} // namespace sv::x11::test
