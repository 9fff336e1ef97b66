#include "tools/PasswordToolDialogs.h"

#include "core/model/PassFile.h"
#include "entries/PasswordToolDialogs.h"
#include "services/neighbours/PasswordGenerators.h"
#include "tools/CompareDetails.h"
#include "tools/EasyDizGenerator.h"
#include "tools/ExtKeyGenerator.h"
#include "tools/OldPasswords.h"
#include "tools/PartialPassword.h"
#include "tools/RandPass.h"
#include "tools/SearchDuplicates.h"
#include "tools/SecurityCheck.h"

namespace sv {
namespace {

// The tools' dialogs that have landed; the rest keep the base class's answers.
class TToolDialogs : public IPasswordToolDialogs
{
public:
    void ShowCompareDetails(QWidget* owner, const TInfo2Item& first, const TInfo2Item& second,
                            const IEntryIconList& firstIcons, const IEntryIconList& secondIcons) override
    {
        sv::ShowCompareDetails(owner, first, second, firstIcons, secondIcons);
    }

    // The security check of the view's database.
    bool ShowSecurityCheck(QWidget* owner, IPasswordToolsView& view) override
    {
        return view.ToolsDatabase() != nullptr && RunSecurityCheck(owner, view);
    }

    // The partial password builder for the view's entry.
    bool ShowPartialPassword(QWidget* owner, IPasswordToolsView& view) override
    {
        (void)owner;
        TInfo2Item* entry = view.ToolsEntry();
        return entry != nullptr && sv::ShowPartialPassword(entry);
    }

    // The clean-up of the view's database, with the not-used filter ticked.
    bool ShowCleanUp(QWidget* owner, IPasswordToolsView& view) override
    {
        TPassFile* database = view.ToolsDatabase();
        return database != nullptr && ShowCleanUpPasswords(owner, *database, false, &view);
    }

    // The duplicate search over the view's database.
    bool ShowDuplicateSearch(QWidget* owner, IPasswordToolsView& view) override
    {
        TPassFile* database = view.ToolsDatabase();
        return database != nullptr && sv::ShowDuplicateSearch(owner, *database, &view);
    }
};

} // namespace

void InstallPasswordToolDialogs()
{
    SetPasswordGenerator(CreatePasswordGenerator());
    SetKeyFileGenerator(CreateKeyFileGenerator());
    SetPrimaryPasswordGenerator(CreatePrimaryPasswordGenerator());
    SetPasswordToolDialogs(std::make_unique<TToolDialogs>());
}

} // namespace sv
