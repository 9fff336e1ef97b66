#include "services/globals/MessageBoxes.h"

namespace sv {
namespace {

class TNoMessageBoxes : public IMessageBoxes
{
public:
    void ShowMessage(TMsgDlgType, const QString&, const QString&) override {}
};

std::unique_ptr<IMessageBoxes>& Installed()
{
    static std::unique_ptr<IMessageBoxes> boxes = std::make_unique<TNoMessageBoxes>();
    return boxes;
}

} // namespace

IMessageBoxes& MessageBoxes()
{
    return *Installed();
}

std::unique_ptr<IMessageBoxes> SetMessageBoxes(std::unique_ptr<IMessageBoxes> boxes)
{
    std::unique_ptr<IMessageBoxes> previous = std::move(Installed());
    Installed() = boxes ? std::move(boxes) : std::make_unique<TNoMessageBoxes>();
    return previous;
}

} // namespace sv
