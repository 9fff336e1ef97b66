#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace sv::test {

// Runs act on the next modal dialog of that class once it is open (waiting up to five seconds for it),
// then lets the event loop go on. Call it before the code that opens the dialog.
template <class TDialog>
void WhenDialogOpens(std::function<void(TDialog&)> act)
{
    QTimer::singleShot(0, [act = std::move(act)] {
        const QDeadlineTimer deadline(5000);
        TDialog* dialog = nullptr;
        while (!dialog && !deadline.hasExpired()) {
            QApplication::processEvents();
            dialog = dynamic_cast<TDialog*>(QApplication::activeModalWidget());
        }
        ASSERT_NE(dialog, nullptr) << "the dialog did not open";
        act(*dialog);
    });
}

} // namespace sv::test
