// The menus that follow the selected entry through the program's main window and view host: the browsers
// of "Open with" and of the details bar's open button, and the Entry menu's custom fields and TANs.
#include "tests/mainwindow/LockInPlaceFixture.h"

#include "core/model/PswFields.h"
#include "core/model/TANItems.h"
#include "mainwindow/MainUnit.h"
#include "mainwindow/MainWindowMenu.h"
#include "services/launchers/ProcessStarter.h"
#include "services/neighbours/BrowserIntegration.h"
#include "services/options/ProgramOptions.h"
#include "tests/services/support/FakeNeighbours.h"
#include "tests/support/ModelItems.h"
#include "tests/support/ScopedInstall.h"
#include "view/ViewChanges.h"
#include "view/details/DetailsPane.h"
#include "view/lists/ViewLists.h"
#include "view/menus/ViewMenus.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace sv {
namespace {

// Puts entries into a database that is open in the program's main window, selects them and
// compares the resulting menus with the data of the entries. The base fixture swaps the process
// starter for a recording one, fills the browser list and opens the database, so its derived
// fixtures need only add a parameter or prepared entries. A test adds its entries first and
// selects afterwards, because selecting rebuilds the view's tree and then waits until the view
// reports the entry as active. Menus are compared as lists of captions, which checks content and
// order together.
QStringList Captions(const QMenu& menu)
{
    QStringList captions;
    // A separator becomes "-", so one that appears unexpectedly changes the list and fails the
    // comparison.
    for (const QAction* item : menu.actions())
        captions << (item->isSeparator() ? QStringLiteral("-") : item->text());
    return captions;
}

// The menu as the user opens it: filled by its own update, then closed again.
QStringList CaptionsWhenOpened(QMenu& menu)
{
    // popup() returns at once, where exec() would wait for a choice. The menu announces that it is
    // about to show inside this call, so its update has run before the captions are read.
    menu.popup(QPoint(0, 0));
    const QStringList captions = Captions(menu);
    menu.hide();
    return captions;
}

// The Home page is tab 0, so the database opened here is the view of tab 1. No real browser is
// started: a launch ends as a record in m_starter.
class EntryMenus : public test::LockInPlaceFixture
{
protected:
    EntryMenus()
    {
        auto starter = std::make_unique<test::RecordingProcessStarter>();
        // The plain pointer has to be taken before the move, which leaves the unique_ptr empty. It
        // is how a test reads the recorded launches later.
        m_starter = starter.get();
        m_starterInstall.emplace(SetProcessStarter, std::move(starter));
        ProgramOptions.Mode = 0;
        CreateWindow(false);
        // Each line is a caption, an equals sign and a program: "Chromium=/usr/bin/chromium" shows
        // as "Chromium" and starts that path. The system default has nothing after its sign.
        BrowserList() = QStringList{QStringLiteral("<System Default>="), QStringLiteral("Firefox=/usr/bin/firefox"),
                                    QStringLiteral("Chromium=/usr/bin/chromium")};
        // The window was created before the list was filled, so its menu has to be brought up to
        // date here.
        m_window->Parts().Menu->UpdateBrowsers();
        OpenDatabases({"Bank.vlte"});
        m_view = View(1);
        EXPECT_TRUE(m_view && m_view->WorkingFile());
    }
    // The browser list belongs to the program, not to the fixture, so it is emptied lest the next
    // test find these browsers.
    ~EntryMenus() override { BrowserList().clear(); }

    TInfo2Item* AddEntry(const QString& title, TInfoClass type = icPassword)
    {
        TInfo2Item* entry = test::AddEntry(m_view->WorkingFile()->Passwords(), title, type);
        entry->GetFields().Clear();
        entry->SetURL(QStringLiteral("https://%1.example.org").arg(title.toLower()));
        return entry;
    }

