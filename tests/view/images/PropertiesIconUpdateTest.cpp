// The properties' update of the entries' site icons on a worker thread, against a server of the test.
#include "databases/properties/FileProps.h"

#include "tests/services/support/RecordingMessageBoxes.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestApplication.h"
#include "tests/view/images/IconView.h"
#include "tests/view/images/LocalIconService.h"

#include "core/model/IconItems.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "databases/properties/FilePropsView.h"
#include "services/folders/DataFolder.h"
#include "services/net/Favicon.h"
#include "ui/base/ProgressWindow.h"
#include "view/images/EntryIconDownload.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QPushButton>
#include <QThread>

#include <gtest/gtest.h>

#include <future>
#include <optional>

namespace sv {
namespace {

using test::PngIcon;

class PropsView : public test::BasicIconView<IFilePropsView>
{
public:
    TCurFile& EditableCurFile() override { return File; }
    QWidget* PropsOwner() override { return nullptr; }
};

// The view's download, noting on which thread each half runs; the first fetch can be held at a gate.
class WatchedDownload : public TViewEntryIconDownload
{
public:
    // Runs before the base class does the real fetch. The thread of the application object is
    // taken as the UI thread, and a call from there is noted as a mistake for the test to report.
    QString FetchEntryIcon(const QString& address, const std::atomic<bool>* cancelled) override
    {
        if (QThread::currentThread() == QCoreApplication::instance()->thread())
            FetchedOnUiThread = true;
        // exchange returns the former value, so the first call sees false and waits while later
        // calls pass straight through. Gate is read here without a lock, so a test must set it
        // before it starts the update.
        if (Gate && !m_gated.exchange(true))
            Gate->wait();
        return TViewEntryIconDownload::FetchEntryIcon(address, cancelled);
    }
    int ApplyEntryIcon(IEntryEditorView& view, TInfo2Item& entry, const QString& iconFile) override
    {
        // The opposite check to the one in FetchEntryIcon: the database and the view belong to the
        // UI thread, so a change from another thread is noted.
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            AppliedOffUiThread = true;
        return TViewEntryIconDownload::ApplyEntryIcon(view, entry, iconFile);
    }

    // Atomic because the worker may write it while the test's thread reads it.
    std::atomic<bool> FetchedOnUiThread{false};
    bool AppliedOffUiThread = false;
    std::optional<std::shared_future<void>> Gate;

private:
    std::atomic<bool> m_gated{false};
};

class PropertiesIconUpdate : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Qt reads this variable when the application object is created, so it has to be set
        // before the next call; the tests then need no display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        test::EnsureWidgetsApplication();
    }
    void SetUp() override
    {
        auto download = std::make_unique<WatchedDownload>();
        // The raw pointer is taken before ownership moves to the global hook, so that tests can
        // set the gate and read the notes. The hook returns the former download, which TearDown
        // puts back.
        m_download = download.get();
        m_savedDownload = SetEntryIconDownload(std::move(download));
    }
    void TearDown() override
    {
        SetEntryIconDownload(std::move(m_savedDownload));
    }

    TInfo2Item* Add(TInfo2Items& items, TInfoClass type, const QString& url)
    {
        TInfo2Item* entry = items.AddNewItem(type);
        entry->ID = url;
        entry->SetURL(url);
        return entry;
    }
    // Starts the update and waits until the dialog is usable again.
    void RunUpdate(TfrmFileProps& dialog)
    {
        dialog.FCurrentFrame = &m_view;
        // Set before the click, so that the run does not spend time pausing between sites.
        dialog.FIconPause = std::chrono::milliseconds(0);
        dialog.btnRebuildIconsClick();
        WaitForDialog(dialog);
    }
    static void WaitForDialog(TfrmFileProps& dialog)
    {
        // The dialog is disabled while the update runs, so being enabled again marks the end. The
        // loop has to process events because the icons are applied on this same thread; merely
        // sleeping would block the update. The 20 seconds turn a hang into a failure.
        QDeadlineTimer deadline(20000);
        while (!dialog.isEnabled() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // A fatal assertion leaves just this helper; the calling test goes on with its own checks.
        ASSERT_TRUE(dialog.isEnabled()) << "the update did not finish";
    }

    // Must stay above m_server, which refers into it, since members are initialised in the order
    // of declaration.
    test::LocalIconService m_service;
    test::LocalHttpServer& m_server = m_service.Server;
    test::TRecordingMessageBoxes m_boxes;
    PropsView m_view;
    WatchedDownload* m_download = nullptr;

private:
    std::unique_ptr<IEntryIconDownload> m_savedDownload;
};

TEST_F(PropertiesIconUpdate, TheButtonShowsOnlyWithAFaviconService)
{
    // isHidden() is asked because these dialogs are never shown, so isVisible() would be false in
    // both cases. Each check builds a new dialog, the second one after the service address has
    // been cleared.
    EXPECT_FALSE(TfrmFileProps().findChild<QPushButton*>(QStringLiteral("btnRebuildIcons"))->isHidden());
    SetFaviconServiceBase(QString());
    EXPECT_TRUE(TfrmFileProps().findChild<QPushButton*>(QStringLiteral("btnRebuildIcons"))->isHidden());
}

TEST_F(PropertiesIconUpdate, FetchesOnTheWorkerAndChangesTheDatabaseOnTheUiThread)
{
    TInfo2Items& items = m_view.Database->Passwords();
    TInfo2Item* shop = Add(items, icPassword, QStringLiteral("https://shop.example.com/login"));
    TInfo2Item* custom = Add(items, icCustom, QStringLiteral("http://www.other.org/"));
    TInfo2Item* passkey = Add(items, icPasskey, QStringLiteral("https://keys.example.net"));
    TInfo2Item* local = Add(items, icPassword, QStringLiteral("file:///tmp/form.html"));
    TInfo2Item* note = Add(items, icInformation, QStringLiteral("https://notes.example.com"));
    Add(items, icPassword, QString());
    TInfo2Item* folder = items.Add();
    folder->ID = QStringLiteral("Work");
    folder->IsGroup = true;
    // Lies one level down, so its request shows that the update also walks into folders.
    TInfo2Item* inner = Add(folder->SubItems(), icPassword, QStringLiteral("https://intranet.example.io"));

    TfrmFileProps dialog;
    RunUpdate(dialog);

    EXPECT_EQ(m_server.Requests().size(), 4U) << "only web addresses of password, custom and passkey entries";
    for (TInfo2Item* entry : {shop, custom, passkey, inner})
        EXPECT_TRUE(entry->ImageCustom) << entry->GetURL().toStdString();
    EXPECT_FALSE(local->ImageCustom);
    EXPECT_FALSE(note->ImageCustom);
    // The server answers each request with the same PNG, yet four items are expected: equal
    // pictures from different sites are not merged.
    EXPECT_EQ(m_view.Database->IconItems().Count(), 4);
    EXPECT_FALSE(m_download->FetchedOnUiThread.load());
    EXPECT_FALSE(m_download->AppliedOffUiThread);
    EXPECT_TRUE(m_view.IsModified);
    EXPECT_GE(m_view.Rebuilds, 1);
    EXPECT_EQ(ProgressWindow(), nullptr);
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("lblCustomIcons"))->text(), QStringLiteral("4"));
    // Four requests gave four icons, so the entry counted as failed did not reach the server.
    ASSERT_EQ(m_boxes.Texts(), QStringList{QStringLiteral("Successfully updated: 4 icons; failed: 1 icons")});
}

