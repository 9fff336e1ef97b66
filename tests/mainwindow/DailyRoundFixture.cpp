/*
 * Drives a real main window the way a user would: through menu items, the sign-in frame, the
 * folder tree and the entry list. The constructor installs the entry dialogs; CreateWindow then
 * hands the window a view factory and an Open dialog that use the fixture's own members, and
 * OpenHome goes on to a new database shown in tab 1. Helpers that go through m_window need
 * CreateWindow to have run, while the static ones work on the view they are given.
 */
#include "tests/mainwindow/DailyRoundFixture.h"

#include "core/files/CurFile.h"
#include "core/model/PassFile.h"
#include "databases/LoginLocalFrame.h"
#include "databases/wizard/NewFile.h"
#include "mainwindow/MainUnit.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowMenu.h"
#include "services/settings/SettingsContainer.h"
#include "view/MainView.h"
#include "view/lists/EntryListModel.h"
#include "view/lists/ViewFolderTreeModel.h"
#include "view/lists/ViewLists.h"

#include <QAction>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace sv {

DailyRound::DailyRound()
{
    auto dialogs = std::make_unique<EditingDialogs>();
    // Taken before the move below, which leaves the local pointer empty; tests set Edit through
    // this one.
    m_dialogs = dialogs.get();
    m_dialogsInstall.emplace(SetEntryDialogs, std::move(dialogs));
}

TfrmMain& DailyRound::CreateWindow(TNewDatabaseWizard wizard)
{
    TMainWindowServices services = TMainWindowServices::ForProgram();
    // The views get m_host, which counts and answers their save questions. The lambda refers to
    // the fixture, so the window has to close while the fixture's members still exist; the
    // destructor does that.
    services.ViewFactory = [this](const TCurFile& file, QWidget* parent) -> std::unique_ptr<IDatabaseView> {
        return std::make_unique<TMainViewTab>(file, parent, &m_host);
    };
    services.NewDatabaseWizard = std::move(wizard);
    // The choice is read at each call, so a test can set it after the window exists.
    services.OpenDialog = [this](const QString&, const QString&) { return m_openChoice; };
    m_window = std::make_unique<TfrmMain>(std::move(services));
    return *m_window;
}

TMainView* DailyRound::OpenHome()
{
    TfrmMain& window = CreateWindow();
    window.Parts().Menu->Command(QStringLiteral("acNewList"))->trigger();
    DeliverPosted();
    TMainView* view = View(1);
    if (view == nullptr || view->WorkingFile() == nullptr) {
        // A fatal ASSERT cannot be used in a function that returns a value, so the failure is
        // recorded and null returned.
        ADD_FAILURE() << "Home did not open";
        return nullptr;
    }
    Show(*view, view->WorkingFile()->Passwords());
    return view;
}

TMainView* DailyRound::View(int tab) const
{
    IDatabaseView* view = m_window->ViewOfTab(tab);
    return view ? qobject_cast<TMainView*>(view->Widget()) : nullptr;
}

void DailyRound::Menu(const char* item) const
{
    m_window->Parts().Menu->MenuItem(QString::fromLatin1(item))->trigger();
}

void DailyRound::SignIn(TMainView& view, const QString& password)
{
    view.LoginFrameLocal()->PasswordEdit()->setText(password);
    view.LoginFrameLocal()->btnOKClick();
}

void DailyRound::Show(TMainView& view, TInfo2Items& folder, const TInfo2Item* entry)
{
    view.BuildTree();
    TFolderTreeNode* node = view.Lists().FindFolderNode(&folder);
    // Ends only Show; the calling test runs on.
    ASSERT_NE(node, nullptr);
    view.Lists().FoldersTree()->setCurrentIndex(view.Lists().FolderTreeModel().IndexOf(node));
    view.Lists().ShowFolder(node);
    QItemSelectionModel* selection = view.Lists().EntriesList()->selectionModel();
    // With no entry given, the list stays without a selection.
    selection->clearSelection();
    if (!entry)
        return;
    // The row is looked up in the folder just shown, so the entry must belong to it.
    const TEntryListModel::TRow* row = view.Lists().EntryListModel().FindEntry(entry);
    ASSERT_NE(row, nullptr);
    const QModelIndex index = view.Lists().EntryListModel().IndexOf(row);
    view.Lists().EntriesList()->setCurrentIndex(index);
    selection->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

TInfo2Item* DailyRound::Find(const TInfo2Items& items, const QString& title)
{
    // Exact, case-sensitive match in this list only, without sub-folders; of duplicates the first
    // wins.
    for (qsizetype i = 0; i < items.Count(); ++i)
        if (items[i]->ID == title)
            return items[i];
    return nullptr;
}

QLineEdit* DailyRound::CaptionEditor(TMainView& view)
{
    return qobject_cast<QLineEdit*>(
        view.Lists().FoldersTree()->indexWidget(view.Lists().FoldersTree()->currentIndex()));
}

bool DailyRound::EnterCaption(TMainView& view, const QString& name)
{
    QLineEdit* editor = CaptionEditor(view);
    if (editor == nullptr)
        return false;
    editor->setText(name);
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor hands its text over after the key.
    DeliverPosted();
    return true;
}

TInfo2Item* DailyRound::NewFolderNamed(TMainView& view, const QString& name) const
{
    Menu("miNewFolder");
    // The search covers the root's own items, so the root must be the folder shown when this is
    // called.
    return EnterCaption(view, name) ? Find(view.WorkingFile()->Passwords(), name) : nullptr;
}

QString DailyRound::PathBoxText(TMainView& view)
{
    return view.findChild<QComboBox*>(QStringLiteral("edtPath"))->currentText();
}

} // namespace sv
