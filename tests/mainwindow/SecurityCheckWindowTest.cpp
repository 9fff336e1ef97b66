// The security check as the user reaches it: Tools > Analyze passwords over the signed-in database, with
// the program's tools and their lookups against our range service.
#include "tests/mainwindow/SignedInWindow.h"

#include "ui_SecurityCheck.h"

#include "entries/dialogs/NewModPasswd.h"

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "entries/PasswordToolDialogs.h"
#include "mainwindow/MainWindowMenu.h"
#include "services/neighbours/PasswordGenerators.h"
#include "services/passwordtools/PasswordTools.h"
#include "tests/mainwindow/LoopbackBreachService.h"
#include "tests/services/instance/QStringPrinting.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/ModelItems.h"
#include "tools/PasswordToolDialogs.h"
#include "tools/SecurityCheck.h"
#include "tools/SecurityCheckLists.h"
#include "tools/core/QualityEstimate.h"
#include "view/MainView.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <map>
#include <mutex>

namespace sv {
namespace {

// Runs the password analysis from the menu over the signed-in database, with the breach lookups
// answered by a service on this machine. The constructor works out from the entries both the
// replies of that service and the rows the dialog should show, so the two always belong together.
// It fills m_ranges before the service starts, and the service's handler reads them under m_mutex.
// The tests then trigger the command and operate the dialog from a WhenModalOpens handler.
class SecurityCheckWindow : public SignedInWindow
{
protected:
    SecurityCheckWindow()
    {
        // The members are initialized before this body runs, so the scoped installs already guard
        // the slots that this call fills.
        InstallPasswordToolDialogs();
        // A password the fixture surely holds, and one the service does not list.
        TInfo2Items& top = m_view->WorkingFile()->Passwords();
        test::AddEntry(top, QStringLiteral("Breached mail"))->SetPass(QStringLiteral("password"));
        test::AddEntry(top, QStringLiteral("Unlisted"))->SetPass(QStringLiteral("unlisted e7c1 pass"));
        std::vector<TInfo2Item*> entries;
        // The expected rows are built in the order of this collection, and the dialog has to list
        // its results in the same order.
        CollectQualifyingEntries(top, true, entries);
        int count = 0;
        for (TInfo2Item* entry : entries) {
            const QString password = entry->GetPass();
            // The query is split in two: the prefix is the key of the requested range, and the
            // suffix is looked for among the lines of the reply.
            const TBreachQuery query = MakeBreachQuery(password);
            ++count;
            if (password == QStringLiteral("unlisted e7c1 pass")) {
                m_expected << entry->ID + QStringLiteral("|0");
                // The service does answer for this prefix, but with a different suffix. The
                // expected count of 0 shows that the suffix is compared and not just the range
                // found.
                m_ranges[query.Prefix] += "0018A45C4D1DEF81644B54AB7F969B88D65:4\r\n";
                continue;
            }
            // The count depends on the position, so a mixed-up row is noticed: the third entry,
            // for example, gets 103 unless its password is "password", which has 7.
            const int breaches = password == QStringLiteral("password") ? 7 : 100 + count;
            m_expected << entry->ID + u'|' + QString::number(breaches);
            // Appended, because two passwords may share a prefix and then stand in one reply, each
            // on its own line of suffix, colon and count.
            m_ranges[query.Prefix] += query.Suffix + ':' + QByteArray::number(breaches) + "\r\n";
        }
        m_service.emplace([this](const test::TSeenRequest& request) {
            const std::lock_guard lock(m_mutex);
            // sizeof counts the closing zero of the literal, so 8 - 1 = 7 characters are cut off
            // and the prefix remains.
            const auto range = m_ranges.find(request.Path.mid(int(sizeof("/range/")) - 1));
            return range == m_ranges.end() ? test::TCannedReply{.StatusLine = "HTTP/1.1 404 Not Found"}
                                           : test::TCannedReply{.Body = range->second};
        });
    }
    // The window closes before the members are destroyed, while the installed tools and the
    // service it may use still exist. The base class destructor would run too late for that.
    ~SecurityCheckWindow() override { CloseWindow(); }

