#include "exchange/ExchangeDialogs.h"

#include "exchange/import/ImportWizard.h"
#include "view/exchange/ExchangeDialogs.h"

#include <memory>

namespace sv {
namespace {

// Export and printing keep the stand-ins until their dialogs come.
class TExchangeDialogs : public IExchangeDialogs
{
public:
    bool RunImportWizard(IEntryEditorView& view, TInfo2Items*& target) override
    {
        return sv::RunImportWizard(view, target);
    }
};

} // namespace

void InstallExchangeDialogs()
{
    SetExchangeDialogs(std::make_unique<TExchangeDialogs>());
}

} // namespace sv
