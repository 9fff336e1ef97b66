/*
 * Puts the main window in the system tray and keeps the icon in step with the current database.
 * CreateTrayIcon runs first, once the window's commands exist, because it renames them and hangs
 * them in the menu. UpdateTrayIcon can then be called whenever the state changes. Clicks come back
 * through the handlers here, which reach the window only through the functions in m_window.
 */
#include "mainwindow/MainWindowTray.h"

#include "mainwindow/DatabaseView.h"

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
    // One greyed pixmap for each of these sizes lets the tray pick a fitting one instead of
    // scaling.
    for (int size : {16, 22, 24, 32, 48})
        greyed.addPixmap(icon.pixmap(size, size, QIcon::Disabled));
    return greyed;
}

} // namespace

TMainWindowTray::TMainWindowTray(TTrayWindow window) : m_window(std::move(window)) {}

void TMainWindowTray::CreateTrayIcon(QWidget& owner)
{
    TrayIcon = new QSystemTrayIcon(&owner);
    TrayIcon->setObjectName(QStringLiteral("TrayIcon"));
    pmTrayIcon = new QMenu(&owner);
    pmTrayIcon->setObjectName(QStringLiteral("pmTrayIcon"));
    const auto command = [this](const char* name, const QString& caption) {
        QAction* action = m_window.FindCommand(name);
        action->setText(caption);
        return action;
    };
    QAction* restore = command("acRestore", QStringLiteral("Open"));
    // TrayIcon is the context, so the connection ends with the icon. The lambda uses this object,
    // which must live as long. Only acRestore is connected here; the other commands keep their own
    // handlers.
    QObject::connect(restore, &QAction::triggered, TrayIcon, [this] { m_window.Restore(); });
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
    QObject::connect(TrayIcon, &QSystemTrayIcon::activated, TrayIcon, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            m_window.Restore();
        else if (reason == QSystemTrayIcon::Context)
            TrayIconMouseUp();
    });
}

void TMainWindowTray::UpdateTrayIcon()
{
    // Called before CreateTrayIcon, this does nothing.
    if (!TrayIcon)
        return;
    QString hint = kProgramTitle;
    const QAction* lockAll = m_window.FindCommand("acLockAll");
    // An enabled acLockAll stands for "something is open". The file name is a second line under
    // the title, added only if the current view has a working file.
    if (lockAll && lockAll->isEnabled()) {
        TrayIcon->setIcon(QApplication::windowIcon());
        // The local file: a remote database's display path may hold the user's name or a server's.
        if (const IDatabaseView* view = m_window.CurrentView(); view && view->HasWorkingFile())
            hint += QStringLiteral("\r\n") + QFileInfo(view->CurFile().LocalFileName).fileName();
    } else {
        TrayIcon->setIcon(LockedTrayIcon());
        hint += QStringLiteral("\r\n") + kNoOpenDatabases;
    }
    TrayIcon->setToolTip(hint);
    TrayIcon->setVisible(TrayAvailable());
}

void TMainWindowTray::TrayIconMouseUp()
{
    // While a modal dialog is up the menu stays shut, so none of its commands can start
    // underneath.
    if (IsInModalState())
        return;
    // The activation is worked off before the menu opens, so that a focus change still in the
    // queue doesn't hit the open popup.
    m_window.Activate();
    QCoreApplication::processEvents();
    pmTrayIcon->popup(QCursor::pos());
}

void TMainWindowTray::TrayIconBalloonClick(int tag)
{
    // The clean-up starts only in a window shown normally, with a view whose command is enabled.
    // Other tags do nothing.
    if (tag == -4) {
        if (IDatabaseView* view = m_window.CurrentView(); m_window.ShownNormally() && view)
            if (QAction* cleanUp = view->Action(QStringLiteral("acCheckOldPasswords")); cleanUp && cleanUp->isEnabled())
                cleanUp->trigger();
    } else if (tag == 3) {
        m_window.Restore();
    }
}

bool TMainWindowTray::TrayAvailable() const
{
    return m_window.TrayAvailable ? m_window.TrayAvailable() : QSystemTrayIcon::isSystemTrayAvailable();
}

} // namespace sv
