// The comparison report as the user reaches it in the main window: from the Versions tab of an entry and
// from the synchronisation of two open databases, with the program's dialogs installed.
#include "tests/mainwindow/ProgramToolDialogs.h"
#include "tests/mainwindow/TwoDatabasesWindow.h"

#include "ui_CompareDetails.h"
#include "ui_NewModPasswd.h"
#include "ui_SelectSync.h"
#include "ui_SyncFiles.h"

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "databases/sync/SelectSync.h"
#include "databases/sync/SyncFiles.h"
#include "entries/PasswordToolDialogs.h"
#include "entries/dialogs/EntryDialogRoutines.h"
#include "entries/dialogs/NewModPasswd.h"
#include "mainwindow/MainWindowMenu.h"
#include "services/neighbours/PasswordGenerators.h"
#include "tests/services/support/RecordingMessageBoxes.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/ScopedInstall.h"
#include "tools/CompareDetails.h"
#include "tools/PasswordToolDialogs.h"
#include "view/MainView.h"
#include "view/exchange/SyncDialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace sv {
namespace {

// The first entry of the database that keeps versions.
TInfo2Item* EntryWithVersions(const TInfo2Items& items)
{
    // Searches depth first: a group's contents are searched before the item after it. Groups
    // themselves are never returned, and the result is null when no entry has a version.
    for (qsizetype i = 0; i < items.Count(); ++i) {
        TInfo2Item* item = items[i];
        if (!item->IsGroup && item->HistoryItems().Count() > 0)
            return item;
        if (TInfo2Item* inside = item->IsGroup ? EntryWithVersions(item->SubItems()) : nullptr)
            return inside;
    }
    return nullptr;
}

// The rows of the report as "caption|value 1|value 2", top level and below.
QStringList ReportLines(TfrmCompareDetails& form)
{
    // The box is cleared before the rows are read, so the lines do not depend on the state the
    // form opened with.
    form.Form().CheckBox1->setChecked(false);
    QStringList lines;
    for (QTreeWidgetItemIterator it(form.Form().VT); *it != nullptr; ++it)
        lines << (*it)->text(0) + u'|' + (*it)->text(1) + u'|' + (*it)->text(2);
    return lines;
}

class CompareReport : public TwoDatabasesWindow
{
protected:
    // Members are initialised before this body runs, so m_syncDialogs is already in place when the
    // program's dialogs are installed, and its destructor can undo that.
    CompareReport() { InstallSyncDialogs(); }

    // The stand-ins come back for the tests that follow.
    test::TScopedInstall<ISyncDialogs> m_syncDialogs{SetSyncDialogs, nullptr};
    test::TProgramToolDialogs m_programDialogs;
    test::TRecordingMessageBoxes m_boxes;
};

TEST_F(CompareReport, TheVersionsTabListsTheEntrysVersionAndViewDifferencesOpensTheReport)
{
    TMainView& view = View(2);
    TInfo2Item* entry = EntryWithVersions(view.WorkingFile()->Passwords());
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->HistoryItems().Count(), 1);
    SelectEntry(view, *entry);
    // Both lists are filled inside the dialogs and checked only after the menu command has
    // returned.
    QStringList authors;
    QStringList report;
    // The handler is registered before the menu command is triggered, because the command opens a
    // modal dialog and comes back only when that has closed. The report's handler is nested for
    // the same reason: it has to be waiting before acCompare is triggered.
    test::WhenModalOpens<TfrmNewModPasswd>([&](TfrmNewModPasswd& form) {
        form.PageControl1()->setCurrentWidget(form.Form().tsVersions);
        QTreeWidget& list = *form.Form().lvHistory;
        for (int i = 0; i < list.topLevelItemCount(); ++i)
            authors << list.topLevelItem(i)->text(2);
        // With an empty list the report is skipped but the form is still rejected, so the test
        // fails at its checks and does not hang in an open dialog.
        if (list.topLevelItemCount() > 0) {
            list.setCurrentItem(list.topLevelItem(0));
            test::WhenModalOpens<TfrmCompareDetails>([&](TfrmCompareDetails& compare) {
                report = ReportLines(compare);
                compare.Form().bbnOk->click();
            });
            form.findChild<QAction*>(QStringLiteral("acCompare"), Qt::FindDirectChildrenOnly)->trigger();
        }
        form.reject();
    });
    m_window->Parts().Menu->MenuItem(QStringLiteral("miModify"))->trigger();
    EXPECT_EQ(authors, QStringList{entry->HistoryItems()[0]->Author});
    EXPECT_FALSE(report.isEmpty()) << "the version differs from the entry, so the report shows rows";
    EXPECT_TRUE(m_boxes.Texts().isEmpty()) << m_boxes.Texts().join(u'\n').toStdString();
}

TEST_F(CompareReport, ViewDifferencesOfTheSynchronisationOpensTheReport)
{
    // One login is changed in one database only, so the report must consist of a single row. The
    // old value is read from the other database, which stays as it was.
    TInfo2Item& changed = EntryInFolder(View(2));
    changed.SetLogin(QStringLiteral("changed in B"));
    const QString before = EntryInFolder(View(1)).GetLogin();
    QStringList report;
    test::WhenModalOpens<TfrmSelectSync>([&](TfrmSelectSync& select) {
        // The synchronisation opens once the choice has closed.
        test::WhenModalOpensNext<TfrmSyncFiles>([&](TfrmSyncFiles& sync) {
            for (QTreeWidgetItemIterator it(sync.ui->VT); *it != nullptr; ++it) {
                // A row may have no data or an entry on one side only. The first row with both
                // entries is chosen, since a comparison needs two.
                const TSyncNodeData* row = sync.RowOf(*it);
                if (row != nullptr && row->Item1 != nullptr && row->Item2 != nullptr) {
                    sync.ui->VT->setCurrentItem(*it);
                    break;
                }
            }
            // Registered before acViewDiffs is triggered, as that call lasts until the report has
            // closed.
            test::WhenModalOpens<TfrmCompareDetails>([&](TfrmCompareDetails& compare) {
                report = ReportLines(compare);
                compare.Form().bbnOk->click();
            });
            sync.ui->acViewDiffs->trigger();
            // Closes the synchronisation form so that the menu command below can return.
            sync.reject();
        });
        // Clicked last, when the handler for the synchronisation form is already waiting.
        select.ui->btnOK->click();
    });
    // With View(2) in front, its login "changed in B" is value 1 and the untouched login of
    // View(1) is value 2.
    m_window->Parts().Menu->MenuItem(QStringLiteral("miSynchronize"))->trigger();
    // The database in front is the first side.
    EXPECT_EQ(report, QStringList{QStringLiteral("User Name|changed in B|") + before});
    EXPECT_TRUE(m_boxes.Texts().isEmpty()) << m_boxes.Texts().join(u'\n').toStdString();
}

} // namespace
} // namespace sv
