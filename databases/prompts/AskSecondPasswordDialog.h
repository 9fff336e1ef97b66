#pragma once

#include "services/neighbours/SignInPrompts.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

namespace Ui {
class TfrmAskSecondPassword;
}

namespace sv {

class TInfo2Item;
class TPassFile;
class TVirtualKeyboardLink;

// Asks for the second password of an entry or a database. OK closes only with the right password, whose
// key then joins the map of unlocked keys for the rest of the run.
class TfrmAskSecondPassword : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmAskSecondPassword(QWidget* parent = nullptr);
    ~TfrmAskSecondPassword() override;

    void SetDescription(const QString& text);
    void done(int result) override;

    TInfo2Item* FItem = nullptr;
    TPassFile* FFile = nullptr;

private:
    bool CheckPassword();

    std::unique_ptr<Ui::TfrmAskSecondPassword> ui;
    TVirtualKeyboardLink* m_keyboard;
};

// The prompts that the policy checks ask through, installed by the program at start.
class TSecondPasswordPrompts : public ISignInPrompts
{
public:
    // The display name of the active database view, or nothing without one.
    using TActiveViewName = std::function<QString()>;
    explicit TSecondPasswordPrompts(TActiveViewName activeViewName = {});

    bool AskSecondPasswordForFile(TPassFile& database) override;
    // A link asks through its master entry, and that one through its own.
    bool AskSecondPasswordForItem(TInfo2Item& entry) override;

private:
    TActiveViewName m_activeViewName;
};

// Registers these prompts for the policy checks, in the program's start-up.
void InstallSecondPasswordPrompts(TSecondPasswordPrompts::TActiveViewName activeViewName);

} // namespace sv
