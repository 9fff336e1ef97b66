#pragma once

#include "core/files/CurFile.h"
#include "core/model/PassFile.h"
#include "databases/LoginLocalFrame.h"
#include "mainwindow/MachineIdle.h"
#include "mainwindow/MainViewTab.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowMenu.h"
#include "mainwindow/SessionEvents.h"
#include "services/desktop/GlobalHotKeys.h"
#include "services/globals/Globals.h"
#include "services/settings/StorageLocationIds.h"
#include "tests/mainwindow/MainWindowSandbox.h"
#include "ui/base/OwnerDrawnTabs.h"
#include "view/MainView.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>

namespace sv::test {

// The program's main window with the real database views and top bar, on a desktop whose tray is
// present or not as the test says. Databases open from memory, without a key derivation.
class LockInPlaceFixture : public MainWindowSandbox
{
protected:
    ~LockInPlaceFixture() override
    {
        CloseWindow();
        SetClosingModalDialogs(false);
    }

    class MachineIdle : public IMachineIdleTime
    {
    public:
        std::optional<std::uint32_t> IdleMilliseconds() override { return Idle; }
        std::uint32_t Idle = 0;
    };

    // The views answer to a host of the test's own, or with programViewHost to the program's.
    TfrmMain& CreateWindow(bool trayAvailable, bool programViewHost = false)
    {
        TMainWindowServices services = TMainWindowServices::ForProgram();
        if (!programViewHost)
            services.ViewFactory = [this](const TCurFile& file, QWidget* parent) -> std::unique_ptr<IDatabaseView> {
                return std::make_unique<TMainViewTab>(file, parent, &m_host);
            };
        services.TrayAvailable = [trayAvailable] { return trayAvailable; };
        services.MachineIdle = m_idle;
        // No system-wide grabs and no session bus of the test machine.
        services.HotKeyRegistrar = [](std::function<void(int)>) { return std::unique_ptr<IHotKeyRegistrar>(); };
        services.SessionEvents =
            std::make_shared<TSessionEvents>(QDBusConnection(QString()), QDBusConnection(QString()));
        services.NewDatabaseWizard = [this](TCurFile& file, std::unique_ptr<TPassFile>& database, TFileStorageItem*) {
            file.DisplayFileName = file.LocalFileName = m_databases + QLatin1Char('/') + m_nextName;
            file.Location = flLocal;
            file.FileStorageUUID = kLocalStorageLocationUuid;
            database = std::make_unique<TPassFile>();
            return true;
        };
        m_window = std::make_unique<TfrmMain>(std::move(services));
        return *m_window;
    }

    // Opens the named databases, each in a tab of its own; the last one is current.
    void OpenDatabases(std::initializer_list<const char*> names)
    {
        for (const char* name : names) {
            m_nextName = QString::fromLatin1(name);
            m_window->Parts().Menu->Command(QStringLiteral("acNewList"))->trigger();
            QCoreApplication::sendPostedEvents();
        }
    }

    TMainView* View(int tab) const
    {
        IDatabaseView* view = m_window->ViewOfTab(tab);
        return view ? qobject_cast<TMainView*>(view->Widget()) : nullptr;
    }

    // Every database tab shows its sign-in frame, and the current one's password box has the focus.
    void ExpectEveryTabLockedWithThePasswordFocused() const
    {
        const int tabs = m_window->PageControl1()->count();
        ASSERT_GE(tabs, 2);
        for (int tab = 1; tab < tabs; ++tab) {
            TMainView* view = View(tab);
            ASSERT_NE(view, nullptr);
            EXPECT_TRUE(view->ViewLocked()) << "tab " << tab;
            EXPECT_EQ(view->WorkingFile(), nullptr) << "tab " << tab;
            EXPECT_TRUE(view->LoginFrameLocal()->isVisibleTo(view)) << "tab " << tab;
        }
        TMainView* current = View(m_window->PageControl1()->currentIndex());
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(m_window->focusWidget(), current->LoginFrameLocal()->PasswordEdit());
    }

    std::shared_ptr<MachineIdle> m_idle = std::make_shared<MachineIdle>();
    TMainWindowViewHost m_host;
    QString m_nextName;
};

} // namespace sv::test
