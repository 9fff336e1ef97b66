#pragma once

#include "core/common/WipingString.h"
#include "core/container/Container.h"
#include "core/files/CurFile.h"
#include "services/policy/PolicyContainer.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace sv {

class TPassFile;

// What a new protection gives an open database: the record with the new key, authentication type,
// cipher and key derivation (the file names and the salt of the current one), the description and hint,
// and the password that goes into the master-password history (empty for a key file alone).
struct TProtectionChange
{
    TCurFile NewFile;
    QString Comments;
    QString Hint;
    TWipingString NewPassword;
    int HistoryLimit = 0;
};

// The database's master-password history as the local policy reads it.
class TDatabasePasswordHistory : public IMasterPasswordHistory
{
public:
    explicit TDatabasePasswordHistory(const TPassFile& database) : m_database(database) {}
    bool ContainsPassword(QStringView password) const override;
    std::optional<TDateTime> LastChange() const override;

private:
    const TPassFile& m_database;
};

// The steps of the commit, in order; tests stop the commit after any of them.
enum class TProtectionStep {
    DocumentsReencrypted, // the container's documents are in the temporary file under the new key
    DatabaseWritten,      // the database member (or the plain file) is written with the new key
    Verified,             // the temporary file opened with the new key
    Replaced,             // it has replaced the database file
};
using TProtectionStepHook = std::function<void(TProtectionStep)>;
// Returns the hook replaced; an empty one removes it.
TProtectionStepHook SetProtectionStepHook(TProtectionStepHook hook);

// Writes the open database under the new protection into a unique temporary file beside its local file
// (for a container: the documents re-keyed one by one, then the database member), makes it durable,
// checks that it opens with the new key and only then renames it over the database file. Only after
// that rename do the record and the database take the new protection, description, hint and history
// entry; a cancel (step returning false, called on the worker before each document) or any failure
// leaves the file, the record and the database as they were. The work runs on a worker while the
// calling thread keeps handling events. False when cancelled; raises what failed. A failed upload after
// the rename keeps the new protection (the local file has it) and shows the save warning.
bool CommitNewProtection(TCurFile& curFile, TPassFile& database, const TProtectionChange& change,
                         const TReencryptStep& step = {});

// The dialog that asks for the new protection (the current credentials first), which lives above this
// library. True with the change filled in when the user finished it.
class IChangeProtectionDialog
{
public:
    virtual ~IChangeProtectionDialog() = default;
    virtual bool Execute(QWidget* owner, TPassFile& database, const TCurFile& curFile, TProtectionChange& change) = 0;
};

// Until the dialog is installed, it tells the user that the feature is not available yet and returns false.
bool ExecuteChangeProtection(QWidget* owner, TPassFile& database, const TCurFile& curFile, TProtectionChange& change);
// Installs a replacement (nullptr: the stand-in) and returns the one it replaces.
std::unique_ptr<IChangeProtectionDialog> SetChangeProtectionDialog(std::unique_ptr<IChangeProtectionDialog> dialog);

} // namespace sv
