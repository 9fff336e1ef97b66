/*
 * Lets the user set a second password or replace the current one. ExecuteChangeSecondPassword runs
 * the dialog with the current hash and fetches the new password after OK. On the way out done()
 * calls CheckInput, which proves the current password against the hash and then compares the two
 * new entries. Storing the result is left to the caller.
 */
#include "databases/prompts/SecondPasswordDialog.h"

#include "core/crypto/KeyDerivation.h"
#include "databases/prompts/PromptParts.h"
#include "databases/prompts/PromptTexts.h"
#include "services/globals/MessageBoxes.h"
#include "services/globals/ModalState.h"

#include "ui_SecondPasswordDialog.h"

namespace sv {

TfrmSecondPassword::TfrmSecondPassword(const QString& currentHash, QWidget* parent)
    : QDialog(parent), FOldHash(currentHash), ui(std::make_unique<Ui::TfrmSecondPassword>())
{
    ui->setupUi(this);
    PreparePromptWindow(*this);
    ShowAsPromptHeading(ui->lblHeading);
    ShowPromptPicture(ui->imgWarning, kWarningPicture);
    for (QLineEdit* box : {ui->edbOldPassword, ui->edbNewPassword, ui->edbRetypeNew})
        AddPasswordEye(box);
    // An empty hash means that no second password is set yet: the old box is disabled and the new
    // one takes the first focus.
    const bool hasCurrent = !FOldHash.isEmpty();
    ui->lblOldPassword->setEnabled(hasCurrent);
    ui->edbOldPassword->setEnabled(hasCurrent);
    QLineEdit* first = hasCurrent ? ui->edbOldPassword : ui->edbNewPassword;
    m_keyboard = new TVirtualKeyboardLink(this, ui->lblVKbd, first);
    connect(ui->btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    first->setFocus();
    adjustSize();
}

TfrmSecondPassword::~TfrmSecondPassword() = default;

void TfrmSecondPassword::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    (ui->edbOldPassword->isEnabled() ? ui->edbOldPassword : ui->edbNewPassword)->setFocus();
    // A keyboard left open by the window below would go on typing there, so it is moved to this
    // dialog's first box.
    m_keyboard->TakeOverKeyboard();
}

// Checks in the order of the boxes and stops at the first failure, so one message appears at a
// time.
bool TfrmSecondPassword::CheckInput()
{
    const auto refuse = [](QLineEdit* box, const QString& text) {
        MessageBoxes().ShowMessage(mtWarning, QString(), text);
        box->setFocus();
        return false;
    };
    if (!FOldHash.isEmpty()) {
        const TWipingString current(ui->edbOldPassword->text().trimmed());
        if (current.IsEmpty())
            return refuse(ui->edbOldPassword, kEnterCurrentPassword);
        // The same derivation that made the stored hash.
        if (HashSecondPassword(current).Hash.compare(FOldHash, Qt::CaseInsensitive) != 0)
            return refuse(ui->edbOldPassword, kInvalidSecondPassword);
    }
    // Tests the trimmed text, so a password made of blanks alone is refused.
    if (NewPassword().IsEmpty())
        return refuse(ui->edbNewPassword, kEnterNewPassword);
    // As typed: blanks that the stored password loses must still have been typed the same twice.
    if (ui->edbNewPassword->text() != ui->edbRetypeNew->text())
        return refuse(ui->edbNewPassword, kNewPasswordsDiffer);
    return true;
}

void TfrmSecondPassword::done(int result)
{
    // Cancel skips the checks and closes at once.
    if (result == QDialog::Accepted && !CheckInput())
        return;
    QDialog::done(result);
}

TWipingString TfrmSecondPassword::NewPassword() const
{
    return TWipingString(ui->edbNewPassword->text().trimmed());
}

// After Cancel newPassword keeps the value it came with.
bool ExecuteChangeSecondPassword(const QString& currentHash, TWipingString& newPassword)
{
    const TModalStateGuard modal;
    TfrmSecondPassword dialog(currentHash);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    newPassword = dialog.NewPassword();
    return true;
}

} // namespace sv
