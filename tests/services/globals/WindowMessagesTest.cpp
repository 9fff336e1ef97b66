/*
 * Tests Windows-style messages carried by Qt events. PostMessage queues a message for a receiver
 * until posted events are sent, while SendMessage calls the receiver at once and returns the
 * Result it leaves in the event. MessageRecorder is the receiver in these tests and notes what
 * arrives. The fixture makes sure that a core application exists before any test runs.
 */
#include "services/globals/WindowMessages.h"

#include "services/globals/MainWindowRef.h"

#include "tests/support/TestApplication.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace sv {
namespace {

class MessageRecorder : public QObject
{
public:
    struct Received
    {
        int message;
        std::uintptr_t wParam;
        std::uintptr_t lParam;
    };
    std::vector<Received> received;

    bool event(QEvent* event) override
    {
        const int message = MessageOf(event);
        // Zero marks an event that is no message, and such events go on to QObject. The cast below
        // relies on this check.
        if (message == 0)
            return QObject::event(event);
        auto* messageEvent = static_cast<TMessageEvent*>(event);
        received.push_back({message, messageEvent->WParam(), messageEvent->LParam()});
        // The answer is the first parameter plus one, so a handled message with 4 returns 5 and
        // cannot be confused with the 0 for a missing receiver.
        messageEvent->Result = static_cast<std::intptr_t>(messageEvent->WParam()) + 1;
        return true;
    }
};

class WindowMessages : public ::testing::Test
{
protected:
    void SetUp() override { test::EnsureCoreApplication(); }
};

TEST_F(WindowMessages, PostedMessagesArriveInOrderAfterTheCurrentEvent)
{
    MessageRecorder recorder;
    PostMessage(&recorder, WM_UPDATE_STATUS);
    PostMessage(&recorder, WM_LOCATE_START_ENTRY);
    PostMessage(&recorder, WM_AFTER_LOAD, 7, 9);
    EXPECT_TRUE(recorder.received.empty());

    // Delivers only the events queued for this recorder.
    QCoreApplication::sendPostedEvents(&recorder);
    ASSERT_EQ(recorder.received.size(), 3u);
    EXPECT_EQ(recorder.received[0].message, WM_UPDATE_STATUS);
    EXPECT_EQ(recorder.received[1].message, WM_LOCATE_START_ENTRY);
    EXPECT_EQ(recorder.received[2].message, WM_AFTER_LOAD);
    EXPECT_EQ(recorder.received[2].wParam, 7u);
    EXPECT_EQ(recorder.received[2].lParam, 9u);
}

TEST_F(WindowMessages, SentMessagesAreHandledAtOnceAndAnswer)
{
    MessageRecorder recorder;
    EXPECT_EQ(SendMessage(&recorder, WM_CLOSE_TAB, 4), 5);
    ASSERT_EQ(recorder.received.size(), 1u);
    EXPECT_EQ(SendMessage(nullptr, WM_CLOSE_TAB, 4), 0);
}

TEST_F(WindowMessages, MessagesPostedToADestroyedWindowAreDropped)
{
    auto recorder = std::make_unique<MessageRecorder>();
    PostMessage(recorder.get(), WM_ITEM_ACTIVATE, 1, 2);
    // Qt removes the events still queued for an object when it is destroyed, so the call below
    // finds nothing to deliver. The test passes if nothing touches the dead recorder.
    recorder.reset();
    QCoreApplication::sendPostedEvents();
    SUCCEED();
}

TEST_F(WindowMessages, OtherEventsAreNoMessages)
{
    QEvent plain(QEvent::User);
    EXPECT_EQ(MessageOf(&plain), 0);
    EXPECT_EQ(MessageOf(nullptr), 0);
    EXPECT_EQ(MessageEventType(WM_CLOSE_TAB), QEvent::User + 0x1713);
}

TEST_F(WindowMessages, TheMainWindowIsForgottenWhenItIsDestroyed)
{
    auto window = std::make_unique<MessageRecorder>();
    SetMainWindow(window.get());
    EXPECT_EQ(MainWindow(), window.get());
    window.reset();
    EXPECT_EQ(MainWindow(), nullptr);
    // MainWindow() is null by now, so this checks that posting without a receiver does no harm.
    PostMessage(MainWindow(), WM_CLOSE_TAB);
}

} // namespace
} // namespace sv
