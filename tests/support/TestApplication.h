#pragma once

#include <QCoreApplication>

namespace sv::test {

// One application object per test program, made on first use and kept until the program ends, so
// that tests may post events and run the event loop in any order.
void EnsureCoreApplication();
// The widgets application; set QT_QPA_PLATFORM=offscreen first unless a display is wanted.
void EnsureWidgetsApplication();

namespace detail {
int& ArgumentCount();
char** Arguments();
void KeepQtSettingsInOneFolder();
} // namespace detail

template <typename Application>
void EnsureApplicationOf()
{
    if (QCoreApplication::instance() == nullptr) {
        detail::KeepQtSettingsInOneFolder();
        new Application(detail::ArgumentCount(), detail::Arguments());
    }
}

} // namespace sv::test
