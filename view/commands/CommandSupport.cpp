#include "CommandSupport.h"

#include "view/MainView.h"

#include "common/Exceptions.h"
#include "datamodule/DmStorage.h"
#include "model/Info2Items.h"
#include "model/PassFile.h"
#include "model/UnlockedKeys.h"
#include "neighbours/SignInPrompts.h"

namespace sv {

TdmStorage& Module()
{
    TdmStorage* module = dmStorage();
    if (module == nullptr)
        throw ESVException(QStringLiteral("The program's data module is missing."));
    return *module;
}

QString ProtectingHash(const TInfo2Items& target, const TPassFile& database)
{
    return target.Owner() != nullptr ? target.Owner()->Hash : database.Hash;
}

bool UnlockCollectionKey(TInfo2Items& target, TPassFile& database, bool silent)
{
    const QString hash = ProtectingHash(target, database);
    if (hash.isEmpty() || UnlockedKeys().Contains(hash))
        return true;
    if (silent)
        return false;
    const bool unlocked =
        target.Owner() != nullptr ? AskSecondPasswordForItem(*target.Owner()) : AskSecondPasswordForFile(database);
    return unlocked && UnlockedKeys().Contains(hash);
}

void ApplyRecycleBinSettings(TMainView& view)
{
    if (!view.WorkingFile)
        return;
    TPassFile& database = *view.WorkingFile;
    TInfo2Items& bin = database.TrashCan();
    // The database's own trimming frees items without their documents, which would stay in the container.
    while (bin.Count() > 0 && bin.Count() > database.RecycleKeepNumber) {
        view.DeleteInfoItem(bin[0]);
        database.Modified = true;
    }
    database.ApplyRecycleBinSettings();
}

} // namespace sv