    // The stand-ins come back for the tests that follow.
    test::TScopedInstall<IPasswordToolDialogs> m_toolDialogs{SetPasswordToolDialogs, nullptr};
    test::TScopedInstall<IPasswordGenerator> m_password{SetPasswordGenerator, nullptr};
    test::TScopedInstall<IKeyFileGenerator> m_keyFile{SetKeyFileGenerator, nullptr};
    test::TScopedInstall<IPrimaryPasswordGenerator> m_primary{SetPrimaryPasswordGenerator, nullptr};
    test::TScopedInstall<IPasswordTools> m_tools{SetPasswordTools, CreatePasswordTools()};
    std::mutex m_mutex;
    std::map<QByteArray, QByteArray> m_ranges;
    QStringList m_expected;
    // Declared last and so destroyed first, before the ranges and the mutex its handler refers to.
    std::optional<test::TLoopbackBreachService> m_service;
};

TEST_F(SecurityCheckWindow, AnalyzePasswordsShowsTheCountsOfTheServiceForTheDatabasesEntries)
{
    ASSERT_GE(m_expected.size(), 2);
    QStringList rows;
    // Starts at a value that fails the check below if the row is never found.
    int quality = -1;
    test::WhenModalOpens<TfrmSecurityCheck>([&](TfrmSecurityCheck& form) {
        form.FPauseMs = 0;
        ASSERT_TRUE(form.Form().chkPowned->isEnabled()) << "the service is configured";
        // The check runs within this click, so the rows can be read as soon as it returns.
        form.Form().btnNext->click();
        QTreeWidget& list = *form.Form().vtResults;
        for (int i = 0; i < list.topLevelItemCount(); ++i) {
            const TSecurityResultRow* row = TfrmSecurityCheck::ResultOf(list.topLevelItem(i));
            rows << row->text(scDescription) + u'|' + row->text(scBreaches);
            if (row->text(scDescription) == QStringLiteral("Breached mail"))
                quality = row->Row().Quality;
        }
        // With the results on show, the same button ends the dialog and lets the menu command
        // return.
        form.Form().btnNext->click();
    });
    m_window->Parts().Menu->MenuItem(QStringLiteral("miAnalyze"))->trigger();
    EXPECT_EQ(rows, m_expected);
    EXPECT_EQ(quality, 1) << "a breached password is rated 1";
    // One request for each listed entry, including the one that is not found.
    EXPECT_EQ(m_service->Server().Requests().size(), std::size_t(m_expected.size()));
    EXPECT_FALSE(m_boxes.Texts().contains(QStringLiteral("This feature is not available yet.")));
}

TEST_F(SecurityCheckWindow, EditEntryChangesTheEntryThroughTheViewsEditorAndScoresItAgain)
{
    QString shown;
    test::WhenModalOpens<TfrmSecurityCheck>([&](TfrmSecurityCheck& form) {
        form.FPauseMs = 0;
        form.Form().btnNext->click();
        QTreeWidget& list = *form.Form().vtResults;
        const QList<QTreeWidgetItem*> found =
            list.findItems(QStringLiteral("Breached mail"), Qt::MatchExactly, scDescription);
        ASSERT_EQ(found.size(), 1);
        // The edit action works on the current row, so the row is made current before the action
        // is triggered.
        list.setCurrentItem(found.first());
        test::WhenModalOpens<TfrmNewModPasswd>([](TfrmNewModPasswd& editor) {
            editor.edtDescription->setText(editor.edtDescription->text() + QStringLiteral(" (old)"));
            editor.btnOK()->click();
        });
        form.Form().acEdit->trigger();
        // Read from the same row item as before the edit, so the row has to be updated in place
        // and not replaced.
        shown = found.first()->text(scDescription);
        form.Form().btnNext->click();
    });
    m_window->Parts().Menu->MenuItem(QStringLiteral("miAnalyze"))->trigger();
    EXPECT_EQ(shown, QStringLiteral("Breached mail (old)"));
    EXPECT_TRUE(m_view->Modified()) << "the view is marked modified";
}

} // namespace
} // namespace sv
