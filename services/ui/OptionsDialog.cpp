#include "services/ui/OptionsDialog.h"

#include "platform/Slot.h"

#include "services/neighbours/FeatureNotAvailable.h"

namespace sv {
namespace {

class TUnavailableOptionsDialog : public IOptionsDialog
{
public:
    bool Execute(QWidget*, int) override
    {
        ShowFeatureNotAvailable();
        return false;
    }
};

// Being a function-local static, the slot is built on first use.
TSlot<IOptionsDialog>& OptionsDialog()
{
    static TSlot<IOptionsDialog> dialog{std::in_place_type<TUnavailableOptionsDialog>};
    return dialog;
}

} // namespace

bool ShowOptionsDialog(QWidget* owner, int page)
{
    return OptionsDialog().Get().Execute(owner, page);
}

std::unique_ptr<IOptionsDialog> SetOptionsDialog(std::unique_ptr<IOptionsDialog> dialog)
{
    return OptionsDialog().Set(std::move(dialog));
}

} // namespace sv
