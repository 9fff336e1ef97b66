/*
 * Brings up the main window with one signed-in copy of a fixture database. The constructor copies
 * the fixture into the sandbox, replaces the open dialog with one that answers with that copy,
 * builds the window and signs in through the login frame.
 */
#include "tests/mainwindow/SignedInWindow.h"

#include "databases/LoginLocalFrame.h"
#include "entries/dialogs/EntryDialogRoutines.h"
#include "mainwindow/MainWindowActions.h"
#include "mainwindow/MainWindowMenu.h"
#include "view/MainView.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace sv {

SignedInWindow::SignedInWindow(const QString& fixture, const QString& copy)
    : m_dialogs(SetEntryDialogs, std::make_unique<TEntryDialogs>()), m_path(m_databases + u'/' + copy)
{
    EXPECT_TRUE(QFile::copy(QStringLiteral(SV_TEST_DATA_DIR "/databases/") + fixture, m_path));
    // `QFile::copy` takes over the permissions of the source, so a read-only fixture would give a
    // database that cannot be saved.
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
    TMainWindowServices services = TMainWindowServices::ForProgram();
    services.OpenDialog = [path = m_path](const QString&, const QString&) { return path; };
    services.ViewFactory = [this](const TCurFile& file, QWidget* parent) -> std::unique_ptr<IDatabaseView> {
        return std::make_unique<TMainViewTab>(file, parent, &m_host);
    };
    m_window = std::make_unique<TfrmMain>(std::move(services));
    OpenAndSignIn();
}

void SignedInWindow::OpenAndSignIn()
{
    m_window->Parts().Commands->Databases().acOpenDatabaseExecute();
    // The tab's login frame is used right after this, so work posted by the opening is delivered
    // first.
    QCoreApplication::sendPostedEvents();
    m_view = qobject_cast<TMainView*>(m_window->ViewOfTab(1)->Widget());
    m_view->LoginFrameLocal()->PasswordEdit()->setText(QStringLiteral("Fixture pass 1"));
    m_view->LoginFrameLocal()->btnOKClick();
    QCoreApplication::sendPostedEvents();
}

SignedInWindow::~SignedInWindow()
{
    // Done here and not left to the base class, because `m_host` is destroyed before the base and
    // the views still need it.
    CloseWindow();
}

void SignedInWindow::Menu(const char* item) const
{
    m_window->Parts().Menu->MenuItem(QString::fromLatin1(item))->trigger();
}

} // namespace sv
