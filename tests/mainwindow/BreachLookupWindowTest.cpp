/*
 * Runs the new-database wizard's breach check against a loopback HTTP server and checks both the
 * request that arrives and the warning that is shown. The fixture owns the server and a fresh set
 * of password tools. The test replaces the main window's wizard service with a lambda that fills
 * in the real wizard form and clicks its buttons. A second test needs no window and looks only at
 * the configured address of the breach service.
 */
#include "tests/mainwindow/MainWindowSandbox.h"

#include "ui_NewFile.h"

#include "core/files/CurFile.h"
#include "databases/wizard/NewFile.h"
#include "mainwindow/MainUnit.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowMenu.h"
#include "mainwindow/commands/DeploymentAddresses.h"
#include "services/passwordtools/PasswordTools.h"
#include "services/settings/SettingsContainer.h"
#include "services/settings/StorageLocationIds.h"
#include "tests/mainwindow/LoopbackBreachService.h"
#include "tests/services/support/RecordingMessageBoxes.h"
#include "tests/support/ScopedInstall.h"
#include "tools/core/QualityEstimate.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace sv {
namespace {

// SHA-1 of "password" is 5BAA6 1E4C9B93F3F0682250B6CF8331B7EE68FD8.
const QByteArray kRangeOfPassword = "/range/5BAA6";

class BreachLookupWindow : public MainWindowSandbox
{
protected:
    // The window is closed here because the members are destroyed only after this body has run, so
    // the tools and the server still exist while it closes.
    ~BreachLookupWindow() override { CloseWindow(); }

    // Each body line is the rest of a hash and a count. The second line completes 5BAA6 to the
    // hash of "password", so 7 must be shown; a lookup that took the first line would show 2.
    test::TLoopbackBreachService m_service{[](const test::TSeenRequest& request) {
        return request.Path == kRangeOfPassword
                   ? test::TCannedReply{.Body = "0018A45C4D1DEF81644B54AB7F969B88D65:2\r\n"
                                                "1E4C9B93F3F0682250B6CF8331B7EE68FD8:7\r\n"}
                   : test::TCannedReply{.StatusLine = "HTTP/1.1 404 Not Found"};
    }};
    // Points into m_service, so it has to be declared after it.
    test::LocalHttpServer* m_server = &m_service.Server();
    test::TScopedInstall<IPasswordTools> m_tools{SetPasswordTools, CreatePasswordTools()};
};

TEST_F(BreachLookupWindow, TheNewDatabaseWizardShowsTheCountTheServiceGives)
{
    test::TRecordingMessageBoxes boxes;
    bool asked = false;
    TMainWindowServices services = TMainWindowServices::ForProgram();
    services.NewDatabaseWizard = [&](TCurFile& file, std::unique_ptr<TPassFile>&, TFileStorageItem*) {
        TfrmNewFile wizard;
        wizard.SetCurFile(file);
        wizard.SetFileStorage(SettingsContainer().FindStorageLocation(kLocalStorageLocationUuid));
        wizard.BuildLocations();
        wizard.Form().edbListName->setText(QStringLiteral("Home"));
        wizard.Form().btnNext->click();
        wizard.Form().edbEnterPassword->setText(QStringLiteral("password"));
        wizard.Form().btnCheckPwned->click();
        asked = true;
        EXPECT_TRUE(wizard.Form().btnCheckPwned->isEnabled()) << "the button comes back after the lookup";
        return false;
    };
    m_window = std::make_unique<TfrmMain>(std::move(services));
    m_window->Parts().Menu->Command(QStringLiteral("acNewList"))->trigger();
    // Delivers what the command may have posted, so a wizard opened by a queued event has run
    // before asked is checked.
    QCoreApplication::sendPostedEvents();
    ASSERT_TRUE(asked);
    ASSERT_EQ(m_server->Requests().size(), 1u);
    // The space after 5BAA6 ends the path, so this fails if more than the first five digits of the
    // hash were sent.
    EXPECT_TRUE(m_server->Requests()[0].startsWith("GET /range/5BAA6 "));
    EXPECT_TRUE(
        boxes.Texts().contains(QStringLiteral("Warning! Your password appeared 7 times in the current Pwned lists.")))
        << boxes.Texts().join(u'|').toStdString();
}

TEST(ShippedDeployment, NamesAnHttpsRangeService)
{
    // The previous setting is put back before the check, so later tests in this process find it
    // unchanged.
    const QString saved = SetDeploymentAddressFile(QString());
    const QString address = DeploymentAddress(QStringLiteral("BreachService"));
    SetDeploymentAddressFile(saved);
    EXPECT_TRUE(address.startsWith(QStringLiteral("https://"))) << address.toStdString();
}

} // namespace
} // namespace sv
