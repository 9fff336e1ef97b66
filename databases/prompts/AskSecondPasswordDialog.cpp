/*
 * Puts the second password question for an entry or a database to the user and lets the dialog
 * close with OK only on a right answer. TSecondPasswordPrompts decides whether to ask at all,
 * hands the dialog its entry or database through the public pointers, and runs it under a modal
 * guard. OK and Cancel both end in done(), where the input is checked.
 * InstallSecondPasswordPrompts must run before the policy checks can reach these prompts.
 */
#include "databases/prompts/AskSecondPasswordDialog.h"

#include "core/model/Info2Item.h"
#include "core/model/PassFile.h"
#include "core/model/UnlockedKeys.h"
#include "databases/prompts/PromptParts.h"
#include "databases/prompts/PromptTexts.h"
#include "services/globals/MessageBoxes.h"
#include "services/globals/ModalState.h"

#include "ui_AskSecondPasswordDialog.h"

#include <QSet>

namespace sv {
namespace {

// The entry whose second password guards this one: a link's master, followed as long as it is a link.
// A chain that comes back to itself ends where it would repeat.
TInfo2Item& GuardingEntry(TInfo2Item& entry)
{
    TInfo2Item* target = &entry;
    // The start is in the set from the beginning. If A links to B and B back to A, the walk goes
    // from A to B, meets A again and ends at B.
    QSet<const TInfo2Item*> seen{target};
    while (target->IsLink) {
        TInfo2Item* master = target->GetMasterItem();
        // A link whose master cannot be found guards itself.
        if (!master || seen.contains(master))
            break;
        seen.insert(master);
        target = master;
    }
    return *target;
}

bool RunPrompt(TfrmAskSecondPassword& dialog)
{
    // Must live until exec() has returned, so it is a named local and not a temporary.
    const TModalStateGuard modal;
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

TfrmAskSecondPassword::TfrmAskSecondPassword(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmAskSecondPassword>())
{
    ui->setupUi(this);
    PreparePromptWindow(*this);
    ShowAsPromptHeading(ui->lblHeading);
    ui->lblDescription->hide();
    ShowPromptPicture(ui->imgWarning, kWarningPicture);
    AddPasswordEye(ui->edbPassword);
    m_keyboard = new TVirtualKeyboardLink(this, ui->lblVKbd, ui->edbPassword);
    connect(ui->btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    ui->edbPassword->setFocus();
    adjustSize();
}

TfrmAskSecondPassword::~TfrmAskSecondPassword() = default;

void TfrmAskSecondPassword::SetDescription(const QString& text)
{
    ui->lblDescription->setText(text);
    ui->lblDescription->setVisible(!text.isEmpty());
    adjustSize();
}

// The entry goes first when both pointers are set. The prompts below set exactly one of them
// before the dialog runs.
bool TfrmAskSecondPassword::CheckPassword()
{
    const QString password = ui->edbPassword->text();
    if (FItem)
        return FItem->CheckSecondKey(password);
    if (FFile)
        return FFile->CheckSecondKey(password);
    return true;
}

// accept() arrives here too, so a refused password returns before QDialog::done and the dialog
// stays open, with the text selected for retyping.
void TfrmAskSecondPassword::done(int result)
{
    if (result == QDialog::Accepted && !CheckPassword()) {
        MessageBoxes().ShowMessage(mtWarning, QString(), kInvalidSecondPassword);
        ui->edbPassword->setFocus();
        ui->edbPassword->selectAll();
        return;
    }
    QDialog::done(result);
}

TSecondPasswordPrompts::TSecondPasswordPrompts(TActiveViewName activeViewName)
    : m_activeViewName(std::move(activeViewName))
{
}

bool TSecondPasswordPrompts::AskSecondPasswordForFile(TPassFile& database)
{
    if (!NeedsSecondPasswordForFile(database))
        return true;
    TfrmAskSecondPassword dialog;
    dialog.FFile = &database;
    if (m_activeViewName)
        dialog.SetDescription(m_activeViewName());
    return RunPrompt(dialog);
}

bool TSecondPasswordPrompts::AskSecondPasswordForItem(TInfo2Item& entry)
{
    // From here on the guarding entry counts, not the link: its hash, its key and its ID in the
    // description.
    TInfo2Item& target = GuardingEntry(entry);
    // An entry whose values are enciphered with a key of no stored hash asks too.
    if ((target.Hash.isEmpty() && !target.SecondEye) || UnlockedKeys().Contains(target.Hash))
        return true;
    TfrmAskSecondPassword dialog;
    dialog.FItem = &target;
    dialog.SetDescription(target.ID);
    return RunPrompt(dialog);
}

void InstallSecondPasswordPrompts(TSecondPasswordPrompts::TActiveViewName activeViewName)
{
    SetSignInPrompts(std::make_unique<TSecondPasswordPrompts>(std::move(activeViewName)));
}

} // namespace sv
