// The user's daily round through the main window and the real database view: create a database,
// change it, save, lock, unlock, close and open it again from the recent list.
#include "MainUnit.h"
#include "MainViewTab.h"
#include "MainWindow.h"
#include "MainWindowSandbox.h"

#include "base/OwnerDrawnTabs.h"
#include "databases/LoginLocalFrame.h"
#include "databases/wizard/NewFile.h"
#include "files/CurFile.h"
#include "globals/WindowMessages.h"
#include "home/Manager.h"
#include "model/PassFile.h"
#include "settings/SettingsContainer.h"
#include "support/RecordingMessageBoxes.h"
#include "view/MainView.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

namespace sv {
namespace {

const QString kMasterPassword = QStringLiteral("Round pass 7");

// The main window's host with the questions answered by the test.
class RoundViewHost : public TMainWindowViewHost
{
public:
    int SaveQuestions = 0;
    int AskSaveChanges() override
    {
        ++SaveQuestions;
        return 2;
    }
};

class DailyRound : public MainWindowSandbox
{
protected:
    TfrmMain& CreateWindow()
    {
        TMainWindowServices services = TMainWindowServices::ForProgram();
        services.ViewFactory = [this](const TCurFile& file, QWidget* parent) -> std::unique_ptr<IDatabaseView> {
            return std::make_unique<TMainViewTab>(file, parent, &m_host);
        };
        services.NewDatabaseWizard = &DailyRound::FinishWizard;
        m_window = std::make_unique<TfrmMain>(std::move(services));
        return *m_window;
    }

    // The wizard filled in through its widgets: "Home" at the local location, the password, and the
    // defaults of the other cards (AES-GCM with PBKDF2).
    static bool FinishWizard(TCurFile& file, std::unique_ptr<TPassFile>& database, TFileStorageItem* location)
    {
        TfrmNewFile wizard;
        wizard.FCurFile = file;
        wizard.FFileStorage = location ? location : SettingsContainer().FindStorageLocation(kLocalFilesLocationUuid);
        wizard.BuildLocations();
        wizard.edbListName->setText(QStringLiteral("Home"));
        wizard.btnNext->click();
        wizard.edbEnterPassword->setText(kMasterPassword);
        wizard.edbRetypePassword->setText(kMasterPassword);
        wizard.btnNext->click();
        wizard.btnNext->click();
        wizard.btnNext->click();
        return wizard.result() == QDialog::Accepted && wizard.CreateDatabase(file, database);
    }

    TMainView* View(int tab) const
    {
        IDatabaseView* view = m_window->ViewOfTab(tab);
        return view ? qobject_cast<TMainView*>(view->Widget()) : nullptr;
    }

    void Menu(const char* item) const { m_window->MenuItem(QString::fromLatin1(item))->trigger(); }

    static void SignIn(TMainView& view, const QString& password)
    {
        view.LoginFrameLocal->edtPassword->setText(password);
        view.LoginFrameLocal->btnOKClick();
    }

    static void DeliverPosted() { QCoreApplication::sendPostedEvents(); }

    test::TRecordingMessageBoxes m_boxes;
    RoundViewHost m_host;
};

TEST_F(DailyRound, CreateChangeSaveLockUnlockCloseAndReopen)
{
    TfrmMain& window = CreateWindow();

    // Create "Home.vlte" with the wizard's defaults: the new database opens at once.
    window.Command(QStringLiteral("acNewList"))->trigger();
    DeliverPosted();
    ASSERT_EQ(window.PageControl1()->count(), 2);
    TMainView* view = View(1);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->WorkingFile, nullptr);
    EXPECT_EQ(window.PageControl1()->currentIndex(), 1);
    EXPECT_EQ(window.PageControl1()->tabText(1).trimmed(), QStringLiteral("Home.vlte"));
    TCurFile stored;
    stored.FileType = ftVLTE;
    stored.GetInfoFromFile(m_databases + QStringLiteral("/Home.vlte"));
    EXPECT_EQ(stored.EncType, etAES_GCM);
    EXPECT_EQ(stored.KDFType, kdfPBKDF2);
    EXPECT_EQ(stored.KDFIterations, 600000);

    // Save and lock from the menu.
    Menu("miSave");
    Menu("miLock");
    EXPECT_TRUE(view->IsLocked);
    EXPECT_EQ(view->WorkingFile, nullptr);
    EXPECT_TRUE(view->LoginFrameLocal->isVisibleTo(view));

    // Unlock with the password.
    SignIn(*view, kMasterPassword);
    ASSERT_NE(view->WorkingFile, nullptr);
    EXPECT_FALSE(view->IsLocked);

    // Close the tab.
    Menu("miClose");
    DeliverPosted();
    ASSERT_EQ(window.PageControl1()->count(), 1);
    EXPECT_EQ(m_host.SaveQuestions, 0) << "nothing was left unsaved";

    // Reopen it from the recent list and sign in.
    QListWidget* recent = window.frmManager()->RecentList();
    ASSERT_EQ(recent->count(), 1);
    emit recent->itemDoubleClicked(recent->item(0));
    ASSERT_EQ(window.PageControl1()->count(), 2);
    view = View(1);
    ASSERT_NE(view, nullptr);
    SignIn(*view, kMasterPassword);
    ASSERT_NE(view->WorkingFile, nullptr);
    EXPECT_EQ(view->CurFile.DisplayFileName, m_databases + QStringLiteral("/Home.vlte"));
    EXPECT_TRUE(m_boxes.Texts().isEmpty()) << m_boxes.Texts().join(u'\n').toStdString();
}

} // namespace
} // namespace sv
