#pragma once

#include "services/globals/WindowMessages.h"

#include <QEvent>
#include <QObject>

#include <vector>

namespace sv::test {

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
};

} // namespace sv::test
