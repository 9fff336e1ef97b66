/*
 * Puts the data module's policy checks to the test: rights of a database and of its entries,
 * seals, links, warnings, the required server session and the opening time. The fixture installs
 * fakes for prompts, dialogs and server session; a test sets flags on the database or an entry,
 * calls a check and compares what the fakes and message boxes recorded. A refused right, seal,
 * link or warning ends in EAbort, which stops the caller's operation, and a silent call shows no
 * message. CheckDBOpenTime() differs: it sets the shared opening time, or throws an Exception that
 * carries the text.
 */
#include "services/datamodule/DmStorage.h"

#include "core/common/DateTimes.h"
#include "core/common/Exceptions.h"
#include "core/model/AccessRights.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "core/server/ServerClient.h"
#include "services/globals/MessageBoxes.h"
#include "services/notify/Toast.h"

#include "tests/services/support/FakeNeighbours.h"
#include "tests/services/support/FakePolicyDialogs.h"
#include "tests/services/support/LocalSntpServer.h"
#include "tests/services/support/OptionsFixture.h"
#include "tests/services/support/RecordingMessageBoxes.h"
#include "tests/services/support/SandboxedDataModule.h"
#include "tests/support/FakeServerClient.h"
#include "tests/support/ScopedInstall.h"

#include <gtest/gtest.h>

#include <optional>

namespace sv {
namespace {

// Keeps just the body of each notification. The list belongs to the test and is held by reference,
// so it has to outlive the center.
class RecordingCenter : public INotificationCenter
{
public:
    explicit RecordingCenter(QStringList& shown) : m_shown(shown) {}
    void Present(const TToastNotification& notification) override { m_shown.append(notification.AlertBody); }

private:
    QStringList& m_shown;
};

// A data module with recording boxes, prompts, dialogs and server session, and a database of the
// enterprise server with an access policy.
class PolicyChecks : public test::OptionsTest
{
protected:
    PolicyChecks()
    {
        auto prompts = std::make_unique<test::FakeSignInPrompts>();
        // The plain pointer is taken before the move, because afterwards the installation owns the
        // fake and the tests still need to set answers and read counts.
        m_prompts = prompts.get();
        m_promptsInstall.emplace(SetSignInPrompts, std::move(prompts));
        auto dialogs = std::make_unique<test::FakePolicyDialogs>();
        m_dialogs = dialogs.get();
        m_dialogsInstall.emplace(SetPolicyDialogs, std::move(dialogs));
        // Without this flag the access rights are not looked at, and the tests of missing rights
        // would pass every call.
        m_database.AccessPolicy = true;
        m_database.UserID = QStringLiteral("me");
    }

    // Adds an entry, or a folder on request, with the title as its ID. The returned pointer lets a
    // test set flags on it or add entries below it through SubItems().
    TInfo2Item* AddEntry(TInfo2Items& items, const QString& title, bool folder = false)
    {
        TInfo2Item* item = items.AddNewItem(icPassword);
        item->ID = title;
        item->IsGroup = folder;
        return item;
    }

    // Another user's seal on the item, in the given status.
    void Seal(const TInfo2Item& item, quint8 status)
    {
        TPWDAccessRights* seal = m_database.AccessPermissions().Add();
        // Differs from the "me" that the fixture sets as the database's user.
        seal->Issuer = QStringLiteral("someone else");
        seal->SealStatus = status;
        // The seal is tied to the item by its fingerprint, in the form "fingerprint=1", so other
        // items of the database stay unsealed.
        seal->ItemAllowRights.append(item.FingerPrint + QStringLiteral("=1"));
    }

