#pragma once

#include "services/globals/WindowMessages.h"
#include "view/ViewChangeQueue.h"

#include <QEvent>
#include <QObject>

#include <vector>

namespace sv::test {

// Stand-ins among the messages for the view's queued changes, which are calls rather than messages.
inline constexpr int kQueuedItemsAdded = -1;
inline constexpr int kQueuedItemUpdated = -2;

// Collects the private messages that reach the object it watches, posted or sent, in their order.
class MessageRecorder : public QObject
{
public:
    std::vector<int> Messages;

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (const int message = MessageOf(event))
            Messages.push_back(message);
        return false;
    }

    // Also records each change queued on the view, in its place among the messages.
    void Watch(TViewChangeQueue& queue)
    {
        connect(&queue, &TViewChangeQueue::ItemsAdded, this, [this] { Messages.push_back(kQueuedItemsAdded); });
        connect(&queue, &TViewChangeQueue::ItemUpdated, this, [this] { Messages.push_back(kQueuedItemUpdated); });
    }
};

} // namespace sv::test
