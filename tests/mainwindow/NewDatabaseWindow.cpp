/*
 * Builds a main window with the program's real services and views, and creates the database "Home"
 * in it by triggering the menu command. The command calls FinishNewDatabaseWizard, which fills in
 * the real wizard's widgets instead of waiting for a user. OpenHomeDatabase then adds one entry to
 * the model, rebuilds the lists and selects its row, so that tests start from a signed-in view
 * with a selection.
 */
#include "tests/mainwindow/NewDatabaseWindow.h"

#include "ui_NewFile.h"

#include "core/files/CurFile.h"
#include "core/model/PassFile.h"
#include "databases/wizard/NewFile.h"
#include "mainwindow/MainUnit.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowMenu.h"
#include "services/settings/SettingsContainer.h"
#include "tests/support/ModelItems.h"
#include "view/MainView.h"
#include "view/lists/EntryListModel.h"
#include "view/lists/ViewFolderTreeModel.h"
#include "view/lists/ViewLists.h"

#include <QAction>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>

#include <gtest/gtest.h>

namespace sv {

bool test::FinishNewDatabaseWizard(TCurFile& file, std::unique_ptr<TPassFile>& database, TFileStorageItem* location)
{
    TfrmNewFile wizard;
    wizard.SetCurFile(file);
    // Without a location the wizard falls back to the local storage.
    wizard.SetFileStorage(location ? location : SettingsContainer().FindStorageLocation(kLocalStorageLocationUuid));
    wizard.BuildLocations();
    wizard.Form().edbListName->setText(QStringLiteral("Home"));
    // The dialog is never run modally; the clicks alone move it on. The first leaves the name
    // card, the second the password card, and the last two accept the defaults.
    wizard.Form().btnNext->click();
    wizard.Form().edbEnterPassword->setText(kNewDatabasePassword);
    wizard.Form().edbRetypePassword->setText(kNewDatabasePassword);
    wizard.Form().btnNext->click();
    wizard.Form().btnNext->click();
    wizard.Form().btnNext->click();
    // Unless the wizard was accepted, CreateDatabase is not called, and false tells the caller
    // that there is no new database.
    return wizard.result() == QDialog::Accepted && wizard.CreateDatabase(file, database);
}

NewDatabaseWindow::~NewDatabaseWindow()
{
    // What a failed test left unsaved would ask on closing.
    if (m_view)
        m_view->MarkModified(false);
    // Closed here and not left to the base class, which holds the window: m_host is destroyed
    // before the base part, and the views were given its address.
    CloseWindow();
}

TMainView& NewDatabaseWindow::OpenHomeDatabase()
{
    TMainWindowServices services = TMainWindowServices::ForProgram();
    services.ViewFactory = [this](const TCurFile& file, QWidget* parent) -> std::unique_ptr<IDatabaseView> {
        return std::make_unique<TMainViewTab>(file, parent, &m_host);
    };
    services.NewDatabaseWizard = &test::FinishNewDatabaseWizard;
    m_window = std::make_unique<TfrmMain>(std::move(services));
    m_window->Parts().Menu->Command(QStringLiteral("acNewList"))->trigger();
    // Delivers the messages the command posted, so the window has settled before its view is
    // fetched.
    QCoreApplication::sendPostedEvents();
    m_view = qobject_cast<TMainView*>(m_window->ViewOfTab(1)->Widget());
    EXPECT_TRUE(m_view && m_view->WorkingFile());

    TInfo2Items& top = m_view->WorkingFile()->Passwords();
    m_entry = test::AddEntry(top, QStringLiteral("Mail"));
    m_entry->SetLogin(QStringLiteral("anna"));
    m_entry->SetPass(QStringLiteral("s3cret"));
    m_entry->SetURL(QStringLiteral("https://mail.example.org"));
    // The entry went straight into the model, so the tree has to be built anew before the folder's
    // node can be looked up.
    m_view->BuildTree();
    TFolderTreeNode* node = m_view->Lists().FindFolderNode(&top);
    m_view->Lists().FoldersTree()->setCurrentIndex(m_view->Lists().FolderTreeModel().IndexOf(node));
    m_view->Lists().ShowFolder(node);
    // The row exists only after ShowFolder has filled the entry list, so it is searched for last.
    const QModelIndex row =
        m_view->Lists().EntryListModel().IndexOf(m_view->Lists().EntryListModel().FindEntry(m_entry));
    m_view->Lists().EntriesList()->setCurrentIndex(row);
    // Selects the whole row and drops any earlier selection, so exactly this entry is selected.
    m_view->Lists().EntriesList()->selectionModel()->select(row, QItemSelectionModel::ClearAndSelect |
                                                                     QItemSelectionModel::Rows);
    return *m_view;
}

} // namespace sv
