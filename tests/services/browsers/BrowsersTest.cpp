/*
 * Checks how browsers are found and how an entry's address is opened, with nothing really started.
 * The fixture points the desktop's data folders into a sandbox and installs fakes for the dialogs,
 * the process starter and the browser integration. OpenURLInBrowser then gets an entry and a
 * target, and the tests read the program and arguments the starter recorded, the questions asked
 * and the messages shown. Other tests call the launch check, the trusted locations and the list of
 * ignored sites directly. Settings and database belong to the fixture, and the data module is
 * taken down before them.
 */
#include "services/browsers/Browsers.h"
#include "services/browsers/LaunchCheck.h"

#include "core/common/Exceptions.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "services/datamodule/DmStorage.h"
#include "services/folders/ProgramFolder.h"
#include "services/globals/MessageBoxes.h"
#include "services/settings/SettingsContainer.h"

#include "tests/services/support/OptionsFixture.h"
#include "tests/services/support/FakeNeighbours.h"
#include "tests/services/support/FakePolicyDialogs.h"
#include "tests/services/support/SandboxedDataModule.h"
#include "tests/support/ScopedInstall.h"

#include <QDir>
#include <QFile>

#include "tests/services/support/RecordingMessageBoxes.h"

#include <gtest/gtest.h>

#include <optional>

namespace sv {
namespace {

// A data module with the application settings, recording dialogs and a process starter that starts nothing;
// the desktop files come from two data folders of the sandbox.
class Browsers : public test::OptionsTest
{
protected:
    Browsers()
    {
        // The environment belongs to the whole process, so the old values are kept for the
        // destructor to put back.
        m_previousHome = qgetenv("XDG_DATA_HOME");
        m_previousDirs = qgetenv("XDG_DATA_DIRS");
        // The user's folder is searched ahead of the system's. The folder called missing is not
        // created by these tests, so the search also has to cope with a folder that does not
        // exist.
        qputenv("XDG_DATA_HOME", m_sandbox.Path(QStringLiteral("home-data")).toUtf8());
        qputenv("XDG_DATA_DIRS",
                (m_sandbox.Path(QStringLiteral("system-data")) + u':' + m_sandbox.Path(QStringLiteral("missing")))
                    .toUtf8());
        m_module.emplace(m_sandbox);
        // The module works on the fixture's settings, so a test can change them afterwards and
        // read back what the module wrote.
        m_module->Module().SetAppSettings(&m_settings);
        auto dialogs = std::make_unique<test::FakePolicyDialogs>();
        // Each fake is kept as a plain pointer before its ownership moves into the install; that
        // pointer is how tests set answers and read records.
        m_dialogs = dialogs.get();
        m_dialogsInstall.emplace(SetPolicyDialogs, std::move(dialogs));
        auto starter = std::make_unique<test::RecordingProcessStarter>();
        m_starter = starter.get();
        m_starterInstall.emplace(SetProcessStarter, std::move(starter));
        auto integration = std::make_unique<test::FakeBrowserIntegration>();
        m_integration = integration.get();
        m_integrationInstall.emplace(SetBrowserIntegration, std::move(integration));
        // The entry belongs to the database's list; the fixture only borrows it.
        m_entry = m_database.Passwords().AddNewItem(icPassword);
        // The login contains & and =, which would break an address's query if they went in
        // unencoded.
        m_entry->SetLogin(QStringLiteral("ann&bob=1"));
        m_entry->SetPass(QStringLiteral("s3cret"));
    }
    ~Browsers() override
    {
        // The record of the last launch points at this entry, which dies with m_database, so it
        // has to be cleared first.
        ForgetLaunchedEntry(m_entry);
        // Taken down by hand, since m_settings is declared later and would otherwise be destroyed
        // while the module still refers to it.
        m_module.reset();
        qputenv("XDG_DATA_HOME", m_previousHome);
        qputenv("XDG_DATA_DIRS", m_previousDirs);
    }

