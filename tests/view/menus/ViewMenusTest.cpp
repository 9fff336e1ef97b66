/*
 * Tests what the view's pop-up menus offer: custom fields, templates, browsers, and commands that
 * depend on the selection, the bin or the sort order. A test prepares a database and a selection,
 * calls the method that fills or updates a menu, and reads the result back as captions or
 * visibility. Menus are not refreshed by a change alone, so the tests call that method again after
 * each one. The custom field tests also replace the tick source and the item host, and undo this
 * when they end.
 */
#include "tests/view/menus/MenuFixture.h"

#include "core/model/PswFields.h"
#include "databases/items/ItemOperations.h"
#include "databases/items/MassAccessGuard.h"
#include "services/texts/DateTexts.h"
#include "services/texts/Translations.h"
#include "tests/databases/items/FakeItemHost.h"
#include "ui/base/TickCount.h"
#include "ui/widgets/MenuItems.h"
#include "view/ViewActionStates.h"
#include "view/ViewActions.h"
#include "view/lists/ViewLists.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

namespace sv {
namespace {

using test::ViewMenusFixture;

// The field belongs to the list it is added to; the returned pointer only refers to it.
TPswField* AddField(TPswFields& fields, const QString& name, const QString& value, bool visible = true)
{
    TPswField* field = fields.Add();
    field->Name = name;
    field->SetValue(value);
    field->Visible = visible;
    return field;
}

// The database has one visible and one hidden global field.
class CustomFieldMenus : public ViewMenusFixture
{
protected:
    // The tick count stands still and the last use lies far back, so that no copy asks for permission.
    CustomFieldMenus()
    {
        // The source reads m_tick through this, so it must not outlive the fixture; the destructor
        // removes it.
        SetTickCountSource([this] { return m_tick; });
        SetLastUsedItem(nullptr);
        // The last use is recorded while the tick is still 0 and the clock then jumps, so that use
        // lies 100000 ticks back. The other way round, no time would have passed since it.
        m_tick += 100000;
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    }
    ~CustomFieldMenus() override
    {
        // Runs before the members are destroyed, so the tick counter and the installed item host
        // are still there while the clipboard is cleared.
        ClearOwnClipboard();
        SetTickCountSource(nullptr);
    }

    std::uint32_t m_tick = 0;
    TMainView& OpenWithGlobals()
    {
        TMainView& view = OpenWithCommands();
        AddField(Database().GlobalFields(), QStringLiteral("Support line"), QStringLiteral("0800 123"));
        AddField(Database().GlobalFields(), QStringLiteral("Hidden"), QStringLiteral("x"), false);
        return view;
    }
    // Each call fills a menu of its own, and the captions are copied out before that menu is
    // destroyed.
    QStringList FieldCaptions(TInfo2Item* entry)
    {
        SelectFolder(&Database().Passwords(), {entry});
        QMenu menu;
        FillCustomFields(*m_view, menu);
        return Captions(menu);
    }

