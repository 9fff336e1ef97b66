/*
 * Holds the one slot through which shared code reaches the message boxes; it starts out with a
 * silent implementation.
 */
#include "services/globals/MessageBoxes.h"

#include "platform/Slot.h"

namespace sv {
namespace {

// Overrides only ShowMessage; a question falls to the base class, which answers No and leaves
// *checked untouched.
class TNoMessageBoxes : public IMessageBoxes
{
public:
    void ShowMessage(TMsgDlgType, const QString&, const QString&) override {}
};

TSlot<IMessageBoxes>& InstalledMessageBoxes()
{
    static TSlot<IMessageBoxes> boxes{std::in_place_type<TNoMessageBoxes>};
    return boxes;
}

} // namespace

IMessageBoxes& MessageBoxes()
{
    return InstalledMessageBoxes().Get();
}

std::unique_ptr<IMessageBoxes> SetMessageBoxes(std::unique_ptr<IMessageBoxes> boxes)
{
    return InstalledMessageBoxes().Set(std::move(boxes));
}

} // namespace sv
