#include "mainwindow/MainWindow.h"

#include "mainwindow/commands/CommandGroups.h"
#include "mainwindow/commands/DeploymentAddresses.h"
#include "services/globals/ModalState.h"
#include "services/globals/ProgramTitle.h"
#include "services/neighbours/ServerSession.h"
#include "services/options/ProgramOptions.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QFileInfo>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QSystemTrayIcon>

namespace sv {
namespace {

// A tray hint without a database.
const QString kNoOpenDatabases = QStringLiteral("No open databases");

QIcon LockedTrayIcon()
{
    // The program's picture, greyed: nothing is open.
    const QIcon icon = QApplication::windowIcon();
    QIcon greyed;
    for (int size : {16, 22, 24, 32, 48})
        greyed.addPixmap(icon.pixmap(size, size, QIcon::Disabled));
    return greyed;
}

} // namespace

void TfrmMain::CreateTrayIcon()
{
    TrayIcon = new QSystemTrayIcon(this);
    TrayIcon->setObjectName(QStringLiteral("TrayIcon"));
    pmTrayIcon = new QMenu(this);
    pmTrayIcon->setObjectName(QStringLiteral("pmTrayIcon"));
    const auto command = [this](const char* name, const QString& caption) {
        QAction* action = Command(QString::fromLatin1(name));
        if (!action) {
            action = new QAction(caption, this);
            action->setObjectName(QString::fromLatin1(name));
            m_commands[action->objectName()] = action;
        }
        action->setText(caption);
        return action;
    };
    QAction* restore = command("acRestore", QStringLiteral("Open"));
    connect(restore, &QAction::triggered, this, &TfrmMain::Restore);
    pmTrayIcon->addAction(restore);
    QAction* options = command("acOptions", QStringLiteral("Options"));
    pmTrayIcon->addAction(options);
    pmTrayIcon->addSeparator();
    QAction* generate = command("acGeneratePassword", QStringLiteral("Generate password"));
    pmTrayIcon->addAction(generate);
    pmTrayIcon->addSeparator();
    QAction* about = command("acAbout", QStringLiteral("About Sentrova Vault"));
    pmTrayIcon->addAction(about);
    pmTrayIcon->addSeparator();
    pmTrayIcon->addAction(command("acExit", QStringLiteral("Exit")));
    connect(TrayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            Restore();
        else if (reason == QSystemTrayIcon::Context)
            TrayIconMouseUp();
    });
}

void TfrmMain::UpdateTrayIcon()
{
    if (!TrayIcon)
        return;
    QString hint = kProgramTitle;
    const QAction* lockAll = Command(QStringLiteral("acLockAll"));
    if (lockAll && lockAll->isEnabled()) {
        TrayIcon->setIcon(QApplication::windowIcon());
        // The local file: a remote database's display path may hold the user's name or a server's.
        if (m_currentView && m_currentView->HasWorkingFile())
            hint += QStringLiteral("\r\n") + QFileInfo(m_currentView->CurFile().LocalFileName).fileName();
    } else {
        TrayIcon->setIcon(LockedTrayIcon());
        hint += QStringLiteral("\r\n") + kNoOpenDatabases;
    }
    TrayIcon->setToolTip(hint);
    TrayIcon->setVisible(TrayAvailable());
}

void TfrmMain::CreateHelpCommand()
{
    auto* contents = new QAction(QStringLiteral("Contents"), this);
    contents->setObjectName(QStringLiteral("acHelpContents"));
    contents->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    m_commands[contents->objectName()] = contents;
    addAction(contents);
    // Without the pages' address there is no help to open.
    if (DeploymentAddress(QStringLiteral("HelpPages")).isEmpty())
        SetUnavailable(contents);
}

void TfrmMain::TrayIconMouseUp()
{
    if (IsInModalState())
        return;
    activateWindow();
    QCoreApplication::processEvents();
    pmTrayIcon->popup(QCursor::pos());
}

void TfrmMain::TrayIconBalloonClick(int tag)
{
    if (tag == -4) {
        if (isVisible() && !isMinimized() && m_currentView)
            if (QAction* cleanUp = m_currentView->Action(QStringLiteral("acCheckOldPasswords"));
                cleanUp && cleanUp->isEnabled())
                cleanUp->trigger();
    } else if (tag == 3) {
        Restore();
    }
}

} // namespace sv