    // Selects the entry in the list, as a click does, and waits for the view to catch up.
    void Select(const TInfo2Item& entry)
    {
        // Entries are added to the model behind the view's back, so the tree is rebuilt before the
        // fingerprint is looked for in it.
        m_view->BuildTree();
        m_view->Lists().SelectItem(QString(), entry.FingerPrint);
        // Both conditions are needed: the entry must be the active one and the sole one selected.
        // A failed ASSERT leaves just this helper; the calling test runs on.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return m_view->Changes().ActiveInfoItem() == &entry && m_view->Lists().FSelectionCount == 1; }));
    }

    // Looks the menu up anew by its name. A missing menu is recorded as a failure and the Entry
    // menu stands in for it, so that a reference can be returned and the test goes on.
    QMenu& Menu(const char* name) const
    {
        QMenu* menu = m_window->Parts().Menu->MainMenu(QString::fromLatin1(name));
        EXPECT_NE(menu, nullptr) << name;
        return menu ? *menu : *m_window->Parts().Menu->MainMenu(QStringLiteral("mmEntry"));
    }

    QToolButton& OpenButton() const { return *m_view->DetailsPane().tbSmallButton("tbSmall7"); }

    test::RecordingProcessStarter* m_starter = nullptr;
    // Optional because it is filled in the constructor's body, once the pointer has been taken. As
    // a member it keeps the recording starter installed for the whole test.
    std::optional<test::TScopedInstall<IProcessStarter>> m_starterInstall;
    TMainView* m_view = nullptr;
};

// The captions of the fixture's browser list in its order, without the programs. Position 2 is
// Chromium, which the launch test relies on.
const QStringList kBrowsers{QStringLiteral("<System Default>"), QStringLiteral("Firefox"), QStringLiteral("Chromium")};

TEST_F(EntryMenus, OpenWithAndTheOpenButtonListTheMainWindowsBrowsersAndOpenWithTheChosenOne)
{
    TInfo2Item* mail = AddEntry(QStringLiteral("Mail"));
    Select(*mail);

    // Called directly, so the popup menu's items are brought up to date without a menu on screen;
    // the item is read after it.
    m_view->Menus().pmMainPopup();
    const QAction* openWith = m_view->Menus().Item(QStringLiteral("miOpenURL2"));
    ASSERT_NE(openWith, nullptr);
    EXPECT_TRUE(openWith->isVisible());
    EXPECT_EQ(Captions(*openWith->menu<QMenu*>()), kBrowsers);

    QToolButton& open = OpenButton();
    EXPECT_TRUE(open.isEnabled());
    // In this mode the button has a separate arrow for the menu, so a click on the button itself
    // remains a plain open.
    EXPECT_EQ(open.popupMode(), QToolButton::MenuButtonPopup);
    ASSERT_NE(open.menu(), nullptr);
    // An ASSERT, as the next step takes the action at position 2 and needs all three to be there.
    ASSERT_EQ(CaptionsWhenOpened(*open.menu()), kBrowsers);

    // Position 2 is Chromium, so the starter must record /usr/bin/chromium together with the
    // address that AddEntry made from "Mail".
    open.menu()->actions().at(2)->trigger();
    ASSERT_EQ(m_starter->Started.size(), 1u);
    EXPECT_EQ(m_starter->Started[0].Program, QStringLiteral("/usr/bin/chromium"));
    EXPECT_TRUE(m_starter->Started[0].Arguments.contains(QStringLiteral("https://mail.example.org")));
    ForgetLaunchedEntry(mail);
}

// One entry type and whether the open button must offer the browsers for it. Name becomes the end
// of the test's name, so it may hold only letters, digits and underscores and must be unique.
struct TOpenButtonCase
{
    const char* Name;
    TInfoClass Type;
    bool DropDown;
};

// The fixture is built anew for each parameter, so no case sees the selection or button state of
// another.
class OpenButtonByType : public EntryMenus, public ::testing::WithParamInterface<TOpenButtonCase>
{};

// A connection opens with its own program: its open button has no browsers to offer.
TEST_P(OpenButtonByType, OffersTheBrowsersOnlyForAddressesThatOpenInOne)
{
    // The remote desktop entry shown before shows that the button comes back, and the other way round.
    Select(*AddEntry(QStringLiteral("Before"), GetParam().DropDown ? icRDP : icPassword));
    // This second selection is the one under test. For "Password" the entry before was a remote
    // desktop, so the menu has to appear; for "Terminal" it was a password, so the menu has to go.
    Select(*AddEntry(QStringLiteral("Host"), GetParam().Type));
    QToolButton& open = OpenButton();
    EXPECT_EQ(open.menu() != nullptr, GetParam().DropDown);
    // DelayedPopup is the mode a tool button starts with, without the separate arrow. A menu
    // removed while the mode stayed would fail here.
    EXPECT_EQ(open.popupMode(), GetParam().DropDown ? QToolButton::MenuButtonPopup : QToolButton::DelayedPopup);
    EXPECT_TRUE(open.isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Types, OpenButtonByType,
                         ::testing::Values(TOpenButtonCase{"Password", icPassword, true},
                                           TOpenButtonCase{"Identity", icIdentity, true},
                                           TOpenButtonCase{"RemoteDesktop", icRDP, false},
                                           TOpenButtonCase{"Terminal", icPuTTy, false},
                                           TOpenButtonCase{"RemoteSupport", icTeamViewer, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

// "Bank" has the field "PIN" and three TANs, the first one used; "Plain" has neither.
class EntryMenuOfTheSelection : public EntryMenus
{
protected:
    // The base constructor has already opened the database, so AddEntry can be used here. Nothing
    // is selected yet; each test chooses when.
    EntryMenuOfTheSelection()
    {
        m_bank = AddEntry(QStringLiteral("Bank"));
        TPswField* pin = m_bank->GetFields().Add();
        pin->Name = QStringLiteral("PIN");
        pin->SetValue(QStringLiteral("1234"));
        pin->Visible = true;
        for (int index = 0; index < 3; ++index)
            m_bank->TANs().Add()->SetValue(QStringLiteral("code%1").arg(index + 1));
        // A TAN with Used set is no longer offered: the second one becomes active and the menu
        // lists #2 and #3.
        m_bank->TANs()[0]->Used = 45000;
        m_plain = AddEntry(QStringLiteral("Plain"));
    }

    // Checks the state for an entry with nothing to offer or for no usable view. The TAN menu
    // keeps its fixed commands, so it is judged by being disabled, and emptiness is asked of the
    // active TAN menu inside it. The text says which situation failed.
    void ExpectEmptyAndOff(const char* when)
    {
        EXPECT_TRUE(Menu("miCustomFields").actions().isEmpty()) << when;
        EXPECT_FALSE(Menu("miCustomFields").menuAction()->isEnabled()) << when;
        EXPECT_TRUE(Menu("miActiveTAN").actions().isEmpty()) << when;
        EXPECT_FALSE(Menu("miTANs").menuAction()->isEnabled()) << when;
    }

    TInfo2Item* m_bank = nullptr;
    TInfo2Item* m_plain = nullptr;
};

// Needs no selection, as the place of the submenus does not depend on one. A submenu appears among
// its parent's actions as its own menuAction(), so that is what is searched for.
TEST_F(EntryMenuOfTheSelection, TheEntryMenuHoldsTheCustomFieldsAndTANSubMenus)
{
    const QList<QAction*> entry = Menu("mmEntry").actions();
    EXPECT_TRUE(entry.contains(Menu("miCustomFields").menuAction()));
    EXPECT_TRUE(entry.contains(Menu("miTANs").menuAction()));
    EXPECT_EQ(Menu("miCustomFields").title(), QStringLiteral("Custom fields"));
    EXPECT_EQ(Menu("miTANs").title(), QStringLiteral("TAN"));
    const QList<QAction*> tans = Menu("miTANs").actions();
    for (const char* name : {"miCopyTANtoClipboard", "miEditActiveTAN", "miMarkactiveTANasUsed"})
        EXPECT_TRUE(tans.contains(m_window->Parts().Menu->MenuItem(QString::fromLatin1(name)))) << name;
    EXPECT_TRUE(tans.contains(Menu("miActiveTAN").menuAction()));
}

TEST_F(EntryMenuOfTheSelection, FollowTheSelectedEntryAndRunOnIt)
{
    Select(*m_bank);
    EXPECT_EQ(Captions(Menu("miCustomFields")), QStringList{QStringLiteral("PIN")});
    EXPECT_TRUE(Menu("miCustomFields").menuAction()->isEnabled());
    EXPECT_TRUE(Menu("miTANs").menuAction()->isEnabled());
    QMenu& active = Menu("miActiveTAN");
    EXPECT_EQ(active.title(), QStringLiteral("Active TAN (#2)"));
    EXPECT_TRUE(active.menuAction()->isEnabled());
    ASSERT_EQ(Captions(active), (QStringList{QStringLiteral("TAN #2"), QStringLiteral("TAN #3")}));
    // Position 0 in the menu is TAN #2, because the used first TAN is not listed.
    EXPECT_TRUE(active.actions().at(0)->isChecked());
    QAction* copy = m_window->Parts().Menu->MenuItem(QStringLiteral("miCopyTANtoClipboard"));
    EXPECT_TRUE(copy->isEnabled());

    // Choosing another TAN makes it the active one, in the view's menu and in the main window's.
    active.actions().at(1)->trigger();
    // The menu position and the TAN's index differ by one here: position 1 is "TAN #3", which is
    // index 2 in the entry's list.
    EXPECT_EQ(m_bank->TANs().GetActiveTAN(), m_bank->TANs()[2]);
    EXPECT_EQ(Menu("miActiveTAN").title(), QStringLiteral("Active TAN (#3)"));
    EXPECT_TRUE(Menu("miActiveTAN").actions().at(1)->isChecked());

    // Goes from a full menu to an entry with nothing, so captions left over from "Bank" would be
    // noticed.
    Select(*m_plain);
    ExpectEmptyAndOff("an entry without fields and TANs");
    EXPECT_FALSE(copy->isEnabled());
}

TEST_F(EntryMenuOfTheSelection, AreEmptyAndOffWithoutAnOpenDatabaseView)
{
    Select(*m_bank);
    // Makes sure there is something to lose; otherwise the checks for emptiness could pass without
    // any change.
    ASSERT_FALSE(Menu("miActiveTAN").actions().isEmpty());
    m_window->PageControl1()->setCurrentIndex(0);
    ExpectEmptyAndOff("on the Home tab");

    // Nothing is selected again here. The view has kept "Bank" selected, and the menus must be
    // filled from that on the change of tab alone.
    m_window->PageControl1()->setCurrentIndex(1);
    EXPECT_EQ(Captions(Menu("miCustomFields")), QStringList{QStringLiteral("PIN")}) << "the tab's selection again";
    EXPECT_TRUE(Menu("miTANs").menuAction()->isEnabled());

    m_view->findChild<QAction*>(QStringLiteral("acLock"))->trigger();
    // The lock is confirmed first, so the check after it is about a locked view and not about a
    // command that did nothing.
    ASSERT_TRUE(m_view->ViewLocked());
    ExpectEmptyAndOff("with the database locked");
}

TEST_F(EntryMenuOfTheSelection, CustomListsTheDatabasesEntryTypesForTheSelection)
{
    // The type is stored among the database's templates and marked as one before Select, so the
    // update that follows the selection can find it.
    TInfo2Item* type = test::AddEntry(m_view->WorkingFile()->InfoTemplates(), QStringLiteral("Wifi"), icCustom);
    type->IsTemplate = true;
    Select(*m_plain);
    const QAction* custom = m_window->Parts().Menu->MenuItem(QStringLiteral("miAddCustom"));
    ASSERT_NE(custom->menu<QMenu*>(), nullptr);
    EXPECT_EQ(Captions(*custom->menu<QMenu*>()), QStringList{QStringLiteral("Wifi")});
}

} // namespace
} // namespace sv
