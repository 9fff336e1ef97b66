// The sign-in forms a browser extension captures become entries of the current view.
#include "tests/mainwindow/MainWindowFixture.h"

#include "tests/support/FreedBlockWatch.h"

#include "core/common/Fingerprint.h"
#include "core/model/Info2Item.h"
#include "core/model/PassFile.h"
#include "services/globals/ModalState.h"
#include "services/options/ProgramOptions.h"
#include "services/urls/WebAddress.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace sv {
namespace {

using test::mainwindow::CapturedForms;

TEST_F(CapturedForms, ACapturedFormBecomesANewEntryOfTheCurrentView)
{
    // The address carries a query and a fragment and the title has 300 characters, so that both
    // the trimming of the URL and the cut to 255 show in the entry. CapturedURLs still keeps the
    // full address.
    const QString url = QStringLiteral("https://login.example.com/signin?next=/home#top");
    ASSERT_TRUE(Post(Request(url, QString(300, QLatin1Char('t')))));
    ASSERT_EQ(View(1)->Captured.size(), 1u);
    EXPECT_EQ(View(1)->CapturedURLs, QStringList{url});
    const TInfo2Item& entry = *View(1)->Captured[0];
    EXPECT_EQ(entry.GetURL(), QStringLiteral("https://login.example.com/signin"));
    EXPECT_EQ(entry.ID, ExtractSiteHost(url));
    EXPECT_FALSE(entry.ID.contains(QStringLiteral("://")));
    // The one URL mask is the bare host between two asterisks, not the captured address.
    EXPECT_EQ(entry.URLs.Items(), QStringList{QLatin1Char('*') + entry.ID + QLatin1Char('*')});
    EXPECT_EQ(entry.WndTitle, QString(255, QLatin1Char('t')));
    EXPECT_EQ(entry.GetLogin(), QStringLiteral("alice@example.com"));
    EXPECT_EQ(entry.LoginId, QStringLiteral("user"));
    EXPECT_EQ(entry.PassId, QStringLiteral("pw"));
    EXPECT_EQ(entry.FingerPrint.size(), NewFingerprint().size());
    EXPECT_GT(entry.Created, 0);
    // The count is back at zero, so the capture left no modal state behind that would block the
    // next form.
    EXPECT_EQ(ModalStateCount(), 0);
    EXPECT_TRUE(m_boxes.Texts().empty());
}

TEST_F(CapturedForms, TheRequestLeavesNoCopyOfItsTextsInMemoryItLetsGo)
{
    if (!test::TFreedBlockWatch::Available())
        GTEST_SKIP() << "the sanitizers bring their own allocator";
    // A member the program does not read: only the reading of the request itself can copy it.
    const QString secret = QStringLiteral("Kept-Secret-Of-The-Page-4f1c");
    QJsonObject request =
        QJsonDocument::fromJson(Request(QStringLiteral("https://example.com/login")).toUtf8()).object();
    request[QStringLiteral("note")] = secret;
    const QString text = QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact));
    // The test's own parsed copy is released before the watch starts, so it cannot be taken for
    // one the program left. secret and text live on past the watch for the same reason.
    request = QJsonObject();
    bool seen = false;
    {
        // The watch covers just the handling of the request; the result is copied out, and the
        // checks run after it has ended.
        const test::TFreedBlockWatch watch(secret);
        ASSERT_TRUE(Post(text));
        seen = watch.Seen();
    }
    EXPECT_EQ(View(1)->Captured.size(), 1u);
    EXPECT_FALSE(seen) << "a copy of the request went back to the allocator unwiped";
}

TEST_F(CapturedForms, ThePageSendingItsFormAgainWithinTwoSecondsGivesOneEntry)
{
    const QString url = QStringLiteral("https://example.com/login");
    Post(Request(url));
    // One millisecond short of the limit, so the same address is dropped and the count stays at 1.
    m_now += 1999;
    Post(Request(url));
    EXPECT_EQ(View(1)->Captured.size(), 1u);
    // Another address is taken at once, although no time has passed: the limit applies to a repeat
    // of the same form.
    Post(Request(QStringLiteral("https://example.org/login")));
    EXPECT_EQ(View(1)->Captured.size(), 2u);
    // Exactly 2000 ms after the last form the same address counts as new, which gives the third
    // entry. The limit itself is therefore outside the blocked span.
    m_now += 2000;
    Post(Request(QStringLiteral("https://example.org/login")));
    EXPECT_EQ(View(1)->Captured.size(), 3u);
    // An address of blanks alone adds nothing.
    Post(Request(QStringLiteral("   ")));
    EXPECT_EQ(View(1)->Captured.size(), 3u);
}

TEST_F(CapturedForms, NoFormIsKeptWithoutAnOpenViewOrWhileADialogIsOpen)
{
    {
        // The guard ends with this block, so the refusals further down have causes of their own:
        // first the option, then the tab in front.
        TModalStateGuard dialog;
        EXPECT_FALSE(Post(Request(QStringLiteral("https://example.com/"))));
    }
    EXPECT_EQ(m_shown,
              QStringList{QStringLiteral("Please close all modal dialog boxes to create a new password entry.")});
    ProgramOptions.AddonSuggest = false;
    EXPECT_FALSE(Post(Request(QStringLiteral("https://example.com/"))));
    ProgramOptions.AddonSuggest = true;
    m_window->PageControl1()->setCurrentIndex(0);
    EXPECT_FALSE(Post(Request(QStringLiteral("https://example.com/"))));
    EXPECT_TRUE(View(1)->Captured.empty());
    // Still the one message from the dialog case; the other two refusals are silent.
    EXPECT_EQ(m_shown.size(), 1);
}

TEST_F(CapturedForms, ADatabaseWithoutPasswordEntriesOrLockedTakesNoForm)
{
    // Clearing bit 0 takes password entries out of the allowed classes. Post still returns true
    // here, so its result does not tell whether an entry was made; Captured does.
    View(1)->Database->InfoClasses = kAllInfoClasses & ~1u;
    EXPECT_TRUE(Post(Request(QStringLiteral("https://example.com/"))));
    View(1)->Database->InfoClasses = kAllInfoClasses;
    View(1)->Locked = true;
    Post(Request(QStringLiteral("https://example.com/")));
    EXPECT_TRUE(View(1)->Captured.empty());
    EXPECT_TRUE(m_boxes.Texts().empty());
    EXPECT_EQ(ModalStateCount(), 0);
}

} // namespace
} // namespace sv