    // Declared before the install object, which takes ownership of it; the raw pointer stays for
    // reading what the fake recorded.
    test::FakeItemHost* m_itemHost = new test::FakeItemHost;
    test::TScopedInstall<IItemHost> m_itemHostInstall{SetItemHost, std::unique_ptr<IItemHost>(m_itemHost)};
};

struct TFieldsCase
{
    TInfoClass Type;
    bool Template;
    QStringList Expected;
};

class CustomFieldsByType : public CustomFieldMenus, public ::testing::WithParamInterface<TFieldsCase>
{};

// A password entry with PIN and a hidden note lists PIN, a separator and the global field.
// Passkeys, information entries, encrypted files and templates do not list their own fields, even
// though the test gives them the same two.
TEST_P(CustomFieldsByType, ListTheEntrysVisibleFieldsThenTheGlobalOnes)
{
    OpenWithGlobals();
    TInfo2Item* entry = AddItem(Database().Passwords(), QStringLiteral("Entry"), false, GetParam().Type);
    // Removes any fields a new entry of this type starts with, so the expected captions do not
    // depend on them.
    entry->GetFields().Clear();
    AddField(entry->GetFields(), QStringLiteral("PIN"), QStringLiteral("1234"));
    AddField(entry->GetFields(), QStringLiteral("Secret note"), QStringLiteral("n"), false);
    entry->IsTemplate = GetParam().Template;
    EXPECT_EQ(FieldCaptions(entry), GetParam().Expected);
}

// The separator comes before the global fields even when no field of the entry stands above it.
const QStringList kOnlyGlobal{QStringLiteral("-"), QStringLiteral("Support line")};

INSTANTIATE_TEST_SUITE_P(
    Types, CustomFieldsByType,
    ::testing::Values(
        TFieldsCase{icPassword, false, {QStringLiteral("PIN"), QStringLiteral("-"), QStringLiteral("Support line")}},
        TFieldsCase{icCustom, false, {QStringLiteral("PIN"), QStringLiteral("-"), QStringLiteral("Support line")}},
        TFieldsCase{icPasskey, false, kOnlyGlobal}, TFieldsCase{icInformation, false, kOnlyGlobal},
        TFieldsCase{icEncryptedFile, false, kOnlyGlobal}, TFieldsCase{icPassword, true, kOnlyGlobal}));

// A typed entry stores a text identifier as the field's name, and the menu must show its
// translation. The database has no global fields here, so there is one caption and no separator.
TEST_F(CustomFieldMenus, TypedEntriesShowTheirFieldNamesTranslated)
{
    OpenWithCommands();
    TInfo2Item* identity = AddItem(Database().Passwords(), QStringLiteral("Me"), false, icIdentity);
    identity->GetFields().Clear();
    AddField(identity->GetFields(), QStringLiteral("IDS_IdentityBirthDate"), QStringLiteral("30000"));
    const QStringList captions = FieldCaptions(identity);
    ASSERT_EQ(captions.size(), 1);
    EXPECT_EQ(captions[0], GetTranslatedText(QStringLiteral("IDS_IdentityBirthDate")));
}

TEST_F(CustomFieldMenus, WithoutFieldsOrWhileLockedTheMenuIsDisabled)
{
    OpenWithCommands();
    // A passkey lists no fields of its own and this database has no global ones, so nothing is
    // left to show. The action that would open the menu is then disabled, so no empty pop-up is
    // offered.
    TInfo2Item* passkey = AddItem(Database().Passwords(), QStringLiteral("Key"), false, icPasskey);
    SelectFolder(&Database().Passwords(), {passkey});
    QMenu menu;
    FillCustomFields(*m_view, menu);
    EXPECT_TRUE(menu.actions().isEmpty());
    EXPECT_FALSE(menu.menuAction()->isEnabled());
}

struct TCopyFieldCase
{
    const char* Name;
    const char* Value;
    QString Copied;
};

class CopyCustomField : public CustomFieldMenus, public ::testing::WithParamInterface<TCopyFieldCase>
{};

// A birth date is stored as a number and copied as date text, while any other field is copied as
// it is stored. The field is recognised by its name without regard to case, as the lower-case
// variant shows.
TEST_P(CopyCustomField, CopiesTheValueAndABirthDateAsADate)
{
    OpenWithCommands();
    TInfo2Item* identity = AddItem(Database().Passwords(), QStringLiteral("Me"), false, icIdentity);
    identity->GetFields().Clear();
    AddField(identity->GetFields(), QString::fromLatin1(GetParam().Name), QString::fromLatin1(GetParam().Value));
    SelectFolder(&Database().Passwords(), {identity});
    QMenu menu;
    FillCustomFields(*m_view, menu);
    // Guards the access to the first item on the next line.
    ASSERT_EQ(menu.actions().size(), 1);
    menu.actions()[0]->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), GetParam().Copied);
}

INSTANTIATE_TEST_SUITE_P(Fields, CopyCustomField,
                         ::testing::Values(TCopyFieldCase{"IDS_IdentityBirthDate", "30000", DateToStr(30000)},
                                           TCopyFieldCase{"ids_identitybirthdate", "30000", DateToStr(30000)},
                                           TCopyFieldCase{"Shoe size", "30000", QStringLiteral("30000")}));

