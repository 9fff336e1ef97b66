#pragma once

#include <QEvent>
#include <QObject>

namespace sv::test {

// Counts every key press that reaches any widget of this program, once installed on the application.
class KeyCounter : public QObject
{
public:
    int Presses = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && watched->isWidgetType())
            ++Presses;
        return false;
    }
};

} // namespace sv::test
