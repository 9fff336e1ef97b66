#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace sv::test {

namespace detail {

template <typename Dialog>
void ActAndClose(Dialog& dialog, const std::function<void(Dialog&)>& act)
{
    const QPointer<Dialog> open(&dialog);
    act(dialog);
    // A failed step must not leave the test waiting for a dialog that nobody closes.
    if (open && open->isVisible()) {
        ADD_FAILURE() << "the dialog stayed open";
        open->reject();
    }
}

} // namespace detail

// Acts on the next modal dialog of type Dialog once it is open: the caller then runs the code that opens
// it. Fails the test when none opens within five seconds.
template <typename Dialog>
void WhenModalOpens(std::function<void(Dialog&)> act)
{
    QTimer::singleShot(0, [act = std::move(act)] {
        const QDeadlineTimer deadline(5000);
        Dialog* dialog = nullptr;
        while (!dialog && !deadline.hasExpired()) {
            QApplication::processEvents();
            dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
        }
        ASSERT_NE(dialog, nullptr) << "no dialog opened";
        detail::ActAndClose(*dialog, act);
    });
}

// As WhenModalOpens, for a dialog that opens only once the dialog in front has closed, armed from that
// dialog's own code: the wait polls from whichever event loop runs instead of spinning one of its own, so
// the dialog in front can return first.
template <typename Dialog>
void WhenModalOpensNext(std::function<void(Dialog&)> act)
{
    auto* poll = new QTimer(QCoreApplication::instance());
    const QDeadlineTimer deadline(5000);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, deadline, act = std::move(act)] {
        auto* dialog = dynamic_cast<Dialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            if (deadline.hasExpired()) {
                poll->deleteLater();
                poll->stop();
                ADD_FAILURE() << "no dialog opened";
            }
            return;
        }
        poll->stop();
        poll->deleteLater();
        detail::ActAndClose(*dialog, act);
    });
    poll->start(0);
}

// While it lives, every modal dialog that opens is rejected and counted: for the paths that must not ask.
class TModalDialogCounter
{
public:
    TModalDialogCounter()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                ++m_opened;
                QMetaObject::invokeMethod(dialog, "reject");
            }
        });
        m_timer.start(0);
    }
    TModalDialogCounter(const TModalDialogCounter&) = delete;
    TModalDialogCounter& operator=(const TModalDialogCounter&) = delete;

    int Opened() const noexcept { return m_opened; }

private:
    QTimer m_timer;
    int m_opened = 0;
};

// A child of the dialog by its object name; fails the test when it has none of that type.
template <typename Child>
Child* ChildNamed(QWidget& dialog, const char* name)
{
    auto* child = dialog.findChild<Child*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

} // namespace sv::test