    void WriteDesktopFile(const QString& dataFolder, const QString& fileName, const QByteArray& content)
    {
        const QString folder = m_sandbox.Path(dataFolder + QStringLiteral("/applications"));
        // Succeeds when the folder already exists, so several files can be written to the same
        // one.
        QDir().mkpath(folder);
        QFile file(folder + u'/' + fileName);
        // A failure here leaves this helper only; the calling test goes on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // The number selects one start in the order they happened, 0 being the first; the fallback
    // test reads number 1.
    QStringList Arguments(std::size_t start = 0) const { return m_starter->Started.at(start).Arguments; }
    QString Program(std::size_t start = 0) const { return m_starter->Started.at(start).Program; }

    std::optional<test::TSandboxedDataModule> m_module;
    TSettingsContainer m_settings;
    test::TRecordingMessageBoxes m_boxes;
    std::optional<test::TScopedInstall<IPolicyDialogs>> m_dialogsInstall;
    std::optional<test::TScopedInstall<IProcessStarter>> m_starterInstall;
    std::optional<test::TScopedInstall<IBrowserIntegration>> m_integrationInstall;
    test::FakePolicyDialogs* m_dialogs;
    test::RecordingProcessStarter* m_starter;
    test::FakeBrowserIntegration* m_integration;
    TPassFile m_database;
    TInfo2Item* m_entry;
    QByteArray m_previousHome;
    QByteArray m_previousDirs;
    QString m_error;
};

TEST_F(Browsers, TheListHoldsTheDesktopsBrowsersWithTheFirstRowOfANameWinning)
{
    // Only the main group counts, so the action's Exec=other must not show up. The %u is dropped
    // and the row becomes Firefox=/opt/firefox/firefox.
    WriteDesktopFile(QStringLiteral("home-data"), QStringLiteral("firefox.desktop"),
                     "[Desktop Entry]\nType=Application\nName=Firefox\nExec=/opt/firefox/firefox %u\n"
                     "Categories=Network;WebBrowser;\n[Desktop Action new-window]\nName=New Window\nExec=other\n");
    // Hidden by the user's own file of the same name.
    WriteDesktopFile(QStringLiteral("system-data"), QStringLiteral("firefox.desktop"),
                     "[Desktop Entry]\nType=Application\nName=System Firefox\nExec=/usr/bin/firefox %u\n"
                     "Categories=WebBrowser;\n");
    // Has no Categories line and qualifies through its https handler. The quotes around the path
    // go as well.
    WriteDesktopFile(QStringLiteral("system-data"), QStringLiteral("chromium.desktop"),
                     "[Desktop Entry]\nType=Application\nName=Chromium\nExec=\"/usr/bin/chromium\" %U\n"
                     "MimeType=text/html;x-scheme-handler/https;\n");
    // Neither a browser category nor a web handler, so it is left out.
    WriteDesktopFile(QStringLiteral("system-data"), QStringLiteral("editor.desktop"),
                     "[Desktop Entry]\nType=Application\nName=Editor\nExec=/usr/bin/editor %f\nCategories=Utility;\n");
    // A different file whose name differs from Firefox in case only; that is taken as the same
    // name, and the earlier row stays.
    WriteDesktopFile(QStringLiteral("system-data"), QStringLiteral("zz-firefox-copy.desktop"),
                     "[Desktop Entry]\nType=Application\nName=FIREFOX\nExec=/usr/bin/ff %u\nCategories=WebBrowser;\n");
    // Would qualify by its category, but Hidden=true takes it out.
    WriteDesktopFile(QStringLiteral("system-data"), QStringLiteral("gone.desktop"),
                     "[Desktop Entry]\nType=Application\nName=Gone\nExec=/usr/bin/gone\nHidden=true\n"
                     "Categories=WebBrowser;\n");
    // Custom rows come after the desktop's. The second Chromium therefore loses to
    // /usr/bin/chromium, while Portable is new and keeps its separator and parameters.
    m_settings.CustomBrowsers = {QStringLiteral("Chromium=/home/me/chromium"),
                                 QStringLiteral("Portable=/home/me/browser") + kBrowserParameterSeparator +
                                     QStringLiteral("--profile x")};

    // A row from before must be gone afterwards: the list is rebuilt, not added to.
    QStringList list{QStringLiteral("stale=row")};
    EXPECT_TRUE(GetInstalledBrowsers(list));
    // Two fixed rows lead. The empty value of the system default fits the empty browser string
    // that makes OpenURLInBrowser use xdg-open.
    EXPECT_EQ(list, (QStringList{QStringLiteral("<Internal Browser>=") + ProgramFileName(),
                                 QStringLiteral("<System Default>="), QStringLiteral("Firefox=/opt/firefox/firefox"),
                                 QStringLiteral("Chromium=/usr/bin/chromium"),
                                 QStringLiteral("Portable=/home/me/browser") + kBrowserParameterSeparator +
                                     QStringLiteral("--profile x")}));
}

struct PrivateWindowCase
{
    const char* name;
    const char* browser;
    // The complete list in order, so a switch in the wrong place fails just as a missing one does.
    QStringList arguments;
};

class PrivateWindows : public Browsers, public ::testing::WithParamInterface<PrivateWindowCase>
{};

TEST_P(PrivateWindows, TheSwitchGoesWhereTheBrowserExpectsIt)
{
    // SafeMode is what asks for the private window; the entry's own parameter shows on which side
    // of it the switch lands.
    m_entry->SafeMode = true;
    m_entry->ParamStr = QStringLiteral("--new-window");
    EXPECT_TRUE(OpenURLInBrowser(m_entry, QString::fromUtf8(GetParam().browser), m_error,
                                 QStringLiteral("https://example.com/")));
    // The starter only records, so none of the browsers has to be installed.
    ASSERT_EQ(m_starter->Started.size(), 1u);
    EXPECT_EQ(Program(), QString::fromUtf8(GetParam().browser));
    EXPECT_EQ(Arguments(), GetParam().arguments);
    // The launch remembers the entry by address, which is why the fixture's destructor makes it
    // forget.
    EXPECT_EQ(LastLaunchedEntry().Entry, m_entry);
    EXPECT_EQ(LastLaunchedEntry().URL, QStringLiteral("https://example.com/"));
}

// Firefox, Chromium and Chrome get their switch before the address, Edge gets it after the entry's
// parameters, and a browser that is not recognised gets none but still opens the address.
INSTANTIATE_TEST_SUITE_P(
    Browsers, PrivateWindows,
    ::testing::Values(
        PrivateWindowCase{
            "Firefox", "/usr/lib/firefox/firefox", {"-private-window", "https://example.com/", "--new-window"}},
        PrivateWindowCase{"Chromium", "/usr/bin/chromium", {"-incognito", "https://example.com/", "--new-window"}},
        PrivateWindowCase{
            "Chrome", "/opt/google/chrome/google-chrome", {"-incognito", "https://example.com/", "--new-window"}},
        PrivateWindowCase{"Edge", "/usr/bin/microsoft-edge", {"https://example.com/", "--new-window", "-inprivate"}},
        PrivateWindowCase{"Other", "/usr/bin/lynx", {"https://example.com/", "--new-window"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Browsers, ExtraParametersOfTheBrowserComeBeforeTheEntrysOwn)
{
    m_entry->ParamStr = QStringLiteral("--entry \"two words\"");
    // The browser string carries its own parameters behind the separator. They follow the address
    // and precede the entry's, where the quotes keep two words together as one argument.
    const QString browser = QStringLiteral("/home/me/browser") + kBrowserParameterSeparator + QStringLiteral("--extra");
    EXPECT_TRUE(OpenURLInBrowser(m_entry, browser, m_error, QStringLiteral("http://example.com")));
    EXPECT_EQ(Arguments(), (QStringList{"http://example.com", "--extra", "--entry", "two words"}));
}

TEST_F(Browsers, ValuesPutIntoTheAddressArePercentEncoded)
{
    EXPECT_TRUE(OpenURLInBrowser(m_entry, QStringLiteral("/usr/bin/firefox"), m_error,
                                 QStringLiteral("www.example.com/login?user=<USER>")));
    EXPECT_EQ(Arguments(), QStringList{QStringLiteral("https://www.example.com/login?user=ann%26bob%3D1")});
}

TEST_F(Browsers, ThePasswordIsNeverPutIntoAnAddressForAnotherProgram)
{
    // Covers a named browser and the desktop's default. Each attempt shows one message, which
    // makes the two texts counted below. The placeholder is in lower case here and must be
    // recognised all the same.
    for (const QString& browser : {QStringLiteral("/usr/bin/firefox"), QString()}) {
        EXPECT_THROW(OpenURLInBrowser(m_entry, browser, m_error, QStringLiteral("https://example.com/?p=<pass>")),
                     EAbort);
    }
    // Arguments of a running program can be read by other processes, so the launch has to stop
    // before anything is started.
    EXPECT_TRUE(m_starter->Started.empty());
    ASSERT_EQ(m_boxes.Texts().size(), 2);
    EXPECT_TRUE(m_boxes.Texts().front().contains(QStringLiteral("command line")));
}

TEST_F(Browsers, TheProgramItselfOpensTheBuiltInBrowser)
{
    // The program's own file name selects the built-in browser. The password placeholder is
    // accepted here because the address does not pass through a command line.
    EXPECT_TRUE(OpenURLInBrowser(m_entry, ProgramFileName(), m_error, QStringLiteral("https://example.com/?p=<PASS>")));
    EXPECT_EQ(m_integration->Shown, std::vector<TInfo2Item*>{m_entry});
    EXPECT_TRUE(m_starter->Started.empty());
}

TEST_F(Browsers, WithoutABrowserTheDesktopOpensTheAddress)
{
    EXPECT_TRUE(OpenURLInBrowser(m_entry, QString(), m_error, QStringLiteral("https://example.com/")));
    ASSERT_EQ(m_starter->Started.size(), 1u);
    // An empty browser string hands the address to xdg-open as its single argument.
    EXPECT_EQ(Program(), QStringLiteral("xdg-open"));
    EXPECT_EQ(Arguments(), QStringList{QStringLiteral("https://example.com/")});
}

TEST_F(Browsers, ABrowserThatDoesNotStartFallsBackToTheDesktop)
{
    // The browser is tried first and recorded as start 0; after its failure xdg-open follows as
    // start 1.
    m_starter->Result = false;
    EXPECT_TRUE(
        OpenURLInBrowser(m_entry, QStringLiteral("/no/browser"), m_error, QStringLiteral("https://a.example/")));
    ASSERT_EQ(m_starter->Started.size(), 2u);
    EXPECT_EQ(Program(1), QStringLiteral("xdg-open"));
}

struct TargetCase
{
    const char* name;
    const char* target;
    // True when the target counts as a web address and must open without a question.
    bool web;
};

class Targets : public Browsers, public ::testing::WithParamInterface<TargetCase>
{};

TEST_P(Targets, OnlyHttpAndWwwAddressesSkipTheLaunchConfirmation)
{
    // The prepared answer is a refusal, so a question asked by mistake for a web address would
    // abort the launch and fail the test.
    m_dialogs->LaunchAnswer = TLaunchAnswer{false, false};
    const QString target = QString::fromUtf8(GetParam().target);
    if (GetParam().web) {
        EXPECT_TRUE(OpenURLInBrowser(m_entry, QStringLiteral("/usr/bin/firefox"), m_error, target));
        EXPECT_TRUE(m_dialogs->Asked.isEmpty());
        return;
    }
    EXPECT_THROW(OpenURLInBrowser(m_entry, QStringLiteral("/usr/bin/firefox"), m_error, target), EAbort);
    // The question must name the full target, unchanged, and the refusal must come before any
    // start.
    EXPECT_EQ(m_dialogs->Asked, QStringList{QStringLiteral("launch:") + target});
    EXPECT_TRUE(m_starter->Started.empty());
}

INSTANTIATE_TEST_SUITE_P(Addresses, Targets,
                         ::testing::Values(TargetCase{"Https", "HTTPS://example.com", true},
                                           TargetCase{"Www", "www.example.com", true},
                                           TargetCase{"CapitalWww", "WWW.example.com", false},
                                           TargetCase{"SchemeInsideAPath", "/tmp/x?://", false},
                                           TargetCase{"ScriptWithAddressInQuery", "/tmp/x.sh?a=://", false},
                                           TargetCase{"SchemeWithoutSlashes", "mailto:ann@example.com", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Browsers, ATargetThatLooksLikeAnOptionIsRefused)
{
    // A leading dash would make the started program read the target as an option. It is refused by
    // a false result with an error text, not by EAbort, and before the user is asked.
    EXPECT_FALSE(OpenURLInBrowser(m_entry, QString(), m_error, QStringLiteral("--help")));
    EXPECT_FALSE(m_error.isEmpty());
    EXPECT_TRUE(m_dialogs->Asked.isEmpty());
    EXPECT_TRUE(m_starter->Started.empty());
}

TEST_F(Browsers, AnAllowedProgramStartsWithItsParametersAsSeparateArguments)
{
    const QString program = m_sandbox.Path(QStringLiteral("tools/run.sh"));
    QDir().mkpath(m_sandbox.Path(QStringLiteral("tools")));
    QFile file(program);
    // Opening for writing creates the file; the permissions then make it executable for its owner.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    file.close();
    // No shell takes part, so the semicolon is an ordinary character. It sticks to the quoted text
    // before it and gives the argument "a b;", while rm and x are merely two more arguments.
    m_entry->ParamStr = QStringLiteral("-v \"a b\"; rm x");
    EXPECT_TRUE(OpenURLInBrowser(m_entry, QString(), m_error, program));
    ASSERT_EQ(m_starter->Started.size(), 1u);
    EXPECT_EQ(Program(), program);
    EXPECT_EQ(Arguments(), (QStringList{"-v", "a b;", "rm", "x"}));
}

TEST_F(Browsers, AllowWithTheBoxTickedTrustsTheFolder)
{
    // The first value is the user's permission, the second the ticked box.
    m_dialogs->LaunchAnswer = TLaunchAnswer{true, true};
    m_module->Module().CheckURLonLaunch(QStringLiteral("/opt/tools/first"));
    EXPECT_EQ(m_settings.TrustedURIs, QStringList{QStringLiteral("/opt/tools/")});
    m_module->Module().CheckURLonLaunch(QStringLiteral("/opt/tools/second"));
    // Still one question after two launches: the second file lies in the folder that the first
    // answer trusted.
    EXPECT_EQ(m_dialogs->Asked.size(), 1);

    // From here on the user refuses with the box ticked. Being asked at all shows that neither
    // another spelling of the folder nor a folder below it is covered, and a refusal must not add
    // a row.
    m_dialogs->LaunchAnswer = TLaunchAnswer{false, true};
    EXPECT_THROW(m_module->Module().CheckURLonLaunch(QStringLiteral("/opt/Tools/third")), EAbort);
    EXPECT_THROW(m_module->Module().CheckURLonLaunch(QStringLiteral("/opt/tools/sub/fourth")), EAbort);
    EXPECT_EQ(m_settings.TrustedURIs, QStringList{QStringLiteral("/opt/tools/")});
}

TEST_F(Browsers, AllowWithoutTheBoxTrustsNothing)
{
    m_dialogs->LaunchAnswer = TLaunchAnswer{true, false};
    m_module->Module().CheckURLonLaunch(QStringLiteral("/opt/tools/first"));
    // The same target again, to show that a plain permission holds for one launch only.
    m_module->Module().CheckURLonLaunch(QStringLiteral("/opt/tools/first"));
    EXPECT_EQ(m_dialogs->Asked.size(), 2);
    EXPECT_TRUE(m_settings.TrustedURIs.isEmpty());
    // An empty target passes without a question, so the count stays at two.
    m_module->Module().CheckURLonLaunch(QString());
    EXPECT_EQ(m_dialogs->Asked.size(), 2);
}

TEST(LaunchTrust, TheWholeTargetOrItsLocationIsTrusted)
{
    // The location runs up to and including the last slash; mailto:ann has none, so there the
    // colon ends it.
    EXPECT_EQ(LaunchLocation(QStringLiteral("/opt/tools/run")), QStringLiteral("/opt/tools/"));
    EXPECT_EQ(LaunchLocation(QStringLiteral("mailto:ann")), QStringLiteral("mailto:"));
    EXPECT_TRUE(IsTrustedLaunchTarget(QStringLiteral("/opt/run"), {QStringLiteral("/opt/run")}));
    // Rows are compared as a whole and not as a beginning, so trusting /opt/run says nothing about
    // /opt/run2.
    EXPECT_FALSE(IsTrustedLaunchTarget(QStringLiteral("/opt/run2"), {QStringLiteral("/opt/run")}));
    // The target has neither slash nor colon, and an empty row must not count as its location.
    EXPECT_FALSE(IsTrustedLaunchTarget(QStringLiteral("run"), {QString()}));
}

struct IgnoreCase
{
    const char* name;
    // The row as kept in the database: a plain address, or a mask if it contains a star.
    const char* row;
    const char* address;
    bool ignored;
};

class SitesToIgnore : public Browsers, public ::testing::WithParamInterface<IgnoreCase>
{};

TEST_P(SitesToIgnore, RowsMatchByAddressOrByMask)
{
    m_database.SitesToIgnore.Add(QString::fromUtf8(GetParam().row));
    EXPECT_EQ(IsSiteIgnored(QString::fromUtf8(GetParam().address), &m_database), GetParam().ignored);
}

// A plain row must equal the whole address, apart from case, so bank.example does not cover a page
// below it. In a mask, [0-9] stands for one digit: shop7 fits and shopx does not. Without a star
// the brackets are ordinary characters.
INSTANTIATE_TEST_SUITE_P(
    Rows, SitesToIgnore,
    ::testing::Values(IgnoreCase{"SameAddress", "https://bank.example/", "HTTPS://BANK.example/", true},
                      IgnoreCase{"ContainedIsNoMatch", "bank.example", "https://bank.example/login", false},
                      IgnoreCase{"Mask", "*://*.bank.example/*", "https://www.bank.example/login", true},
                      IgnoreCase{"MaskWithSet", "https://shop[0-9].example/*", "https://shop7.example/a", true},
                      IgnoreCase{"MaskWithSetMiss", "https://shop[0-9].example/*", "https://shopx.example/a", false},
                      IgnoreCase{"SetWithoutStarIsNoMask", "https://shop[0-9].example/", "https://shop7.example/",
                                 false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Browsers, ADatabaseOfTheServerUsesTheApplicationsList)
{
    m_database.SitesToIgnore.Add(QStringLiteral("https://own.example/"));
    m_settings.SitesToIgnoreStatic = {QStringLiteral("https://static.example/")};
    // A server name switches the database over to the application's list. It replaces the
    // database's own rows and is not merged with them, as the second check shows.
    m_database.SVServer = QStringLiteral("vault.corp.example");
    EXPECT_TRUE(IsSiteIgnored(QStringLiteral("https://static.example/"), &m_database));
    EXPECT_FALSE(IsSiteIgnored(QStringLiteral("https://own.example/"), &m_database));
    // Without a database nothing is ignored, not even an address on the application's list.
    EXPECT_FALSE(IsSiteIgnored(QStringLiteral("https://static.example/"), nullptr));
}

} // namespace
} // namespace sv
