/*
 * Decides at start-up where the program keeps its data and which databases folder it proposes.
 * Both depend on whether the installation is portable: then the program folder serves for both,
 * otherwise folders of the user do. The two Init functions each determine the portable state
 * themselves, so neither needs the other to run first.
 */
#include "services/folders/DataFolder.h"

#include "platform/Volumes.h"
#include "services/folders/Paths.h"
#include "services/folders/ProgramFolder.h"
#include "services/folders/UserFolders.h"

#include <QDir>
#include <QFileInfo>

namespace sv {

QString DataFolder;
bool PortableMode = false;
QString DefaultDatabaseFolder;
const QString SettingsFileName = QStringLiteral("sentrova.cfg");

namespace {

QString ProgramFolderWithoutDelimiter()
{
    // ProgramFolder ends with a '/', so exactly that one character goes.
    QString folder = ProgramFolder();
    folder.chop(1);
    return folder;
}

} // namespace

bool IsPortableInstallation()
{
    return Volumes().IsRemovable(ProgramFolder()) || QFileInfo::exists(ProgramFolder() + kPortableMarker);
}

QString UserDataFolder()
{
    const QString company = GetCompanyDataFolder();
    return company.isEmpty() ? QString() : company + QStringLiteral("Sentrova Vault 19");
}

QString DefaultDatabaseFolderText()
{
    const QString documents = GetMyDocumentsFolder();
    if (documents.isEmpty())
        return QStringLiteral("~/Documents/Sentrova Vault");
    return WithHomeAsTilde(documents + QStringLiteral("Sentrova Vault"));
}

void InitDataFolder()
{
    // The program folder also stays in force, with PortableMode still false, when the user has no
    // configuration folder.
    DataFolder = ProgramFolderWithoutDelimiter();
    if (IsPortableInstallation()) {
        PortableMode = true;
        return;
    }
    const QString folder = UserDataFolder();
    if (folder.isEmpty())
        return;
    DataFolder = folder;
    // Not reported here: later writes into the folder fail with their own messages.
    EnsurePrivateFolder(folder);
}

void InitDefaultDatabaseFolder()
{
    PortableMode = IsPortableInstallation();
    DefaultDatabaseFolder = PortableMode ? ProgramFolderWithoutDelimiter() : DefaultDatabaseFolderText();
}

} // namespace sv
