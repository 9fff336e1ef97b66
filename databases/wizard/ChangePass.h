#pragma once

#include "core/files/CurFile.h"
#include "databases/core/saving/ChangeProtection.h"
#include "ui/base/DialogTemplate.h"

#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class TfrmChangePass;
}

namespace sv {

class TKeyDerivationRows;
class TPassFile;
class TVirtualKeyboardLink;

// "Change Database Protection": the current credentials (card 0), the new protection (card 1), the key
// derivation and cipher (card 2, the wizard's rows) and the description and hint (card 3). Finish fills
// the change; the caller commits it. The derivations run on a worker while the dialog shows that it is
// busy and takes no input.
class TfrmChangePass : public TfrmDialogTemplate
{
public:
    explicit TfrmChangePass(QWidget* owner = nullptr);
    ~TfrmChangePass() override;

    std::unique_ptr<Ui::TfrmChangePass> ui;
    TKeyDerivationRows* Security;

    TPassFile* FWorkingFile = nullptr; // not owned
    TCurFile FCurFile;
    TCurFile FNewFile;
    TProtectionChange Change;

    // The password key of a record; runs on a worker. Tests put in a slow or counting one.
    std::function<TKey256(const TCurFile&, const QString&, const std::optional<TKey256>&)> KeyDerivation;
    // The own unlock of identity-provider and passkey databases (types 4 to 6).
    std::function<TKey256(TAuthenticationType)> UnlockKey;

    void InitChangeProtection(TPassFile& database, const TCurFile& curFile);
    int Card() const;
    void SetCard(int card);
    // The number of cards to advance (0 after showing why not).
    int GoForward();
    int GoBack();
    void btnNextClick();
    void btnBackClick();
    void cbAuthenticationTypeChange();
    // The wizard's timing test of the chosen derivation.
    void btnBenchmarkClick();
    void UpdateActions();
    bool IsBusy() const noexcept { return m_busy; }

private:
    bool CheckCurrentProtection();
    bool CheckNewProtection();
    bool StoreSecuritySettings();
    bool Finish();
    std::optional<TKey256> ReadNamedKeyFile(const QString& stored, bool current);
    void UpdateQualityDisplay();
    void RunBusy(const std::function<void()>& work);
    TVirtualKeyboardLink* m_keyboard;
    bool m_busy = false;
    std::optional<TKey256> m_newKeyFileKey;
};

// The dialog behind ExecuteChangeProtection; installed by the program.
void InstallChangeProtectionDialog();

} // namespace sv
