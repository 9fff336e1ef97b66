#pragma once

#include "core/files/CurFile.h"
#include "core/model/PassFile.h"
#include "databases/SignInAttempt.h"
#include "ui/base/DialogTemplate.h"

#include <QString>

#include <functional>
#include <memory>

class QTimer;

namespace Ui {
class TfrmPasswordFilePrompt;
}

namespace sv {

inline const QString kPromptBlocked =
    QStringLiteral("To prevent Brute-Force attacks the dialog box is disabled for %d sec.");

// Opens another database file of the program outside a tab (the import reads it): the sign-in of the
// sign-in frame with its failed-login block, in a dialog with the file's details. Only a wrong password
// or key file is counted (under the local file name) and blocked; every other failure shows its message.
class TfrmPasswordFilePrompt : public TfrmDialogTemplate
{
public:
    explicit TfrmPasswordFilePrompt(QWidget* owner = nullptr);
    ~TfrmPasswordFilePrompt() override;

    std::unique_ptr<Ui::TfrmPasswordFilePrompt> ui;
    QTimer* tmrBlock;

    QString FFileName;
    TFileType FFileType = ftUnknown;
    TCurFile FFileInfo;
    int err = 0;
    QString PassHint;
    int BlockSeconds = 0;
    std::unique_ptr<TPassFile> Result;

    // The own unlock of identity-provider and passkey databases; tests put in a fake client.
    std::function<TKey256(TAuthenticationType)> UnlockKey;

    // Takes the caller's record, reads the header and fills the dialog; raises what makes the file unusable.
    void Prepare(const TCurFile& file);
    // The attempt of OK: true with the database in Result.
    bool TryOpenDatabase();
    void tmrBlockTimer();
    void cbAuthenticationTypeChange(bool bySender);
    void ArrangePanels();
    void lblCommentsClick();
    void sbHintClick();
    bool IsBlocked() const;

    void done(int result) override;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void FormShow();
    void FocusInput();
    void FailedAttempt();
    std::unique_ptr<TSignInAttempt> m_attempt;
    TSignInFailure m_lastFailure = TSignInFailure::None;
    QString m_lastMessage;
    bool m_keyboardShown = false;
};

// Shows the prompt for the record (at least DisplayFileName and LocalFileName filled); the database when it
// was opened, with the record completed (authentication type and key), else nothing. Errors are shown.
std::unique_ptr<TPassFile> ExecutePasswordFilePrompt(TCurFile& file);

} // namespace sv
