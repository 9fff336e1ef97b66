#pragma once

#include "tools/widgets/KeyboardServices.h"

namespace sv {

// Key events sent directly to our own widgets, handled as the widget's own typing.
class TWidgetKeySender : public IKeySender
{
public:
    void SendText(QWidget* edit, const QString& text) override;
    void SendKey(QWidget* form, std::uint16_t virtualKey) override;
};

} // namespace sv
