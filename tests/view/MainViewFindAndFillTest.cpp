/*
 * Runs the hot-key fill and the handling of captured browser logins on a view with three entries,
 * while fakes stand in for the desktop windows, the keyboard, the notices and the browser prompts.
 * A test sets the title of the target window, starts the fill and compares what the fakes
 * recorded. The recordings live in the fixture or the test, and the fakes hold references to them,
 * so they must be declared before the fakes are installed. The browser tests add a clock they can
 * move, because a captured login is treated differently shortly after a fill.
 */
#include "view/HotKeyFill.h"
#include "view/MainView.h"
#include "view/ViewBrowserLogins.h"
#include "view/ViewChanges.h"
#include "view/lists/ViewLists.h"

#include "core/common/Exceptions.h"
#include "core/model/Info2Item.h"
#include "core/model/PassFile.h"
#include "databases/items/AutoType.h"
#include "services/desktop/DesktopWindows.h"
#include "services/neighbours/BrowserIntegration.h"
#include "services/notify/Toast.h"
#include "ui/base/TickCount.h"

#include "tests/support/ModalDialogs.h"
#include "tests/support/ModelItems.h"
#include "tests/support/ScopedInstall.h"
#include "tests/view/ViewFixture.h"

#include <QDialog>
#include <QListWidget>

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace sv {
namespace {

constexpr TWindowHandle kTarget = 0x5500001;

// Windows of other programs by title; records which were brought to the front.
class TitledWindows : public IDesktopWindows
{
public:
    std::map<TWindowHandle, QString> Titles;
    // Kept in call order with repeats, since one fill is expected to bring the same window forward
    // twice.
    std::vector<TWindowHandle> Activated;

    std::optional<TWindowHandle> FindProcessWindow(std::int64_t) override { return std::nullopt; }
    bool TypeTextIntoWindow(TWindowHandle, const QString&) override { return false; }
    std::optional<TWindowHandle> ForegroundWindow() override { return kTarget; }
    QStringList ListTopLevelWindows() override { return {}; }
    // The lookup adds an empty title for a handle not yet in the map, so an unknown window looks
    // like one without a title.
    QString WindowTitle(TWindowHandle window) override { return Titles[window]; }
    bool ActivateWindow(TWindowHandle window) override
    {
        Activated.push_back(window);
        return true;
    }
};

// Collects the characters the player types.
class TypedText : public IAutoTypeInput
{
public:
    // Refers to a string owned by the fixture, so the text stays readable after the fake itself
    // has been handed over.
    QString& Typed;
    explicit TypedText(QString& typed) : Typed(typed) {}
    QString Unavailable() override { return {}; }
    void TypeCharacter(char32_t character, bool, const std::function<void()>&) override
    {
        Typed += QString::fromUcs4(&character, 1);
    }
    // Only presses leave a mark, the key symbol in hexadecimal: 0xff09 would give "<ff09>". A test
    // that expects exactly "alice" therefore also proves that no other key was pressed.
    void KeyEvent(x11::TX11KeySym keySym, bool down) override
    {
        if (down)
            Typed += QStringLiteral("<%1>").arg(keySym, 0, 16);
    }
    bool CapsLockOn() override { return false; }
    void SetCapsLock(bool) override {}
    void PrimaryButtonEvent(bool) override {}
    QPoint CursorPos() override { return {}; }
    void MoveCursor(const QPoint&) override {}
};

class Notices : public INotificationCenter
{
public:
    QStringList& Shown;
    explicit Notices(QStringList& shown) : Shown(shown) {}
    void Present(const TToastNotification& notification) override { Shown << notification.AlertBody; }
};

// The browser integration's chooser and prompts: records what they were asked, answers as told.
class Chooser : public IBrowserIntegration
{
public:
    std::vector<TInfo2Item*>& Offered;
    // Index into the offered entries; a negative value stands for a cancelled choice. It must be
    // below the number of entries, as the lookup is unchecked.
    int Pick = -1;
    TInfo2Item* Existing = nullptr;
    bool AgreeToAdd = false;
    bool AgreeToUpdate = false;
    // The counters tell a step that was skipped from one that ran and was declined.
    int Finds = 0;
    int AddPrompts = 0;
    int UpdatePrompts = 0;
    explicit Chooser(std::vector<TInfo2Item*>& offered) : Offered(offered) {}
    TInfo2Item* SelectPasswordForURL(QWidget*, const QString&) override { return nullptr; }
    bool ShowInternalBrowser(TInfo2Item&) override { return false; }
    // Overwrites the earlier list, so Offered shows the candidates of the latest call only.
    TInfo2Item* ChooseFillEntry(TWindowHandle, const std::vector<TInfo2Item*>& entries) override
    {
        Offered = entries;
        return Pick >= 0 ? entries[std::size_t(Pick)] : nullptr;
    }
    TInfo2Item* FindExistingLogin(QWidget*, const QString&, const TInfo2Item&) override
    {
        ++Finds;
        return Existing;
    }
    bool ShowAddPasswordPrompt(QWidget*, const TInfo2Item&, TInfo2Items*&) override
    {
        ++AddPrompts;
        return AgreeToAdd;
    }
    bool ShowUpdatePasswordPrompt(QWidget*, const TInfo2Item&, const TInfo2Item&) override
    {
        ++UpdatePrompts;
        return AgreeToUpdate;
    }
};

class HotKeyFill : public test::ViewFixture
{
protected:
    HotKeyFill()
    {
        auto database = std::make_unique<TPassFile>();
        m_mail = AddEntry(*database, "Mail", "alice", "Mail - Inbox");
        m_bank = AddEntry(*database, "Bank", "bob", "My Bank");
        m_bank2 = AddEntry(*database, "Bank 2", "carol", "Bank");
        // Contains the window title of Mail, but neither "My Bank" nor "Bank", so exactly one
        // entry matches by default.
        m_windows->Titles[kTarget] = QStringLiteral("Mail - Inbox - Browser");
        OpenView(LocalFile(QStringLiteral("fill.vlte")), std::move(database));
        SetAutoTypePause([](int, bool) {});
    }
    ~HotKeyFill() override
    {
        SetAutoTypePause(nullptr);
        // The record of the last fill outlives the fixture; left in place, it could count as a
        // recent fill in the next test.
        LastFill() = TLastFill{};
    }

    // All entries share one password, so the typed login is what shows which entry was used.
    static TInfo2Item* AddEntry(TPassFile& database, const char* title, const char* login, const char* windowTitle)
    {
        TInfo2Item* entry = test::AddEntry(database.Passwords(), QString::fromUtf8(title));
        entry->SetLogin(QString::fromUtf8(login));
        entry->SetPass(QStringLiteral("secret"));
        entry->WndTitle = QString::fromUtf8(windowTitle);
        entry->ACM = acKbd;
        return entry;
    }

    // The fill, with the silent abort taken as its end.
    bool Fill(int hotKey)
    {
        // A fill that ends early throws EAbort, which becomes false here; other exceptions pass
        // through and fail the test.
        try {
            m_view->BrowserLogins().ProcessFindAndFill(kTarget, hotKey);
            return true;
        } catch (const EAbort&) {
            return false;
        }
    }

    // The install below takes ownership of this object; the raw pointer stays so that tests can
    // set titles and read activations. Members are initialised in order of declaration, so it has
    // to come first.
    TitledWindows* m_windows = new TitledWindows;
    test::TScopedInstall<IDesktopWindows> m_windowsInstall{SetDesktopWindows,
                                                           std::unique_ptr<IDesktopWindows>(m_windows)};
    QString m_typed;
    test::TScopedInstall<IAutoTypeInput> m_inputInstall{SetAutoTypeInput, std::make_unique<TypedText>(m_typed)};
    QStringList m_notices;
    test::TScopedInstall<INotificationCenter> m_noticesInstall{SetNotificationCenter,
                                                               std::make_unique<Notices>(m_notices)};
    TInfo2Item* m_mail = nullptr;
    TInfo2Item* m_bank = nullptr;
    TInfo2Item* m_bank2 = nullptr;
};

TEST_F(HotKeyFill, AMatchingTitleTypesTheUserNameIntoThatWindow)
{
    // 216 types the login and 217, further down, the password.
    EXPECT_TRUE(Fill(216));
    EXPECT_EQ(m_typed, QStringLiteral("alice"));
    EXPECT_EQ(m_windows->Activated, (std::vector<TWindowHandle>{kTarget, kTarget})) << "and again at the end";
    EXPECT_EQ(LastFilledEntry(*m_view->WorkingFile()), m_mail);
    EXPECT_EQ(m_view->Changes().ActiveInfoItem(), m_mail) << "located in the view";

    // The fake appends, so without this the second fill would leave "alicesecret".
    m_typed.clear();
    EXPECT_TRUE(Fill(217));
    EXPECT_EQ(m_typed, QStringLiteral("secret"));
}

TEST_F(HotKeyFill, ATitleThatMatchesNothingTypesNothingAndSaysSo)
{
    // Gives the view a focused entry, so the test can tell that the fill does not fall back to it.
    m_view->Lists().SelectItem(m_bank);
    m_windows->Titles[kTarget] = QStringLiteral("Terminal");
    EXPECT_FALSE(Fill(216));
    EXPECT_TRUE(m_typed.isEmpty()) << "the focused entry is not typed into a window nothing ties it to";
    EXPECT_EQ(m_notices, QStringList{QStringLiteral("No entry matches the window \"Terminal\".")});
    EXPECT_TRUE(m_windows->Activated.empty());
    EXPECT_EQ(LastFilledEntry(*m_view->WorkingFile()), nullptr);

    m_windows->Titles[kTarget].clear();
    EXPECT_FALSE(Fill(216));
    EXPECT_EQ(m_notices.size(), 1) << "a window without a title ends silently";
}

TEST_F(HotKeyFill, SeveralMatchesGoToTheChooserAndCancelTypesNothing)
{
    std::vector<TInfo2Item*> offered;
    auto chooser = std::make_unique<Chooser>(offered);
    // Taken before the move below, and valid as long as the install keeps the fake.
    Chooser* chosen = chooser.get();
    test::TScopedInstall<IBrowserIntegration> install(SetBrowserIntegration, std::move(chooser));
    // Contains both "My Bank" and "Bank", so two entries match and are offered in database order.
    m_windows->Titles[kTarget] = QStringLiteral("My Bank - online");
    EXPECT_FALSE(Fill(216));
    EXPECT_EQ(offered, (std::vector<TInfo2Item*>{m_bank, m_bank2}));
    EXPECT_TRUE(m_typed.isEmpty());

    chosen->Pick = 1;
    EXPECT_TRUE(Fill(216));
    EXPECT_EQ(m_typed, QStringLiteral("carol"));
}

TEST_F(HotKeyFill, WithoutTheBrowserIntegrationTheStandInListChooses)
{
    m_windows->Titles[kTarget] = QStringLiteral("My Bank - online");
    QStringList rows;
    // Has to be set up before the fill, which does not return until the modal dialog is closed.
    test::WhenModalOpens<TfrmFillEntryChooser>([&](TfrmFillEntryChooser& dialog) {
        for (int i = 0; i < dialog.lstEntries()->count(); ++i)
            rows << dialog.lstEntries()->item(i)->text();
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Multiple entries found"));
        dialog.lstEntries()->setCurrentRow(1);
        dialog.accept();
    });
    EXPECT_TRUE(Fill(216));
    EXPECT_EQ(rows, (QStringList{QStringLiteral("Bank (bob)"), QStringLiteral("Bank 2 (carol)")}));
    EXPECT_EQ(m_typed, QStringLiteral("carol"));

    m_typed.clear();
    test::WhenModalOpens<TfrmFillEntryChooser>([](TfrmFillEntryChooser& dialog) { dialog.reject(); });
    EXPECT_FALSE(Fill(216));
    EXPECT_TRUE(m_typed.isEmpty());
}

// A login the browser add-on captured, with the browser integration's prompts as fakes and a clock of the
// test's.
class BrowserLogins : public HotKeyFill
{
protected:
    BrowserLogins()
    {
        // The source captures this fixture, so the destructor must remove it before the object is
        // gone.
        SetTickCountSource([this] { return m_now; });
        auto browser = std::make_unique<Chooser>(m_offered);
        m_browser = browser.get();
        m_install.emplace(SetBrowserIntegration, std::move(browser));
        m_mail->SetURL(QStringLiteral("https://mail.example/"));
        m_mail->LoginId = QStringLiteral("user");
        m_mail->PassId = QStringLiteral("pass");
    }
    ~BrowserLogins() override { SetTickCountSource(nullptr); }

    // Builds an entry that no database owns yet. Its field names equal those of Mail, so a test
    // that needs a difference sets its own.
    std::unique_ptr<TInfo2Item> Captured(const char* login, const char* password)
    {
        auto entry = std::make_unique<TInfo2Item>();
        entry->SetInfoClass(icPassword);
        entry->SetLogin(QString::fromUtf8(login));
        entry->SetPass(QString::fromUtf8(password));
        entry->LoginId = QStringLiteral("user");
        entry->PassId = QStringLiteral("pass");
        entry->WndTitle = m_mail->WndTitle;
        return entry;
    }

    std::uint32_t m_now = 100000;
    std::vector<TInfo2Item*> m_offered;
    Chooser* m_browser = nullptr;
    std::optional<test::TScopedInstall<IBrowserIntegration>> m_install;
};

TEST_F(BrowserLogins, ALoginJustAfterAHotKeyFillUpdatesThatEntryEvenOnAnotherSite)
{
    ASSERT_TRUE(Fill(216));
    // 19000 ms after the fill still counts as recent; the further 1000 ms below reach 20000, where
    // it no longer does.
    m_now += 19000;
    // Upper case on purpose: the captured login must match the stored "alice" regardless of case.
    std::unique_ptr<TInfo2Item> captured = Captured("ALICE", "new");
    captured->LoginId = QStringLiteral("email");
    captured->PassId = QStringLiteral("secret-field");
    EXPECT_FALSE(m_view->BrowserLogins().AddNewBrowserPassword(QStringLiteral("https://other.example/"), captured));
    EXPECT_EQ(m_browser->Finds, 0);
    EXPECT_EQ(m_browser->UpdatePrompts, 0) << "another site: the password is not offered";
    EXPECT_EQ(m_mail->LoginId, QStringLiteral("email"));
    EXPECT_EQ(m_mail->PassId, QStringLiteral("secret-field"));
    EXPECT_EQ(m_mail->GetPass(), QStringLiteral("secret"));
    EXPECT_TRUE(captured) << "the caller frees it";

    // Twenty seconds later the fill no longer counts.
    m_now += 1000;
    captured = Captured("alice", "new");
    EXPECT_FALSE(m_view->BrowserLogins().AddNewBrowserPassword(QStringLiteral("https://mail.example/"), captured));
    // With the fill too old, the stored logins are searched; Existing is null, so the add prompt
    // follows and is declined.
    EXPECT_EQ(m_browser->Finds, 1);
    EXPECT_EQ(m_browser->AddPrompts, 1);
}

TEST_F(BrowserLogins, TheSameLoginAgainChangesAndAsksNothing)
{
    m_browser->Existing = m_mail;
    std::unique_ptr<TInfo2Item> captured = Captured("alice", "secret");
    EXPECT_FALSE(
        m_view->BrowserLogins().AddNewBrowserPassword(QStringLiteral("https://mail.example/?from=login"), captured));
    EXPECT_EQ(m_browser->UpdatePrompts, 0);
    EXPECT_EQ(m_browser->AddPrompts, 0);
    EXPECT_FALSE(m_view->Modified());

    captured = Captured("alice", "changed");
    m_browser->AgreeToUpdate = true;
    // False although the stored password changes: no entry was added, so the captured one stays
    // with the caller.
    EXPECT_FALSE(
        m_view->BrowserLogins().AddNewBrowserPassword(QStringLiteral("https://mail.example/?from=login"), captured));
    EXPECT_EQ(m_browser->UpdatePrompts, 1);
    EXPECT_EQ(m_mail->GetPass(), QStringLiteral("changed"));
}

TEST_F(BrowserLogins, ANewLoginIsAddedOnlyWhenTheUserAgrees)
{
    std::unique_ptr<TInfo2Item> captured = Captured("dave", "pw");
    EXPECT_FALSE(m_view->BrowserLogins().AddNewBrowserPassword(QStringLiteral("https://new.example/"), captured));
    EXPECT_TRUE(captured);
    const qsizetype before = m_view->WorkingFile()->Passwords().Count();
    m_browser->AgreeToAdd = true;
    // Remembered before the call, because on success the database takes over the entry and
    // captured becomes null.
    TInfo2Item* added = captured.get();
    EXPECT_TRUE(m_view->BrowserLogins().AddNewBrowserPassword(QStringLiteral("https://new.example/"), captured));
    EXPECT_FALSE(captured);
    EXPECT_EQ(m_view->WorkingFile()->Passwords().Count(), before + 1);
    EXPECT_EQ(m_view->Changes().ActiveInfoItem(), added);
}

TEST_F(BrowserLogins, ASiteLineWithoutAStarMatchesOnlyTheSameSiteAndOneWithAStarIsAMask)
{
    TPassFile& database = *m_view->WorkingFile();
    database.SitesToIgnore.Add(QStringLiteral("https://bank.example/"));
    database.SitesToIgnore.Add(QStringLiteral("*.INTRANET.example*"));
    EXPECT_TRUE(m_view->BrowserLogins().IsIgnoredURL(QStringLiteral("http://www.bank.example/?session=1")));
    EXPECT_FALSE(m_view->BrowserLogins().IsIgnoredURL(QStringLiteral("https://bank.example/login")));
    EXPECT_TRUE(m_view->BrowserLogins().IsIgnoredURL(QStringLiteral("https://wiki.intranet.example/page")));
    // The mask needs a dot before "intranet", and here two slashes stand there, so the trailing
    // star does not help.
    EXPECT_FALSE(m_view->BrowserLogins().IsIgnoredURL(QStringLiteral("https://intranet.example.com/")));
    EXPECT_FALSE(m_view->BrowserLogins().IsIgnoredURL(QString()));
}

} // namespace
} // namespace sv