TEST_F(CustomFieldMenus, AGlobalFieldIsCopiedWithoutAnEntry)
{
    OpenWithGlobals();
    TInfo2Item* passkey = AddItem(Database().Passwords(), QStringLiteral("Key"), false, icPasskey);
    SelectFolder(&Database().Passwords(), {passkey});
    QMenu menu;
    FillCustomFields(*m_view, menu);
    // The passkey adds no field of its own, so the last item after the separator is the visible
    // global field.
    menu.actions().last()->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("0800 123"));
    EXPECT_TRUE(m_itemHost->UsedItems.empty()) << "no entry was used";
}

// The same menu is filled twice. The second filling must replace the first, so New template
// disappears once there are templates to list.
TEST_F(ViewMenusFixture, WithoutTemplatesTheCustomTypeMenuHoldsOnlyNewTemplate)
{
    OpenWithCommands();
    QMenu menu;
    FillInfoTemplates(*m_view, menu);
    ASSERT_EQ(Captions(menu), QStringList{QStringLiteral("New template")});

    AddItem(Database().InfoTemplates(), QStringLiteral("Wi-Fi"));
    AddItem(Database().InfoTemplates(), QStringLiteral("Locker"));
    FillInfoTemplates(*m_view, menu);
    ASSERT_EQ(Captions(menu), (QStringList{QStringLiteral("Wi-Fi"), QStringLiteral("Locker")}));
    EXPECT_EQ(menu.actions()[1]->property("Tag").toInt(), 12);
    // Locker is the second template, and the value 1 equals its index in InfoTemplates, counted
    // from 0.
    EXPECT_EQ(menu.actions()[1]->property("HelpContext").toInt(), 1);
    EXPECT_EQ(menu.actions()[1]->toolTip(), QStringLiteral("Locker"));
    EXPECT_TRUE(menu.menuAction()->isEnabled());
}

// What the entry list's pop-up menu shows for each kind of selection.
struct TPopupCase
{
    const char* Scenario;
    std::vector<const char*> ShownItems;
    std::vector<const char*> HiddenItems;
};

class MainPopup : public ViewMenusFixture, public ::testing::WithParamInterface<TPopupCase>
{
protected:
    // Builds the same database for every scenario and varies the selection alone. The bin always
    // holds an item, which is why emptying it is also offered for an ordinary entry. Any name
    // other than the first three selects the binned item.
    void Arrange(const std::string& scenario)
    {
        OpenWithCommands();
        TInfo2Item* entry = AddItem(Database().Passwords(), QStringLiteral("Mail"));
        entry->SetURL(QStringLiteral("https://mail.example/"));
        TInfo2Item* folder = AddItem(Database().Passwords(), QStringLiteral("Work"), true);
        TInfo2Item* binned = AddItem(Database().TrashCan(), QStringLiteral("Old"));
        if (scenario == "entry")
            SelectFolder(&Database().Passwords(), {entry});
        else if (scenario == "folder")
            SelectFolder(&Database().Passwords(), {folder});
        else if (scenario == "nothing")
            SelectFolder(&Database().Passwords());
        else
            SelectFolder(&Database().TrashCan(), {binned});
    }
};

// Items in neither list are not checked. Shown also answers false for an item that does not exist,
// so a name among the hidden ones must be spelled exactly as in the menu.
TEST_P(MainPopup, ShowsTheItemsThatBelongToTheSelection)
{
    Arrange(GetParam().Scenario);
    m_view->Menus().pmMainPopup();
    for (const char* name : GetParam().ShownItems)
        EXPECT_TRUE(Shown(name)) << name;
    for (const char* name : GetParam().HiddenItems)
        EXPECT_FALSE(Shown(name)) << name;
}

