#include "ui/widgets/SealQuery.h"
#include "ui/widgets/WidgetPolicyDialogs.h"

#include "core/common/Exceptions.h"
#include "core/files/CurFile.h"
#include "core/model/AccessRights.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "core/server/ServerClient.h"
#include "services/datamodule/DmStorage.h"
#include "services/globals/MessageBoxes.h"
#include "services/globals/ModalState.h"

#include "tests/services/support/OptionsFixture.h"
#include "tests/services/support/SandboxedDataModule.h"
#include "tests/support/FakeServerClient.h"
#include "tests/support/ScopedInstall.h"
#include "tests/support/TestApplication.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

#include "tests/services/support/RecordingMessageBoxes.h"

#include <gtest/gtest.h>

#include <functional>

namespace sv {
namespace {

// Runs what the test does with the seal query once it is open, then lets the event loop go on.
void WhenSealQueryOpens(std::function<void(TfrmSealQuery&)> act)
{
    // The timer fires in the next event loop that runs, normally the dialog's own. If the dialog
    // is not up by then, the loop below keeps processing events for up to five seconds.
    QTimer::singleShot(0, [act = std::move(act)] {
        const QDeadlineTimer deadline(5000);
        TfrmSealQuery* dialog = nullptr;
        while (!dialog && !deadline.hasExpired()) {
            QApplication::processEvents();
            dialog = dynamic_cast<TfrmSealQuery*>(QApplication::activeModalWidget());
        }
        // A failed assertion leaves the lambda here, so act is not called with a null dialog.
        ASSERT_NE(dialog, nullptr);
        act(*dialog);
    });
}

// A database of the server with an entry under another user's seal, the widget dialogs and a session fake.
class SealQuery : public test::OptionsTest
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        test::EnsureWidgetsApplication();
    }

    SealQuery()
    {
        // Whatever the entry, its file record is m_file, so a test takes the database offline by
        // setting m_file.Offline.
        SetFileRecordOfEntry([this](const TInfo2Item&) { return &m_file; });
        m_database.AccessPolicy = true;
        m_database.UserID = QStringLiteral("me");
        m_entry = m_database.Passwords().AddNewItem(icPassword);
    }
    // The callback holds this, so it has to be taken out before the fixture is gone.
    ~SealQuery() override { SetFileRecordOfEntry({}); }

    // Puts the entry under a seal of another user, listed by its fingerprint. The status decides
    // which card the dialog shows: 2 gives card 1 and 3 gives card 2 in the tests below.
    void Seal(quint8 status)
    {
        TPWDAccessRights* seal = m_database.AccessPermissions().Add();
        seal->Issuer = QStringLiteral("someone else");
        seal->SealStatus = status;
        seal->ItemAllowRights.append(m_entry->FingerPrint + QStringLiteral("=1"));
    }

    test::TSandboxedDataModule m_module{m_sandbox};
    test::TRecordingMessageBoxes m_boxes;
    test::FakeServerManager m_server;
    // Holds the address of m_server, which is therefore declared first and destroyed later.
    test::TScopedInstall<IServerManager> m_serverRegistration{RegisterServerManager, &m_server};
    test::TScopedInstall<IPolicyDialogs> m_dialogsInstall{SetPolicyDialogs, std::make_unique<TWidgetPolicyDialogs>()};
    TCurFile m_file;
    TPassFile m_database;
    TInfo2Item* m_entry;
};

TEST_F(SealQuery, WaitingForApprovalShowsTheSecondCardAndEndsTheOperation)
{
    Seal(2);
    int card = -1;
    QString okText;
    int modal = 0;
    WhenSealQueryOpens([&](TfrmSealQuery& dialog) {
        card = dialog.CardPanel1->currentIndex();
        okText = dialog.bbnOk->text();
        modal = ModalStateCount();
        dialog.bbnOk->click();
    });
    // Even OK gives no access while approval is pending, so the policy check ends in EAbort.
    EXPECT_THROW(m_module.Module().CheckItemPolicy(&m_database, m_entry, rights::Read, 0, false), EAbort);
    EXPECT_EQ(card, 1);
    EXPECT_EQ(okText, QStringLiteral("OK"));
    EXPECT_EQ(modal, 1);
    // The modal count must fall back to 0 although the check was left by an exception.
    EXPECT_EQ(ModalStateCount(), 0);
    EXPECT_TRUE(m_server.Requests.isEmpty());
}

TEST_F(SealQuery, ApprovalIsRequestedWithTheReasonOnlyOnceOneIsGiven)
{
    Seal(1);
    // Starts with the wrong answer, so the test fails if the lambda never ran.
    bool enabledWithoutReason = true;
    WhenSealQueryOpens([&](TfrmSealQuery& dialog) {
        enabledWithoutReason = dialog.bbnOk->isEnabled();
        dialog.reReasonForAccess->setPlainText(QStringLiteral("Audit 42"));
        dialog.bbnOk->click();
    });
    // False although the request went out: asking for approval does not open the seal.
    EXPECT_FALSE(ShowSealQueryDialog(*m_entry));
    EXPECT_FALSE(enabledWithoutReason);
    EXPECT_EQ(m_server.Requests, QStringList{QStringLiteral("approval:%1:Audit 42").arg(m_entry->FingerPrint)});
}

TEST_F(SealQuery, AFailedBreakKeepsTheDialogOpenWithTheServersAnswer)
{
    Seal(3);
    m_server.Result = false;
    m_server.Response = QStringLiteral("Access denied.");
    bool stayedOpen = false;
    WhenSealQueryOpens([&](TfrmSealQuery& dialog) {
        EXPECT_EQ(dialog.CardPanel1->currentIndex(), 2);
        dialog.bbnOk->click();
        // The click has been handled in full when it returns, so visibility can be read at once.
        // The server then changes its answer, and the second click closes the dialog.
        stayedOpen = dialog.isVisible();
        m_server.Result = true;
        dialog.bbnOk->click();
    });
    EXPECT_TRUE(ShowSealQueryDialog(*m_entry));
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(m_boxes.Texts(), QStringList{QStringLiteral("Access denied.")});
    EXPECT_EQ(m_server.Requests.size(), 2);
}

TEST_F(SealQuery, AnOfflineDatabaseCannotBreakTheSeal)
{
    Seal(3);
    m_file.Offline = true;
    m_server.Response = QStringLiteral("Offline.");
    WhenSealQueryOpens([&](TfrmSealQuery& dialog) {
        dialog.bbnOk->click();
        // The refused break leaves the dialog open, and without this click the modal call would
        // not return.
        dialog.bbnCancel->click();
    });
    EXPECT_FALSE(ShowSealQueryDialog(*m_entry));
    EXPECT_EQ(m_boxes.Texts(), QStringList{QStringLiteral("Offline.")});
}

} // namespace
} // namespace sv
