// The web-form data editor as the user reaches it: Properties on a password entry in the main window, then
// "Update web form data" on the entry dialog's Additional tab, with the program's editor installed.
#include "entries/webform/EditWebFormData.h"
#include "ui_EditWebFormData.h"

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "databases/LoginLocalFrame.h"
#include "entries/EntryDialogs.h"
#include "entries/dialogs/EntryDialogEnvironment.h"
#include "entries/dialogs/EntryDialogRoutines.h"
#include "entries/dialogs/NewModPasswd.h"
#include "mainwindow/MainViewTab.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowActions.h"
#include "tests/entries/webform/NginxPeer.h"
#include "tests/mainwindow/SignedInWindow.h"
#include "tests/services/support/RecordingMessageBoxes.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/ScopedInstall.h"
#include "view/MainView.h"
#include "view/ViewChanges.h"
#include "view/lists/EntryListModel.h"
#include "view/lists/ViewLists.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTreeView>

#include <gtest/gtest.h>

namespace sv {
namespace {

// Swaps the shared environment's web form editor for the program's own while a test runs, and puts
// the earlier one back so that later tests in the same process do not inherit it. The local web
// server lives as long as the fixture, because the editor loads the entry's page from it.
class WebFormMainWindow : public SignedInWindow
{
protected:
    WebFormMainWindow()
    {
        // As the program installs it.
        InstallWebFormDataEditor();
    }
    ~WebFormMainWindow() override
    {
        // The window goes first, while the peer and the installed editor still exist. Left to the
        // base destructor, it would outlive both, since members of this class are destroyed before
        // the base.
        CloseWindow();
        EntryDialogEnvironment().EditWebFormData = m_keptEditor;
    }

    // The initializer runs before the constructor body, so this holds the editor as it was before
    // InstallWebFormDataEditor replaced it.
    std::function<bool(QWidget*, TInfo2Item&)> m_keptEditor = EntryDialogEnvironment().EditWebFormData;
    test::TNginxPeer m_peer;
};

TEST_F(WebFormMainWindow, PropertiesThenUpdateWebFormDataOpensTheEditorAndSaveShowsTheTitle)
{
    ASSERT_TRUE(m_peer.Running());
    TInfo2Items& folder = *m_view->Changes().ActiveInfoItems();
    TInfo2Item* entry = folder.AddNewItem(icPassword);
    entry->ID = QStringLiteral("Shop");
    entry->SetLogin(QStringLiteral("alice"));
    entry->SetPass(QStringLiteral("s3cret"));
    entry->SetURL(m_peer.Page(QStringLiteral("logon.html")));
    // The entry went straight into the model, so the tree is built again and the folder shown
    // before the list is asked for the entry's index.
    m_view->BuildTree();
    m_view->Lists().ShowFolder(m_view->Lists().FindFolderNode(&folder));
    const QModelIndex index =
        m_view->Lists().EntryListModel().IndexOf(m_view->Lists().EntryListModel().FindEntry(entry));
    ASSERT_TRUE(index.isValid());
    m_view->Lists().EntriesList()->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                                QItemSelectionModel::Rows);

    QAction* properties = m_view->findChild<QAction*>(QStringLiteral("acModify"));
    ASSERT_NE(properties, nullptr);
    EXPECT_EQ(properties->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_M));

    bool editorOpened = false;
    QString titleShown;
    QString loginId;
    // Both handlers are set up ahead of the call that opens their dialog, because that call
    // returns only once the dialog has closed. The inner one therefore stands before the click on
    // btnWebFormData, and the outer one before the trigger.
    test::WhenModalOpens<TfrmNewModPasswd>([&](TfrmNewModPasswd& form) {
        form.PageControl1()->setCurrentWidget(form.Page("tsAdditional"));
        test::WhenModalOpens<TfrmEditWebFormData>([&](TfrmEditWebFormData& editor) {
            editorOpened = true;
            // The wait runs an event loop for up to a minute while the page loads. A failed
            // assertion leaves only this lambda, so Save is then not clicked.
            QSignalSpy filled(&editor, &TfrmEditWebFormData::PageFilled);
            ASSERT_TRUE(filled.wait(60000)) << "the page was not filled";
            editor.Form().btnSave->click();
        });
        form.findChild<QPushButton*>(QStringLiteral("btnWebFormData"))->click();
        // Read after the click has returned, when the editor is closed and its saved title has
        // reached the entry dialog.
        titleShown = form.findChild<QComboBox*>(QStringLiteral("cbWndTitle"))->currentText();
        // The changed dialog asks before it lets the change go.
        m_boxes.Answer(true);
        form.done(QDialog::Rejected);
    });
    properties->trigger();
    // If the editor never opened, the texts of the recorded message boxes are printed, as they may
    // tell why.
    EXPECT_TRUE(editorOpened) << m_boxes.Texts().join(u'\n').toStdString();
    EXPECT_EQ(titleShown, QStringLiteral("Shop - Sign in"));
}

} // namespace
} // namespace sv
