/*
 * Decides which commands and menus show and keeps the check marks, status bar and browser commands
 * in step with ProgramOptions. A view toggle or size command changes its option, saves the
 * settings and then calls RefreshToolbars, which reads the options back into the check marks and
 * the open views. UpdateBrowsers makes the browser commands from the browser list, and
 * UpdateMenuItems then builds the "Open URL with" sub-menu from them, so a changed list needs
 * both, in that order. The commands are looked up by name in the table, so the table has to be
 * built before these methods run.
 */
#include "mainwindow/MainWindowMenu.h"

#include "mainwindow/DatabaseView.h"
#include "mainwindow/MainUnit.h"
#include "mainwindow/MainWindowShared.h"
#include "mainwindow/commands/AddonPages.h"
#include "services/browsers/Browsers.h"
#include "services/datamodule/DmStorage.h"
#include "services/folders/DataFolder.h"
#include "services/globals/XmlCfgFile.h"
#include "services/options/OptionsStore.h"
#include "services/options/ProgramOptions.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

namespace sv {

// Works from ProgramOptions.Mode and can be called again after each change of it. The beginner
// branch hides the commands of tag 110, the expert branch shows them again, and the custom branch
// asks the file about each command.
void TMainWindowMenu::ApplyMode()
{
    if (QAction* feedback = Command(QStringLiteral("acFeedback")))
        feedback->setVisible(false);
    const int mode = ProgramOptions.Mode;
    Command(QStringLiteral("acExpertMode"))->setChecked(mode == 0);
    Command(QStringLiteral("acBeginnerMode"))->setChecked(mode == 1);
    Command(QStringLiteral("acCustomMode"))->setChecked(mode == 2);
    // Guards the branches that can make a command visible: one marked "Unavailable", or
    // acFeedback, which was hidden above, must not come back through a change of mode.
    const auto shown = [](const QAction* action) {
        return !action->property("Unavailable").toBool() && action->objectName() != QLatin1String("acFeedback");
    };
    if (mode == 1) {
        for (auto& [name, action] : m_commands)
            if (action->property("Tag").toInt() == 110)
                action->setVisible(false);
    } else if (mode == 2) {
        const QString fileName = DataFolder + QStringLiteral("/mode.cfg");
        // A missing, unreadable or empty file reads as no values, and every command keeps its visibility.
        TXMLCfgFile file(fileName);
        // Tags up to 1000 take part and 1001 is passed over. The current visibility is the
        // default, so a command hidden by beginner mode and not named in the file stays hidden
        // after a change to custom mode.
        for (auto& [name, action] : m_commands)
            if (action->property("Tag").toInt() <= 1000 && shown(action))
                action->setVisible(file.ReadBool(QStringLiteral("Commands"), name, action->isVisible()));
    } else {
        for (auto& [name, action] : m_commands)
            if (action->property("Tag").toInt() == 110 && shown(action))
                action->setVisible(true);
    }
    const bool full = mode == 0 || mode == 2;
    for (const char* name : {"mmFolder", "mmTools"})
        if (QMenu* menu = MainMenu(QString::fromLatin1(name)))
            menu->menuAction()->setVisible(full);
    if (QAction* sortBy = Command(QStringLiteral("acSortBy")))
        sortBy->setVisible(full);
    AdjustMainMenu();
}

void TMainWindowMenu::AdjustMainMenu()
{
    // The bar lays itself out; it only needs its new size after a change of language or DPI.
    if (!m_menuBar)
        return;
    m_menuBar->updateGeometry();
    m_menuBar->adjustSize();
}

// The options are passed as pointers, so one lambda serves them all; they must point to storage
// that outlives the window, as the global ProgramOptions does.
void TMainWindowMenu::BindViewToggles()
{
    const auto toggle = [this](const char* name, bool* option) {
        QObject::connect(Command(QString::fromLatin1(name)), &QAction::triggered, &m_window.Owner, [this, option] {
            *option = !*option;
            SaveProgramSettings(dmStorage().SettingsFile());
            RefreshToolbars();
        });
    };
    toggle("acShowMainToolbar", &ProgramOptions.ToolbarMainVisible);
    toggle("acShowStatusbar", &ProgramOptions.StatusbarVisible);
    toggle("acShowGroups", &ProgramOptions.Groups);
    toggle("acShowDetails", &ProgramOptions.Details);
    toggle("acShowToolbar", &ProgramOptions.ToolbarSmallVisible);
    toggle("acShowCaptions", &ProgramOptions.ToolbarShowCaptions);
    // The three commands of a size group write 0, 1 or 2 into one option. RefreshToolbars then
    // checks the one that matches and unchecks its neighbours.
    const auto size = [this](const char* name, std::int32_t* option, std::int32_t value) {
        QObject::connect(Command(QString::fromLatin1(name)), &QAction::triggered, &m_window.Owner,
                         [this, option, value] {
                             *option = value;
                             SaveProgramSettings(dmStorage().SettingsFile());
                             RefreshToolbars();
                         });
    };
    size("acSmallIcons", &ProgramOptions.ToolbarIconSize, 0);
    size("acMediumIcons", &ProgramOptions.ToolbarIconSize, 1);
    size("acLargeIcons", &ProgramOptions.ToolbarIconSize, 2);
    size("acSmallMinibarIcons", &ProgramOptions.MinibarIconSize, 0);
    size("acMediumMinibarIcons", &ProgramOptions.MinibarIconSize, 1);
    size("acLargeMinibarIcons", &ProgramOptions.MinibarIconSize, 2);
}

void TMainWindowMenu::RefreshToolbars()
{
    // setChecked does not emit triggered, the signal the toggles are bound to, so setting the
    // marks here cannot flip an option or start another refresh.
    const auto check = [this](const char* name, bool on) {
        if (QAction* action = Command(QString::fromLatin1(name)))
            action->setChecked(on);
    };
    check("acShowMainToolbar", ProgramOptions.ToolbarMainVisible);
    check("acShowStatusbar", ProgramOptions.StatusbarVisible);
    check("acShowGroups", ProgramOptions.Groups);
    check("acShowDetails", ProgramOptions.Details);
    check("acShowToolbar", ProgramOptions.ToolbarSmallVisible);
    check("acShowCaptions", ProgramOptions.ToolbarShowCaptions);
    check("acSmallIcons", ProgramOptions.ToolbarIconSize == 0);
    check("acMediumIcons", ProgramOptions.ToolbarIconSize == 1);
    check("acLargeIcons", ProgramOptions.ToolbarIconSize == 2);
    check("acSmallMinibarIcons", ProgramOptions.MinibarIconSize == 0);
    check("acMediumMinibarIcons", ProgramOptions.MinibarIconSize == 1);
    check("acLargeMinibarIcons", ProgramOptions.MinibarIconSize == 2);
    m_window.Owner.statusBar()->setVisible(ProgramOptions.StatusbarVisible);
    for (IDatabaseView* view : m_window.OpenViews())
        view->RefreshToolbars();
}

void TMainWindowMenu::UpdateBrowsers()
{
    // Deleting an action also takes it off the window and cuts its connections. The list is
    // emptied right after, since BrowserActions hands it out by reference and would otherwise show
    // dead pointers.
    for (QAction* action : m_browserActions)
        delete action;
    m_browserActions.clear();
    const QStringList& browsers = BrowserList();
    for (qsizetype i = 0; i < browsers.size(); ++i) {
        const QString& row = browsers[i];
        // Only the first "=" splits the row: "Name=prog=x" gives the name "Name" and the program
        // "prog=x". A row without one is all name, with an empty program. Parameters after the
        // separator are cut off, because the icon is looked up by the program alone.
        const qsizetype equals = row.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? row : row.left(equals);
        QString program = equals < 0 ? QString() : row.mid(equals + 1);
        if (const qsizetype separator = program.indexOf(kBrowserParameterSeparator); separator >= 0)
            program.truncate(separator);
        auto* action = new QAction(QStringLiteral("Open URL with %1").arg(name), &m_window.Owner);
        action->setObjectName(QStringLiteral("aclBrowsers%1").arg(i));
        action->setStatusTip(name);
        // The hint names the browser alone: the "Open with" items show it as their caption.
        action->setToolTip(name);
        action->setProperty("Tag", int(i));
        action->setIcon(BrowserIcon(program));
        // The index is that of the row in the browser list at this moment, so the commands must be
        // rebuilt whenever rows are added, removed or moved.
        QObject::connect(action, &QAction::triggered, &m_window.Owner, [this, i] { m_window.OpenURLWith(int(i)); });
        m_browserActions.push_back(action);
    }
    // The add-on items show the icon of the browser they open.
    for (const auto& [name, browser] :
         {std::pair{"miFirefox", TAddonBrowser::Firefox}, std::pair{"miChrome", TAddonBrowser::Chrome},
          std::pair{"miEdge", TAddonBrowser::Edge}})
        if (QAction* item = Command(QString::fromLatin1(name)))
            item->setIcon(BrowserIcon(FindAddonBrowser(browsers, browser)));
}

void TMainWindowMenu::UpdateMenuItems()
{
    if (!m_openURLwith)
        return;
    // Clearing deletes the items that the menu made for itself; the browser commands belong to the
    // window and stay.
    m_openURLwith->clear();
    IDatabaseView* current = m_window.CurrentView();
    // Without a current view, as on the Home tab, or when the view lacks the command, the answer
    // is no, and the items below are disabled.
    const auto viewEnabled = [current](const char* name) {
        const QAction* action = current ? current->Action(QString::fromLatin1(name)) : nullptr;
        return action && action->isEnabled();
    };
    const bool openURL = viewEnabled("acOpenURL");
    if (openURL)
        for (QAction* browser : m_browserActions) {
            QAction* item = m_openURLwith->addAction(browser->icon(), browser->statusTip());
            item->setObjectName(browser->objectName() + QStringLiteral("Item"));
            // The item only forwards its click to the browser's command. With that command as the
            // receiver, the connection ends when UpdateBrowsers deletes it.
            QObject::connect(item, &QAction::triggered, browser, &QAction::trigger);
        }
    Command(QStringLiteral("acOpenURLwith"))->setEnabled(openURL && !m_browserActions.empty());
    Command(QStringLiteral("acAddEntry"))->setEnabled(viewEnabled("acAdd"));
    Command(QStringLiteral("acAddCustom"))->setEnabled(viewEnabled("acAddCustom"));
}

void TMainWindowMenu::siLangChangeLanguage()
{
    m_window.LoadSharedTexts();
    AdjustMainMenu();
}

} // namespace sv