    // Members are destroyed in reverse order, so the database and the installed fakes go before
    // the module they were used with.
    test::TSandboxedDataModule m_module{m_sandbox};
    test::TRecordingMessageBoxes m_boxes;
    test::FakeSignInPrompts* m_prompts;
    test::FakePolicyDialogs* m_dialogs;
    test::FakeServerManager m_server;
    // Optional, so that the constructor can create the fake and note its address before it hands
    // the fake over.
    std::optional<test::TScopedInstall<ISignInPrompts>> m_promptsInstall;
    std::optional<test::TScopedInstall<IPolicyDialogs>> m_dialogsInstall;
    test::TScopedInstall<IServerManager> m_serverRegistration{RegisterServerManager, &m_server};
    TPassFile m_database;
};

struct DatabaseRightCase
{
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    // The bits taken away from a full set of rights; flags holds the bits the call asks for.
    std::uint32_t missing;
    std::uint32_t flags;
    const char* refusal; // nullptr: passes
};

class DatabaseRights : public PolicyChecks, public ::testing::WithParamInterface<DatabaseRightCase>
{};

TEST_P(DatabaseRights, TheFirstMissingRightInTableOrderDecides)
{
    // Every right but the missing ones is granted. In the last row Print is missing while Read and
    // Save are asked for, so the call passes.
    m_database.AccessRights = ~GetParam().missing;
    if (!GetParam().refusal) {
        EXPECT_TRUE(m_module.Module().CheckPolicy(&m_database, GetParam().flags, false));
        EXPECT_TRUE(m_boxes.Texts().isEmpty());
        return;
    }
    EXPECT_THROW(m_module.Module().CheckPolicy(&m_database, GetParam().flags, false), EAbort);
    // Exactly one message is expected even if two of the requested rights are missing.
    EXPECT_EQ(m_boxes.Texts(), QStringList{QString::fromUtf8(GetParam().refusal)});
}

// The rows with two missing rights settle the order: Read is reported before Export, and Delete
// before Save. With Export alone missing, the same request for Read and Export gives the export
// message, so a granted right is passed over.
INSTANTIATE_TEST_SUITE_P(
    Flags, DatabaseRights,
    ::testing::Values(DatabaseRightCase{"ReadAndExportReportRead", rights::Read | rights::Export,
                                        rights::Read | rights::Export, "Reading of passwords is disabled."},
                      DatabaseRightCase{"ExportAloneReportsExport", rights::Export, rights::Read | rights::Export,
                                        "Export of entries is disabled in Sentrova Vault Enterprise Server."},
                      DatabaseRightCase{"Print", rights::Print, rights::Print,
                                        "Printing of entries is disabled in Sentrova Vault Enterprise Server."},
                      DatabaseRightCase{"DeleteBeforeSave", rights::Save | rights::Delete,
                                        rights::Save | rights::Delete, "Deleting of entries is disabled."},
                      DatabaseRightCase{"BrowserFill", rights::AddonFill, rights::AddonFill,
                                        "This feature is disabled in Sentrova Vault Enterprise Server."},
                      DatabaseRightCase{
                          "Sync", rights::Sync, rights::Sync,
                          "Synchronizing of the database was disabled on the Sentrova Vault Enterprise Server."},
                      DatabaseRightCase{"UnaskedRightMissing", rights::Print, rights::Read | rights::Save, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PolicyChecks, ASilentRefusalShowsNothingAndStillEndsTheOperation)
{
    m_database.AccessRights = ~rights::Print;
    // Silence takes away the message only; the caller is still stopped by the exception.
    EXPECT_THROW(m_module.Module().CheckPolicy(&m_database, rights::Print, true), EAbort);
    EXPECT_TRUE(m_boxes.Texts().isEmpty());
}

TEST_F(PolicyChecks, WithoutAnAccessPolicyOnlyTheSecondPasswordIsAsked)
{
    m_database.AccessPolicy = false;
    // With no right granted at all, a pass can only mean that the rights were not consulted.
    m_database.AccessRights = 0;
    EXPECT_TRUE(m_module.Module().CheckPolicy(&m_database, rights::Print | rights::Delete, false));
    // Print and Delete do not ask for the second password, whereas Read, Update and Create ask
    // once each, which brings the count from 0 to 3.
    EXPECT_EQ(m_prompts->FileAsks, 0);
    for (const std::uint32_t flag : {rights::Read, rights::Update, rights::Create})
        EXPECT_TRUE(m_module.Module().CheckPolicy(&m_database, flag, false));
    EXPECT_EQ(m_prompts->FileAsks, 3);
    // Without a database there is nothing to check, and the call passes.
    EXPECT_TRUE(m_module.Module().CheckPolicy(nullptr, rights::Read, false));
}

TEST_F(PolicyChecks, ACancelledSecondPasswordEndsTheOperationWithoutAMessage)
{
    // The fake now answers like a user who cancels the prompt, and it stays that way for all three
    // calls.
    m_prompts->Answer = false;
    TInfo2Item* entry = AddEntry(m_database.Passwords(), QStringLiteral("Mail"));
    EXPECT_THROW(m_module.Module().CheckPolicy(&m_database, rights::Read, false), EAbort);
    EXPECT_THROW(m_module.Module().CheckItemPolicy(&m_database, entry, rights::Update, 0, false), EAbort);
    // Deleting does not ask for the second password, so the cancelling prompt cannot stop it.
    EXPECT_TRUE(m_module.Module().CheckItemPolicy(&m_database, entry, rights::Delete, 0, false));
    EXPECT_TRUE(m_boxes.Texts().isEmpty());
}

TEST_F(PolicyChecks, WithoutRegisteredPromptsAnUnlockedSecondPasswordIsNeverHandedOut)
{
    // With no prompts registered nobody can be asked. A database without a Hash still passes, but
    // once it has one the check must refuse, as passing would skip the second password.
    SetSignInPrompts(nullptr);
    EXPECT_TRUE(m_module.Module().CheckPolicy(&m_database, rights::Read, false));
    m_database.Hash = QStringLiteral("00112233445566778899aabbccddeeff");
    EXPECT_THROW(m_module.Module().CheckPolicy(&m_database, rights::Read, false), EAbort);
}

TEST_F(PolicyChecks, AFolderIsRefusedForAnItemTwoLevelsDownThatMayNotBeDeleted)
{
    // The tree is Team with Servers and Wiki in it, and Root inside Servers. Only Root denies
    // deleting.
    TInfo2Item* folder = AddEntry(m_database.Passwords(), QStringLiteral("Team"), true);
    TInfo2Item* inner = AddEntry(folder->SubItems(), QStringLiteral("Servers"), true);
    AddEntry(folder->SubItems(), QStringLiteral("Wiki"));
    TInfo2Item* locked = AddEntry(inner->SubItems(), QStringLiteral("Root"));
    locked->AccessDenyFlag = rights::Delete;

    // The third argument holds the rights asked of the folder itself, the fourth those asked of
    // everything inside. With 0 for the contents, Root is not looked at and the folder passes.
    EXPECT_TRUE(m_module.Module().CheckItemPolicy(&m_database, folder, rights::Read | rights::Delete, 0, false));
    // Now the contents are checked too, down to Root on the second level. Reading is allowed
    // there, so the message is about deleting.
    EXPECT_THROW(m_module.Module().CheckItemPolicy(&m_database, folder, rights::Read | rights::Delete,
                                           rights::Read | rights::Delete, false),
                 EAbort);
    EXPECT_EQ(m_boxes.Texts(), QStringList{QStringLiteral("Deleting of entries is disabled.")});
    // Two calls, one question each. Asking for every item inside would flood the user with
    // prompts.
    EXPECT_EQ(m_prompts->ItemAsks, 2); // for the folder only, never for what is inside
}

TEST_F(PolicyChecks, AContentsCheckForAddRefusesAnItemThatMayOnlyBeModified)
{
    TInfo2Item* folder = AddEntry(m_database.Passwords(), QStringLiteral("Team"), true);
    TInfo2Item* entry = AddEntry(folder->SubItems(), QStringLiteral("Wiki"));
    // Being allowed to update does not make up for the denied right to create, and a check that
    // mixed up the two would let this entry through.
    entry->AccessAllowFlag = rights::Update;
    entry->AccessDenyFlag = rights::Create;
    // The folder itself is asked for nothing here, so the refusal can only come from the entry
    // inside.
    EXPECT_THROW(m_module.Module().CheckItemPolicy(&m_database, folder, 0, rights::Create, false), EAbort);
    EXPECT_EQ(m_boxes.Texts(), QStringList{QStringLiteral("Adding of new entries is disabled.")});
}

TEST_F(PolicyChecks, ASealedItemInsideAFolderCountsAsUnreadableWithoutAQuery)
{
    TInfo2Item* folder = AddEntry(m_database.Passwords(), QStringLiteral("Team"), true);
    Seal(*AddEntry(folder->SubItems(), QStringLiteral("Vault")), 3);
    // For contents no query is opened to break the seal: the entry simply counts as one that may
    // not be read, and the usual message for that follows.
    EXPECT_THROW(m_module.Module().CheckItemPolicy(&m_database, folder, 0, rights::Read, false), EAbort);
    EXPECT_EQ(m_boxes.Texts(), QStringList{QStringLiteral("Access to the entry is disabled.")});
    EXPECT_TRUE(m_dialogs->Asked.isEmpty());
}

TEST_F(PolicyChecks, ASealedEntryPassesOnlyWhenTheQueryBrokeTheSeal)
{
    TInfo2Item* entry = AddEntry(m_database.Passwords(), QStringLiteral("Vault"));
    Seal(*entry, 2);
    EXPECT_THROW(m_module.Module().CheckItemPolicy(&m_database, entry, rights::Read, 0, false), EAbort);
    // The query was shown and answered with no, so the user already knows the reason and no
    // message box follows.
    EXPECT_EQ(m_dialogs->Asked, QStringList{QStringLiteral("seal:") + entry->FingerPrint});
    EXPECT_TRUE(m_boxes.Texts().isEmpty());

    m_dialogs->Asked.clear();
    // A silent call may not open the query, so the seal stays in force and the call is refused at
    // once.
    EXPECT_THROW(m_module.Module().CheckItemPolicy(&m_database, entry, rights::Use, 0, true), EAbort);
    EXPECT_TRUE(m_dialogs->Asked.isEmpty());

    m_dialogs->SealAnswer = true;
    EXPECT_TRUE(m_module.Module().CheckItemPolicy(&m_database, entry, rights::Use, 0, false));
    EXPECT_TRUE(m_module.Module().CheckItemPolicy(&m_database, entry, rights::Delete, 0, false));
    // The list was cleared above, so this one query belongs to the call for Use; the call for
    // Delete added none.
    EXPECT_EQ(m_dialogs->Asked.size(), 1);
}

TEST_F(PolicyChecks, ALinkToAMissingOrUnreadableEntryIsRefused)
{
    TInfo2Item* target = AddEntry(m_database.Passwords(), QStringLiteral("Master"));
    TInfo2Item* link = AddEntry(m_database.Passwords(), QStringLiteral("Link"));
    link->IsLink = true;
    // A link finds its target by fingerprint, not by title or ID.
    link->LinkedItem = target->FingerPrint;
    EXPECT_TRUE(m_module.Module().CheckLinkedItem(link, false));
    // The link itself carries no restriction; what refuses it is the right denied on the target.
    target->AccessDenyFlag = rights::Read;
    EXPECT_THROW(m_module.Module().CheckLinkedItem(link, false), EAbort);
    link->LinkedItem = QStringLiteral("00000000-0000-0000-0000-000000000000");
    EXPECT_THROW(m_module.Module().CheckLinkedItem(link, false), EAbort);
    // The messages stand in the order of the calls. The first call passed and left none, and a
    // missing target gets a text of its own.
    EXPECT_EQ(m_boxes.Texts(), (QStringList{QStringLiteral("Access to the entry is disabled."),
                                            QStringLiteral("Reference entry not found.")}));
}

struct WarningCase
{
    const char* name;
    int level;
    // A silent call shows no dialog, so the user cannot have seen the warning, whatever the answer
    // is set to.
    bool silent;
    bool answer;
    bool passes;
    const char* asked; // the dialog shown, "" for none
};

class Warnings : public PolicyChecks, public ::testing::WithParamInterface<WarningCase>
{};

TEST_P(Warnings, PassOnlyWhenSeenAndConfirmed)
{
    TInfo2Item* entry = AddEntry(m_database.Passwords(), QStringLiteral("Bank"));
    entry->WarnMsg = QStringLiteral("Ask the treasurer first.");
    entry->WarnLvl = quint8(GetParam().level);
    // Both answers are set because levels 1 and 2 open the warning dialog and level 3 the one to
    // agree to; a row needs to know only its level.
    m_dialogs->WarningAnswer = m_dialogs->AgreeAnswer = GetParam().answer;
    if (GetParam().passes)
        EXPECT_NO_THROW(m_module.Module().CheckConditionalAccess(nullptr, &m_database, entry, GetParam().silent));
    else
        EXPECT_THROW(m_module.Module().CheckConditionalAccess(nullptr, &m_database, entry, GetParam().silent), EAbort);
    // Asking an empty list for its first element is not allowed, so no dialog becomes an empty
    // string, which equals the "" in the table.
    const QString asked = m_dialogs->Asked.isEmpty() ? QString() : m_dialogs->Asked.front();
    EXPECT_EQ(asked, QString::fromUtf8(GetParam().asked));
    EXPECT_TRUE(m_boxes.Texts().isEmpty());
}

// Levels 1 to 3 need a dialog and a positive answer, so silent calls fail there even with the
// answer set to true. Level 0 and the unknown level 7 pass without either.
INSTANTIATE_TEST_SUITE_P(
    Levels, Warnings,
    ::testing::Values(WarningCase{"InformationPasses", 0, false, false, true, ""},
                      WarningCase{"ConfirmedWithOk", 1, false, true, true, "warning:Ask the treasurer first."},
                      WarningCase{"CancelledEnds", 2, false, false, false, "warning:Ask the treasurer first."},
                      WarningCase{"SilentLevelOneRefuses", 1, true, true, false, ""},
                      WarningCase{"SilentLevelTwoRefuses", 2, true, true, false, ""},
                      WarningCase{"AgreedPasses", 3, false, true, true, "agree:Warning|Ask the treasurer first.|Agree"},
                      WarningCase{"SilentLevelThreeRefuses", 3, true, true, false, ""},
                      WarningCase{"UnknownLevelPasses", 7, true, false, true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PolicyChecks, AnInformationalWarningBecomesANotification)
{
    QStringList toasts;
    // Declared after the list it writes to, so the center is gone before the list is destroyed.
    test::TScopedInstall center(SetNotificationCenter, std::make_unique<RecordingCenter>(toasts));
    TInfo2Item* entry = AddEntry(m_database.Passwords(), QStringLiteral("Bank"));
    entry->WarnMsg = QStringLiteral("Shared account");
    // The level is left as it is for a new entry. The call is silent, yet the notification still
    // appears: silence holds back dialogs and messages, not this.
    m_module.Module().CheckConditionalAccess(nullptr, &m_database, entry, true);
    EXPECT_EQ(toasts, QStringList{QStringLiteral("Shared account")});
}

TEST_F(PolicyChecks, AnEntryThatNeedsTheServerNeedsTheSessionOnThatHost)
{
    TInfo2Item* entry = AddEntry(m_database.Passwords(), QStringLiteral("Core switch"));
    entry->ServerRqrd = true;
    m_database.SVServer = QStringLiteral("vault.corp.example");
    m_server.Connected = true;
    // The host differs from the database's only in case, which must not count as another server.
    m_server.Host = QStringLiteral("VAULT.corp.example");
    EXPECT_NO_THROW(m_module.Module().CheckConditionalAccess(nullptr, &m_database, entry, false));

    m_server.Host = QStringLiteral("backup.corp.example");
    EXPECT_THROW(m_module.Module().CheckConditionalAccess(nullptr, &m_database, entry, false), EAbort);
    // The reverse of the case before: the host is right but there is no connection. Both
    // conditions have to hold together.
    m_server.Connected = false;
    m_server.Host = m_database.SVServer;
    EXPECT_THROW(m_module.Module().CheckConditionalAccess(nullptr, &m_database, entry, true), EAbort);
    // One message for two refusals, since the second call was silent. It names the server the
    // database belongs to, not the one connected at the time.
    EXPECT_EQ(m_boxes.Texts(), QStringList{QStringLiteral("An active connection to Sentrova Vault Server at "
                                                          "\"vault.corp.example\" is required to access this entry.")});
}

TEST_F(PolicyChecks, TheOpeningTimeComesFromTheTimeServerOnItsPort)
{
    // A fixed time far from the local clock, so that an opening time taken from this machine could
    // not pass.
    constexpr qint64 serverTime = 1700000000;
    test::LocalSntpServer server([](const QByteArray& request) { return test::Reply(request, serverTime); });
    // The time server is asked only when a limit is set and the database is opened offline, which
    // is what the false below stands for.
    m_database.AccessLimitHours = 8;
    m_database.AccessTimeServer = QStringLiteral("127.0.0.1");
    m_module.Module().SntpPort = server.Port();
    m_module.Module().CheckDBOpenTime(m_database, false);
    // Two seconds are allowed for the transfer and for rounding in the conversion.
    EXPECT_LE(std::llabs(ToQDateTime(DBOpenTime()).toSecsSinceEpoch() - serverTime), 2);
}

TEST_F(PolicyChecks, OnlineOrWithoutALimitTheOpeningTimeIsTheLocalTime)
{
    m_database.AccessLimitHours = 8;
    m_database.AccessTimeServer = QStringLiteral("127.0.0.1");
    m_module.Module().SntpPort = 9; // nothing answers there; no request may be sent
    const TDateTime before = Now();
    // Online, the limit of 8 hours does not lead to a request. The second call is offline but has
    // a limit of 0, which has the same effect.
    m_module.Module().CheckDBOpenTime(m_database, true);
    // Compared with "at least", because two readings of the clock may be equal.
    EXPECT_GE(DBOpenTime(), before);
    m_database.AccessLimitHours = 0;
    m_module.Module().CheckDBOpenTime(m_database, false);
    EXPECT_GE(DBOpenTime(), before);
}

TEST_F(PolicyChecks, ASilentTimeServerGivesTheThreeLineMessageWithItsPort)
{
    test::LocalSntpServer server([](const QByteArray&) { return QByteArray(); });
    m_database.AccessLimitHours = 8;
    m_database.AccessTimeServer = QStringLiteral("127.0.0.1");
    m_module.Module().SntpPort = server.Port();
    // A short wait keeps the test quick, as the full time has to run out before the error comes.
    m_module.Module().SntpTimeoutMs = 200;
    try {
        m_module.Module().CheckDBOpenTime(m_database, false);
        // Reached only if the check returned normally, which would mean that an unverified time
        // was accepted.
        FAIL() << "the time was not validated";
    } catch (const Exception& error) {
        // The port in the text is the one in SntpPort, so the user is told which port the firewall
        // has to open.
        EXPECT_EQ(error.Message(),
                  QStringLiteral("The database expiration time could not be validated.\n"
                                 "Make sure you are connected to the Internet and your firewall allows UDP "
                                 "connections on port %1.\nTime server: 127.0.0.1")
                      .arg(server.Port()));
    }
}

} // namespace
} // namespace sv