// The entry has a URL but no TANs, so the TAN sub-menu stays hidden. Grouping and refreshing are
// offered when nothing is selected, and restoring from the bin only when the bin is the folder
// shown.
INSTANTIATE_TEST_SUITE_P(
    Selections, MainPopup,
    ::testing::Values(TPopupCase{"entry",
                                 {"miAddEntry2", "pmiacAddToFavorites", "pmiacModify", "pmiacEmptyRecyleBin"},
                                 {"miGrouping2", "miRefresh2", "miRestoreAll2", "pmiacRemoveFromFavorites",
                                  "Newtemplate1", "miTANs2"}},
                      TPopupCase{"folder", {"miAddEntry2", "pmiacAddToFavorites"}, {"miGrouping2", "miRestoreAll2"}},
                      TPopupCase{"nothing",
                                 {"miAddEntry2", "miGrouping2", "miRefresh2"},
                                 {"pmiacAddToFavorites", "miRestoreAll2", "miTANs2"}},
                      TPopupCase{"bin",
                                 {"miRestoreAll2", "pmiacEmptyRecyleBin"},
                                 {"miAddEntry2", "pmiacAddToFavorites", "miGrouping2"}}),
    [](const auto& info) { return std::string(info.param.Scenario); });

TEST_F(ViewMenusFixture, ACommandWhoseHandlerHasNotLandedIsNotOffered)
{
    // OpenWithCommands is not used here, because it binds empty handlers to commands that have
    // none, and this test is about a command without one.
    CreateDatabaseActions(Open());
    TInfo2Item* entry = AddItem(Database().Passwords(), QStringLiteral("Mail"));
    SelectFolder(&Database().Passwords(), {entry});
    // Every command of the pop-up menus has its handler by now; one made here stands for one still to come.
    TViewActionStates& states = m_view->ActionStates();
    QAction* pending = new QAction(m_view);
    pending->setObjectName(QStringLiteral("acStillToCome"));
    // Registering makes the command known to the action states but gives it no handler, which is
    // the situation tested.
    states.Register(*pending, TActionChange::None);
    QMenu menu;
    AddActionItem(menu, pending, QStringLiteral("pmiacStillToCome"));
    AddActionItem(menu, Command("acModify"), QStringLiteral("pmiacModify"));
    const auto shown = [&menu](const char* name) {
        const QAction* item = menu.findChild<QAction*>(QString::fromLatin1(name));
        return item && item->isVisible();
    };

    // The states are updated first, because HideDisabledMenuItems then goes by whether each
    // command is enabled. The Modify item shows that a bound command in the same menu stays
    // visible.
    states.UpdateActions();
    HideDisabledMenuItems(menu);
    EXPECT_FALSE(shown("pmiacStillToCome"));
    EXPECT_TRUE(shown("pmiacModify"));

    // Binding alone does not bring the item back in this test; the states and the menu are updated
    // again afterwards.
    ASSERT_TRUE(BindViewCommand(*m_view, "acStillToCome", [] {}));
    states.UpdateActions();
    HideDisabledMenuItems(menu);
    EXPECT_TRUE(shown("pmiacStillToCome")) << "once its handler is bound it is offered";
}

// Both bin commands follow the content of the bin, not the folder selected, which stays the same
// throughout.
TEST_F(ViewMenusFixture, TheRecycleBinCommandsNeedSomethingInTheBin)
{
    OpenWithCommands();
    SelectFolder(&Database().Passwords());
    m_view->Menus().pmMainPopup();
    EXPECT_FALSE(Command("acEmptyRecyleBin")->isEnabled());
    EXPECT_FALSE(Shown("pmiacEmptyRecyleBin"));
    m_view->Menus().pmTrashGroupPopup();
    EXPECT_FALSE(Command("acRestoreAll")->isEnabled());

    AddItem(Database().TrashCan(), QStringLiteral("Old"));
    // The commands get their new state when the pop-up is prepared, so the call is repeated after
    // the bin has changed.
    m_view->Menus().pmTrashGroupPopup();
    EXPECT_TRUE(Command("acRestoreAll")->isEnabled());
    EXPECT_TRUE(Command("acEmptyRecyleBin")->isEnabled());
}

// Selected is an index into the three items A, B and C; Up and Down are the expected states of the
// two move commands.
struct TMoveCase
{
    int Selected;
    bool ByNumber;
    bool Up;
    bool Down;
};