TEST_F(PropertiesIconUpdate, WithoutWebAddressesShowsNoSummary)
{
    Add(m_view.Database->Passwords(), icPassword, QString());
    Add(m_view.Database->Passwords(), icPassword, QStringLiteral("file:///tmp/form.html"));
    TfrmFileProps dialog;
    RunUpdate(dialog);
    EXPECT_TRUE(m_server.Requests().empty());
    // No box at all is expected, not one that reports zero icons.
    EXPECT_TRUE(m_boxes.Texts().isEmpty());
}

TEST_F(PropertiesIconUpdate, ConfirmedIconDeletionRunsBeforeTheUpdate)
{
    m_view.Database->IconItems().Add()->Name = QStringLiteral("old");
    Add(m_view.Database->Passwords(), icPassword, QStringLiteral("https://shop.example.com"));
    TfrmFileProps dialog;
    // Stands for a deletion the user has already confirmed but not yet applied. The update has to
    // carry it out first, or the new icon would be added beside "old", and then clear the flag so
    // that a later apply does not delete the new icon.
    dialog.FDeleteCustomIcons = true;
    RunUpdate(dialog);
    EXPECT_FALSE(dialog.FDeleteCustomIcons) << "the request is done, not repeated by the apply";
    ASSERT_EQ(m_view.Database->IconItems().Count(), 1);
    // The icon is named after the site without its subdomain: shop.example.com gives example.com.
    // The name also proves that the one remaining item is the new one.
    EXPECT_EQ(m_view.Database->IconItems()[0]->Name, QStringLiteral("example.com"));
}

TEST_F(PropertiesIconUpdate, CancelStopsAfterTheCurrentSite)
{
    std::promise<void> open;
    // Holds the worker in its first fetch until open.set_value(), which gives the test time to
    // press Cancel at a known point.
    m_download->Gate = open.get_future().share();
    TInfo2Items& items = m_view.Database->Passwords();
    TInfo2Item* first = Add(items, icPassword, QStringLiteral("https://one.example.com"));
    TInfo2Item* second = Add(items, icPassword, QStringLiteral("https://two.example.org"));
    Add(items, icPassword, QStringLiteral("https://three.example.net"));

    TfrmFileProps dialog;
    dialog.FCurrentFrame = &m_view;
    dialog.FIconPause = std::chrono::milliseconds(0);
    dialog.btnRebuildIconsClick();
    // The click returns while the work is still going on, which RunUpdate would hide by waiting
    // for the end.
    ASSERT_FALSE(dialog.isEnabled());
    QDeadlineTimer deadline(20000);
    // Label2 shows the address being worked on. Once it names the first entry, the worker cannot
    // get past that site, because the gate is still closed.
    while ((ProgressWindow() == nullptr || ProgressWindow()->Label2->text() != first->GetURL()) &&
           !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_NE(ProgressWindow(), nullptr);
    ASSERT_EQ(ProgressWindow()->Label2->text(), first->GetURL());
    EXPECT_EQ(ProgressWindow()->windowModality(), Qt::ApplicationModal) << "reachable above the modal dialog";
    ProgressWindow()->btnCancel->click();
    // Opened after the click, so the cancel request is already there when the first fetch goes on.
    // That site is still finished and its icon applied, while the second one is never requested:
    // one request, one icon, no failures.
    open.set_value();
    WaitForDialog(dialog);

    EXPECT_EQ(m_server.Requests().size(), 1U);
    EXPECT_TRUE(first->ImageCustom);
    EXPECT_FALSE(second->ImageCustom);
    EXPECT_EQ(m_boxes.Texts(), QStringList{QStringLiteral("Successfully updated: 1 icons; failed: 0 icons")});
}

} // namespace
} // namespace sv
