/*
 * Opens a copy of a stored database in the program's main window and signs in, so that automation
 * tests start from a window able to take requests. The constructor builds the window, installs the
 * host over it and waits; the destructor closes the database before the window. Alongside, a
 * timer-driven helper answers store dialogs, which open while a test is still inside its call.
 */
#include "tests/mainwindow/AutomationWindowFixture.h"

#include "core/files/CurFile.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "databases/LoginLocalFrame.h"
#include "mainwindow/StorePassword.h"
#include "services/automation/AutomationHost.h"
#include "services/globals/ModalState.h"
#include "view/MainView.h"
#include "view/ViewChanges.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace sv {

AutomationWindow::AutomationWindow()
{
    const QString path = m_databases + QStringLiteral("/Team.vltd");
    EXPECT_TRUE(QFile::copy(QStringLiteral(SV_TEST_DATA_DIR "/databases/gcm-pbkdf2.vltd"), path));
    // QFile::copy carries over the source's permissions, so a read-only test file would give a
    // copy that cannot be written.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    m_window = std::make_unique<TfrmMain>(TMainWindowServices::ForProgram());
    m_host.emplace(SetAutomationHost, MakeAutomationHost(*m_window));
    m_window->OpenFileObject(LocalDatabaseRecord(path));
    SignIn();
    EXPECT_NE(View().WorkingFile(), nullptr);
    WaitUntilTheServiceTakesRequests();
}

void AutomationWindow::WaitUntilTheServiceTakesRequests() const
{
    // qWaitFor processes events between checks, which lets the window finish its start.
    EXPECT_TRUE(QTest::qWaitFor([this] {
        const IAutomationHost* host = AutomationHost();
        return View().Changes().ActiveInfoItems() != nullptr && !IsInModalState() && host &&
               host->HasUnlockedDatabase();
    }));
}

AutomationWindow::~AutomationWindow()
{
    // Closed as the user closes it, before the window goes.
    if (IDatabaseView* view = m_window->CurrentView())
        m_window->CloseFrame(view);
    // Delivers events posted while the frame closed, as long as the window still exists.
    QCoreApplication::sendPostedEvents();
    CloseWindow();
}

TMainView& AutomationWindow::View() const
{
    IDatabaseView* view = m_window->CurrentView();
    EXPECT_NE(view, nullptr);
    return *view->MainView();
}

TInfo2Items& AutomationWindow::Bank() const
{
    TInfo2Items& root = View().WorkingFile()->Passwords();
    // Looks at top-level folders only. After a failure the root is returned, because the reference
    // has to name something.
    for (qsizetype i = 0; i < root.Count(); ++i)
        if (root[i]->IsGroup && root[i]->ID == QString::fromUtf8("Банк 銀行"))
            return root[i]->SubItems();
    ADD_FAILURE() << "the fixture has no folder Банк 銀行";
    return root;
}

void AutomationWindow::SignIn() const
{
    TMainView& view = View();
    view.LoginFrameLocal()->PasswordEdit()->setText(QString::fromLatin1(kMasterPassword));
    view.LoginFrameLocal()->btnOKClick();
}

TStoreDialogAnswer::TStoreDialogAnswer(TAct act, TReady ready) : m_act(std::move(act)), m_ready(std::move(ready))
{
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
    m_timer.start(20);
}

void TStoreDialogAnswer::Poll()
{
    auto* dialog = dynamic_cast<TfrmStorePassword*>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible())
        return;
    if (dialog != m_open) {
        m_open = dialog;
        m_deadline.setRemainingTime(10000);
    }
    if (!m_ready || m_ready(*dialog)) {
        // Both are updated before act runs, because act may close the dialog: the next one then
        // counts as new and gets its own deadline. A dialog that act leaves open is acted on again
        // at a later tick.
        m_open = nullptr;
        ++m_answered;
        m_act(*dialog);
    } else if (m_deadline.hasExpired()) {
        ADD_FAILURE() << "the store dialog did not get ready";
        m_open = nullptr;
        dialog->reject();
    }
}

} // namespace sv
