/*
 * Connects the bar's tool buttons to their actions, and the actions to bar methods, named host
 * commands or named actions of the active database view. Enabled states, tool tips and button
 * texts are recomputed together from the selected entry and the working file, so the refresh has
 * to run after either of them changes. Commands that leave the bar hand control to the host. The
 * switch to normal mode frees the bar, so work that follows it must not go through the bar's
 * members.
 */
#include "mainwindow/topbar/TopBar.h"

#include "core/common/WipingString.h"
#include "core/model/Info2Item.h"
#include "core/model/PassFile.h"
#include "databases/items/ItemOperations.h"
#include "entries/PasswordToolDialogs.h"
#include "mainwindow/DatabaseView.h"
#include "mainwindow/topbar/TopBarHost.h"
#include "mainwindow/topbar/TopBarLayout.h"
#include "services/neighbours/PasswordGenerators.h"
#include "services/notify/Toast.h"
#include "services/options/ProgramOptions.h"
#include "ui/widgets/FormPlacement.h"
#include "ui_TopBar.h"

#include <QApplication>
#include <QMenu>
#include <QToolButton>

namespace sv {

namespace {

// The button's command and the command image it shows.
struct TButtonCommand
{
    // Object name of a QToolButton in the form. BindCommands uses the button it finds without a
    // null test, so a renamed button has to be renamed here too.
    const char* Button;
    // A pointer to a form member, not to an action, so the table can be constant and exist before
    // any form does. Null marks a button that gets no default action.
    QAction* Ui::TfrmTopBar::*Action;
    int Image;
};

const TButtonCommand kButtonCommands[] = {
    {"tbSearch", &Ui::TfrmTopBar::acSearch, 69},
    {"tbOptions", &Ui::TfrmTopBar::acOptions, 64},
    {"tbOpen", &Ui::TfrmTopBar::acOpenList, 2},
    {"tbSave", &Ui::TfrmTopBar::acSaveList, 3},
    {"tbNewPassword", &Ui::TfrmTopBar::acNewPassword, 10},
    {"tbModify", &Ui::TfrmTopBar::acModifyPassword, 11},
    {"tbUser", &Ui::TfrmTopBar::acUser, 4},
    {"tbPass", &Ui::TfrmTopBar::acPassword, 100},
    {"tbTAN", nullptr, 96},
    {"tbPartial", &Ui::TfrmTopBar::acPartialPassword, 53},
    {"tbCustomFields", nullptr, 62},
    {"tbInsertData", &Ui::TfrmTopBar::acInsertData, 105},
    {"tbSuggest", nullptr, 83},
    {"tbOpenURL", &Ui::TfrmTopBar::acOpenURL, 32},
    {"tbRandom", &Ui::TfrmTopBar::acRandom, 0},
    {"tbURL", &Ui::TfrmTopBar::acCopyURL, 20},
    {"tbAutocomlte", &Ui::TfrmTopBar::acAutocomplete, 30},
    {"tbRestore", &Ui::TfrmTopBar::acRestore, 31},
    {"tbLock", &Ui::TfrmTopBar::acLock, 1},
    {"tbMinimize", &Ui::TfrmTopBar::acMinimize, 33},
    {"tbClose", &Ui::TfrmTopBar::acClose, 8},
    {"tbFavorites", nullptr, 50},
    {"tbTOTP", &Ui::TfrmTopBar::acTOTP, 75},
    {"tbGlobalFields", nullptr, 37},
};

// The password tools' view of the bar's choice.
class TBarToolsView : public IPasswordToolsView
{
public:
    // Borrows both pointers and owns neither; they have to outlive the tool call the view is made
    // for.
    TBarToolsView(TPassFile* database, TInfo2Item* entry) : m_database(database), m_entry(entry) {}
    TPassFile* ToolsDatabase() const override { return m_database; }
    // The folder is the collection holding the entry, so without an entry there is no folder
    // either.
    TInfo2Items* ToolsFolder() const override { return m_entry ? m_entry->Collection() : nullptr; }
    TInfo2Item* ToolsEntry() const override { return m_entry; }
    // The bar opens no tool that lists or edits entries.
    IEntryEditorView* ToolsEditorView() const override { return nullptr; }
    const ICustomIcons* ToolsCustomIcons() const override { return nullptr; }
    bool ToolsEditEntry(QWidget*, TInfo2Item&) override { return false; }

private:
    TPassFile* m_database;
    TInfo2Item* m_entry;
};

// A missing view, an unknown action name and a disabled action all end the same way: nothing runs
// and nothing is reported.
void RunViewCommand(IDatabaseView* view, const char* name)
{
    if (QAction* action = view ? view->Action(QLatin1String(name)) : nullptr; action && action->isEnabled())
        action->trigger();
}

} // namespace

void TfrmTopBar::BindCommands()
{
    for (const TButtonCommand& row : kButtonCommands) {
        auto* button = findChild<QToolButton*>(QLatin1String(row.Button));
        button->setProperty("imageIndex", row.Image);
        // A default action passes its icon, tool tip and enabled state on to the button, so
        // UpdateButtons can work on the action. Rows without one need the button itself set, as it
        // does for tbTAN, tbSuggest, tbCustomFields and tbGlobalFields.
        if (row.Action)
            button->setDefaultAction(m_ui.get()->*row.Action);
    }
    // Qt does not support exceptions passing out of a slot, so handlers connected through this
    // wrapper have theirs caught here and shown by ShowFailure.
    const auto on = [this](QAction* action, auto handler) {
        connect(action, &QAction::triggered, this, [this, handler] {
            try {
                (this->*handler)();
            } catch (const std::exception& error) {
                ShowFailure(error);
            }
        });
    };
    connect(m_ui->acSearch, &QAction::triggered, this, [this] { m_host.RunCommand(QStringLiteral("acGlobalSearch")); });
    connect(m_ui->acOptions, &QAction::triggered, this, [this] { m_host.RunCommand(QStringLiteral("acOptions")); });
    connect(m_ui->acLock, &QAction::triggered, this, [this] { m_host.RunCommand(QStringLiteral("acLockAll")); });
    connect(m_ui->acNewPassword, &QAction::triggered, this, [this] { RunViewCommand(m_host.ActiveView(), "acAdd"); });
    connect(m_ui->acModifyPassword, &QAction::triggered, this, [this] {
        RunViewCommand(m_host.ActiveView(), "acModify");
        // The edit may have changed the entry's login, password or address, so the states are
        // computed again once the action has run.
        UpdateButtons();
    });
    connect(m_ui->acOpenURL, &QAction::triggered, this, [this] {
        if (m_selectedItem)
            OpenInfoItem(m_selectedItem);
    });
    on(m_ui->acSaveList, &TfrmTopBar::acSaveListExecute);
    on(m_ui->acOpenList, &TfrmTopBar::acOpenListExecute);
    on(m_ui->acRestore, &TfrmTopBar::acRestoreExecute);
    on(m_ui->acMinimize, &TfrmTopBar::acMinimizeExecute);
    on(m_ui->acClose, &TfrmTopBar::acCloseExecute);
    on(m_ui->acRandom, &TfrmTopBar::acRandomExecute);
    on(m_ui->acPartialPassword, &TfrmTopBar::acPartialPasswordExecute);
    connect(m_ui->acLargeIcons, &QAction::triggered, this, [this] { SetLargeIcons(true); });
    connect(m_ui->acSmallIcons, &QAction::triggered, this, [this] { SetLargeIcons(false); });
}

// Null means that no entry is chosen. Only the pointer is stored, so a new selection has to be set
// before the old entry is freed.
void TfrmTopBar::SetSelectedItem(TInfo2Item* item)
{
    m_selectedItem = item;
    UpdateButtons();
}

void TfrmTopBar::UpdateButtons()
{
    TInfo2Item* item = m_selectedItem;
    // Without an entry the class falls back to icPassword, which gives the plain "User name" and
    // "Password" tool tips below.
    const TInfoClass type = item ? item->InfoClass() : icPassword;
    const bool hasFields = item && item->GetFields().Count() > 0;
    m_ui->acPassword->setEnabled(item && item->HasPass());
    m_ui->acPartialPassword->setEnabled(m_ui->acPassword->isEnabled());
    m_ui->acUser->setEnabled(item && item->HasLogin());
    const bool hasURL = item && !item->GetURL().isEmpty();
    m_ui->acCopyURL->setEnabled(hasURL);
    m_ui->acOpenURL->setEnabled(hasURL);
    const bool remote = item && (type == icRDP || type == icPuTTy || type == icTeamViewer);
    IDatabaseView* view = m_host.ActiveView();
    QAction* openMenu = view && !remote ? view->Action(QStringLiteral("pmOpenURL")) : nullptr;
    // The menu belongs to the view's pmOpenURL action and is only borrowed. Null takes the
    // drop-down away, as happens for icRDP, icPuTTy and icTeamViewer entries or when no view is
    // active.
    m_ui->tbOpenURL->setMenu(openMenu ? openMenu->menu() : nullptr);
    m_ui->tbSuggest->setEnabled(m_workingFile && m_workingFile->Passwords().Count() > 0);
    m_ui->acAutocomplete->setEnabled(item && item->CanAutoComplete());
    m_ui->acModifyPassword->setEnabled(item != nullptr);
    m_ui->acLock->setEnabled(m_workingFile != nullptr);
    // One kind of content is enough: an entry with custom fields but neither login nor password
    // can still insert data.
    m_ui->acInsertData->setEnabled(item && (item->HasPass() || item->HasLogin() || hasFields));
    const bool card = type == icCreditCard;
    m_ui->acUser->setToolTip(card ? QStringLiteral("Card holder") : QStringLiteral("User name"));
    m_ui->acPassword->setToolTip(card ? QStringLiteral("Card number") : QStringLiteral("Password"));
    // These three classes keep the button disabled even when the entry has fields.
    m_ui->tbCustomFields->setEnabled(hasFields && type != icInformation && type != icEncryptedFile &&
                                     type != icPasskey);
    m_ui->tbGlobalFields->setEnabled(m_workingFile && m_workingFile->GlobalFields().Count() > 0);
    m_ui->tbTAN->setEnabled(item && item->TANs().Count() > 0);
    const int length = ProgramOptions.TopBarLengthTextButton;
    // Only a text-only button shows the value itself, cut to the configured length; with an icon
    // style the action's text is left alone.
    if (m_ui->tbUser->toolButtonStyle() == Qt::ToolButtonTextOnly)
        SetTextButtonText(
            *m_ui->acUser,
            FitButtonText(item && item->HasLogin() ? item->GetLogin() : QStringLiteral("<USER>"), length));
    // A passkey shows the placeholder even though HasPass may be true, because its password is a
    // private key and must not appear on the bar.
    if (m_ui->tbPass->toolButtonStyle() == Qt::ToolButtonTextOnly)
        SetTextButtonText(*m_ui->acPassword,
                          FitButtonText(item && item->HasPass() && type != icPasskey ? item->GetReadablePassword()
                                                                                     : QStringLiteral("<PASS>"),
                                        length));
    m_ui->acTOTP->setEnabled(item && !item->Secret.isEmpty());
}

void TfrmTopBar::acSaveListExecute()
{
    RunViewCommand(m_host.ActiveView(), "acSaveList");
}

void TfrmTopBar::acRestoreExecute()
{
    // Stopped before the call, since NormalMode frees the bar and no member may be touched after
    // it.
    m_refreshTimer.stop();
    m_host.NormalMode();
}

void TfrmTopBar::acOpenListExecute()
{
    m_refreshTimer.stop();
    // The host outlives the bar, but the member m_host does not. The local reference keeps the
    // second call from reading through a freed object.
    ITopBarHost& host = m_host;
    // Normal mode frees the bar.
    host.NormalMode();
    host.SelectHomeTab();
}

void TfrmTopBar::acMinimizeExecute()
{
    if (m_formStorageActive)
        SaveFormPlacement(*this, kTopBarSection, m_host.Settings());
    m_host.MinimizeApplication();
}

// Tries the ways out in order: automation clients, minimising instead of closing, then unsaved
// changes. The bar is hidden only once closing is decided, so a refused prompt leaves it on
// screen.
void TfrmTopBar::acCloseExecute()
{
    ITopBarHost& host = m_host;
    // With automation clients connected, the minimise option and the save step below are passed
    // over.
    if (host.AutomationClients() > 0) {
        hide();
        host.CloseMainWindow();
        return;
    }
    // A tag of -100 forces a real close despite CloseAsMinimize. An unset property converts to 0,
    // so the option applies by default.
    if (ProgramOptions.CloseAsMinimize && property("tag").toInt() != -100) {
        host.MinimizeApplication();
        return;
    }
    IDatabaseView* view = host.ActiveView();
    // Starts true so that an accepted prompt, which saves nothing here, still reaches
    // DiscardModified; only a failed automatic save turns it false.
    bool saved = true;
    if (view && view->Modified()) {
        if (ProgramOptions.AutoSave)
            saved = view->SaveChanges();
        else if (!view->CanContinueOnSave())
            return;
    }
    hide();
    // After a failed save the changes stay marked, so that the main window asks again.
    if (view && saved)
        view->DiscardModified();
    host.CloseMainWindow();
}

void TfrmTopBar::acRandomExecute()
{
    TWipingString password;
    // A false result leaves the clipboard as it was and shows no notification.
    if (!ExecutePasswordGenerator(nullptr, password))
        return;
    // No entry stands behind a generated password, so the text itself is passed, with kCopyText as
    // its kind.
    CopyItemToClipboard(nullptr, kCopyText, password.Text());
    ShowToastNotification(QStringLiteral("Password has been copied to Clipboard."));
}

void TfrmTopBar::acPartialPasswordExecute()
{
    if (!m_selectedItem)
        return;
    // Lives on this stack frame, so the dialog may use it only until ShowPartialPassword returns.
    TBarToolsView tools(m_workingFile, m_selectedItem);
    PasswordToolDialogs().ShowPartialPassword(this, tools);
}

} // namespace sv