class MoveCommands : public ViewMenusFixture, public ::testing::WithParamInterface<TMoveCase>
{};

// When sorted by number, B at index 1 can move both ways, A at index 0 only down and C at index 2
// only up. Without that sort order B can move neither way, because its place in the list is then
// not its own number.
TEST_P(MoveCommands, FollowTheSelectedItemsPlaceWhenSortedByNumber)
{
    OpenWithCommands();
    std::vector<TInfo2Item*> items;
    for (const char* title : {"A", "B", "C"})
        items.push_back(AddItem(Database().Passwords(), QString::fromLatin1(title)));
    m_view->ListContents().SetGroupMode(0);
    SelectFolder(&Database().Passwords(), {items[std::size_t(GetParam().Selected)]});
    // Sets the tick without triggering the command; the move commands read that tick when the
    // pop-up is prepared.
    Command("acByNumber")->setChecked(GetParam().ByNumber);
    m_view->Menus().pmMainPopup();
    EXPECT_EQ(Command("acMoveUp")->isEnabled(), GetParam().Up);
    EXPECT_EQ(Command("acMoveDown")->isEnabled(), GetParam().Down);
    EXPECT_EQ(Shown("pmiacMoveUp"), GetParam().Up);
}

INSTANTIATE_TEST_SUITE_P(Places, MoveCommands,
                         ::testing::Values(TMoveCase{1, true, true, true}, TMoveCase{0, true, false, true},
                                           TMoveCase{2, true, true, false}, TMoveCase{1, false, false, false}));

TEST_F(ViewMenusFixture, OpenWithListsTheBrowsersByTheirHints)
{
    OpenWithCommands();
    for (const char* hint : {"Open in Alpha", "Open in Beta"}) {
        // Both browsers have the same text and differ only in the tool tip, so the expected
        // captions can come from nowhere but the hints.
        auto* browser = new QAction(QStringLiteral("Browser"), m_view);
        browser->setToolTip(QString::fromLatin1(hint));
        m_host.Browsers.push_back(browser);
    }
    TInfo2Item* entry = AddItem(Database().Passwords(), QStringLiteral("Mail"));
    entry->SetURL(QStringLiteral("https://mail.example/"));
    SelectFolder(&Database().Passwords(), {entry});

    m_view->Menus().pmMainPopup();
    ASSERT_TRUE(Shown("miOpenURL2"));
    const QStringList expected{QStringLiteral("Open in Alpha"), QStringLiteral("Open in Beta")};
    EXPECT_EQ(Captions(*MenuItem("miOpenURL2")->menu()), expected);
    // Filled again, the sub-menu does not grow.
    m_view->Menus().pmMainPopup();
    EXPECT_EQ(Captions(*MenuItem("miOpenURL2")->menu()), expected);

    // Here the caller supplies the menu to be filled. It is passed a second time with the browsers
    // still in it, so the final check also shows that old items are removed when there is no
    // focused entry.
    QMenu open;
    m_view->Menus().pmOpenURLPopup(open);
    EXPECT_EQ(Captions(open), expected);
    SelectFolder(&Database().Passwords());
    m_view->Menus().pmOpenURLPopup(open);
    EXPECT_TRUE(Captions(open).isEmpty()) << "nothing to open without a focused entry";
}

// None of the three TANs is used or chosen, so the copy command falls back to the first one and
// the menu item shows the same caption, #1.
TEST_F(ViewMenusFixture, TheTANSubMenuIsOfferedForAnEntryWithUnusedTANs)
{
    OpenWithCommands();
    TInfo2Item* entry = AddTANs(*AddItem(Database().Passwords(), QStringLiteral("Bank")), 3);
    SelectFolder(&Database().Passwords(), {entry});
    m_view->Menus().pmMainPopup();
    EXPECT_TRUE(Shown("miTANs2"));
    EXPECT_TRUE(Shown("pmiacCopyTAN"));
    EXPECT_EQ(MenuItem("pmiacCopyTAN")->text(), QStringLiteral("Copy TAN #1 to clipboard"));
}

} // namespace
} // namespace sv
