// What the main window shows of folders and locations is written the way a Linux desktop writes them: no
// environment references, no backslashes; what is stored stays as it was.
#include "mainwindow/DatabaseView.h"
#include "mainwindow/MainViewTab.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowMenu.h"
#include "tests/mainwindow/MainWindowSandbox.h"
#include "ui/base/OwnerDrawnTabs.h"

#include "core/files/CurFile.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "services/datamodule/DmStorage.h"
#include "services/folders/DataFolder.h"
#include "services/options/OptionsStore.h"
#include "services/options/ProgramOptions.h"
#include "services/ui/OptionsDialog.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/ScopedInstall.h"
#include "ui/options/OptionsForm.h"
#include "view/MainView.h"
#include "view/details/DetailsPane.h"
#include "view/lists/EntryListModel.h"
#include "view/lists/ViewFolderTreeModel.h"
#include "view/lists/ViewLists.h"
#include "view/lists/ViewQuickSearch.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTreeView>

#include <gtest/gtest.h>

#include <stdexcept>

namespace sv {
namespace {

// The column of `TEntryListModel` that `LocationCell` reads; it has to move with the model's
// column order.
constexpr int kLocationColumn = 13;

// The title is stored as the item's `ID`, and `IsGroup` is what makes it a folder. Entries get the
// remote-desktop icon, folders the password one.
TInfo2Item* Add(TInfo2Items& into, const char* title, bool folder = false)
{
    TInfo2Item* item = into.AddNewItem(folder ? icPassword : icRDP);
    item->ID = QString::fromUtf8(title);
    item->IsGroup = folder;
    return item;
}

// Opens the real main window over a database built in memory and reads back what the user would
// see: `Show` selects a folder or entry, `Value` reads a row of the details pane and
// `LocationCell` a cell of the list.
class ShownPaths : public MainWindowSandbox
{
protected:
    ~ShownPaths() override
    {
        // The database's tab goes first: a view torn down with the window still reaches the menus.
        if (m_window && m_window->PageControl1()->count() > 1)
            m_window->Parts().Menu->MenuItem(QStringLiteral("miClose"))->trigger();
        // Delivers what closing the tab has posted while the window still exists.
        QCoreApplication::sendPostedEvents();
        CloseWindow();
    }

    // A new database with the folders Private/Web/Shop, a remote-desktop entry at the top and, in the
    // recycle bin, an entry deleted from Private/Web.
    TMainView& OpenDatabase()
    {
        TMainWindowServices services = TMainWindowServices::ForProgram();
        // Views are made here so that they use the fixture's `m_host`, which the window does not
        // own.
        services.ViewFactory = [this](const TCurFile& file, QWidget* parent) -> std::unique_ptr<IDatabaseView> {
            return std::make_unique<TMainViewTab>(file, parent, &m_host);
        };
        // Stands in for the wizard's dialogs: it fills in the file and the database itself and
        // returns true, as if the user had finished.
        services.NewDatabaseWizard = [this](TCurFile& file, std::unique_ptr<TPassFile>& database, TFileStorageItem*) {
            file.FileType = ftVLTD;
            file.Location = flLocal;
            file.DisplayFileName = m_databases + QStringLiteral("/Paths.vltd");
            // Only a name for the database; no file is created at this path.
            file.LocalFileName = file.DisplayFileName;
            database = std::make_unique<TPassFile>();
            database->CanRecycleBin = true;
            m_private = Add(database->Passwords(), "Private", true);
            m_web = Add(m_private->SubItems(), "Web", true);
            m_shop = Add(m_web->SubItems(), "Shop", true);
            m_office = Add(database->Passwords(), "Office");
            m_office->SetURL(QStringLiteral("office.example.org"));
            m_deleted = Add(m_web->SubItems(), "Old mail");
            // The entry is put into Web first and moved from there, so that it remembers
            // \Private\Web as its original location, which the recycle bin shows.
            m_deleted->MoveTo(database->TrashCan());
            return true;
        };
        // Nothing is written: the database lives in memory only.
        ProgramOptions.BackuponOpen = false;
        ProgramOptions.AutoSave = false;
        m_window = std::make_unique<TfrmMain>(std::move(services));
        m_window->Parts().Menu->Command(QStringLiteral("acNewList"))->trigger();
        // Work posted by the command is delivered before the new tab is looked up.
        QCoreApplication::sendPostedEvents();
        // Databases start at tab 1, behind the window's own first tab.
        IDatabaseView* tab = m_window->ViewOfTab(1);
        auto* view = tab ? qobject_cast<TMainView*>(tab->Widget()) : nullptr;
        if (view == nullptr || view->WorkingFile() == nullptr)
            throw std::runtime_error("the database did not open");
        // The function returns a reference and so cannot use the fatal gtest assertions; a failed
        // opening is thrown instead, and gtest reports it as a failure of the test.
        return *view;
    }

    // The folder's list in the view with the item's row selected, or none.
    static TDetailsPane& Show(TMainView& view, TInfo2Items& folder, const TInfo2Item* item = nullptr)
    {
        // Selects the folder in the tree, fills the list from it and then selects the row, in that
        // order, since the row exists only once the folder is listed.
        TFolderTreeNode* node = view.Lists().FindFolderNode(&folder);
        if (node == nullptr)
            throw std::runtime_error("the folder is not in the tree");
        view.Lists().FoldersTree()->setCurrentIndex(view.Lists().FolderTreeModel().IndexOf(node));
        view.Lists().ShowFolder(node);
        // A selection left from an earlier call would otherwise decide what the pane describes;
        // with no row selected it describes the listed folder itself.
        view.Lists().EntriesList()->clearSelection();
        if (item)
            view.Lists().SelectEntryRow(item);
        view.DetailsPane().ShowDetails();
        return view.DetailsPane();
    }

    // A missing row and a row without a label give different texts, so a failed comparison tells
    // which of the two happened.
    static QString Value(const TDetailsPane& pane, const char* caption)
    {
        for (const TDetailsPane::TRowText& row : pane.RowTexts())
            if (row.Caption == QString::fromUtf8(caption))
                return row.Label ? row.Label->text() : QStringLiteral("<no label>");
        return QStringLiteral("<no row>");
    }

    // An entry the list does not hold gives a text of its own, which cannot be taken for an empty
    // location.
    static QString LocationCell(const TMainView& view, const TInfo2Item* item)
    {
        TEntryListModel& list = view.Lists().EntryListModel();
        const TEntryListModel::TRow* row = list.FindEntry(item);
        return row ? list.IndexOf(row, kLocationColumn).data().toString() : QStringLiteral("<not listed>");
    }

    // Outlives the window's views.
    TMainWindowViewHost m_host;
    // These point into the open database; the wizard lambda in `OpenDatabase` sets them, and they
    // are null before that.
    TInfo2Item* m_private = nullptr;
    TInfo2Item* m_web = nullptr;
    TInfo2Item* m_shop = nullptr;
    TInfo2Item* m_office = nullptr;
    TInfo2Item* m_deleted = nullptr;
};

TEST_F(ShownPaths, TheDetailsPaneShowsLocationsWithSlashesAndTheRemoteAddressAsTyped)
{
    TMainView& view = OpenDatabase();
    TInfo2Items& root = view.WorkingFile()->Passwords();
    EXPECT_EQ(Value(Show(view, root, m_private), "Location"), QStringLiteral("/")) << "a folder at the top";
    // An item's location is the path of its parent: Shop lies in Private/Web, so its own name is
    // not part of it.
    EXPECT_EQ(Value(Show(view, m_web->SubItems(), m_shop), "Location"), QStringLiteral("/Private/Web"));
    // The window is shown and its events are processed so that the layout is done before the
    // picture is taken.
    m_window->resize(1000, 600);
    m_window->show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(SV_ARTIFACT_DIR)));
    EXPECT_TRUE(m_window->grab().toImage().save(QStringLiteral(SV_ARTIFACT_DIR "/details-folder-location.png")));
    // No item is given, so the pane describes Web itself, whose parent is Private.
    EXPECT_EQ(Value(Show(view, m_web->SubItems()), "Location"), QStringLiteral("/Private")) << "the listed folder";
    EXPECT_EQ(Value(Show(view, root, m_office), "URL"), QStringLiteral("office.example.org"));

    EXPECT_EQ(m_shop->GetLocation(), QStringLiteral("\\Private\\Web")) << "the model's text is unchanged";
    EXPECT_EQ(m_office->GetURL(), QStringLiteral("office.example.org"));
}

TEST_F(ShownPaths, TheLocationColumnOfTheRecycleBinAndOfSearchResultsUsesSlashes)
{
    TMainView& view = OpenDatabase();
    view.Lists().ShowFolder(view.Lists().FindNodeByViewMode(vmTrash));
    ASSERT_EQ(view.Lists().CurrentListMode, vmTrash);
    EXPECT_EQ(LocationCell(view, m_deleted), QStringLiteral("/Private/Web"));
    EXPECT_EQ(m_deleted->GetOriginalLoocation(), QStringLiteral("\\Private\\Web")) << "the remembered text";

    // Leaves the recycle bin for the top folder, so the search does not start from the bin's list.
    view.Lists().ShowFolder(view.Lists().FindFolderNode(&view.WorkingFile()->Passwords()));
    view.QuickSearch().SearchBox()->setText(QStringLiteral("Shop"));
    // Setting the text sends no key, so the release of Return that starts the search is passed on
    // by hand.
    view.QuickSearch().edtSearchKeyUp(Qt::Key_Return);
    ASSERT_EQ(view.Lists().CurrentListMode, vmSearch);
    EXPECT_EQ(LocationCell(view, m_shop), QStringLiteral("/Private/Web"));
}

// An older settings file names the home through an environment reference; the options show the folder
// the Linux way and write the stored text back as it was.
TEST_F(ShownPaths, OptionsShowTheFoldersUnderTheHomeWithATildeAndKeepTheStoredText)
{
    const QString documents = m_sandbox.HomeFolder() + QStringLiteral("/Documents");
    // The folder must exist before the settings are loaded: an existing one keeps its stored text,
    // while /no/such/folder is replaced by the default.
    ASSERT_TRUE(QDir().mkpath(documents + QStringLiteral("/Sentrova Vault")));
    const QString stored = QStringLiteral("%UserProfile%/Documents/Sentrova Vault");
    LoadFrom("[Directories]\nPasswords=" + stored.toUtf8() + "\nBackups=/no/such/folder\n");
    ProgramOptions.UseLastFileAtStart = false;
    ASSERT_EQ(ProgramOptions.Passwords, stored) << "an existing folder keeps its stored text";
    ASSERT_EQ(ProgramOptions.Backups, QStringLiteral("~/Documents/Sentrova Vault/Backup")) << "the default";

    m_window = std::make_unique<TfrmMain>(TMainWindowServices::ForProgram());
    TfrmMain& window = *m_window;
    // Declared after the window it refers to, so the dialog is uninstalled before the fixture
    // closes the window.
    test::TScopedInstall<IOptionsDialog> install(
        SetOptionsDialog, std::make_unique<TOptionsDialog>([&window] { return window.OptionsDialogHost(); }));
    QStringList shown;
    // Set up before the command is triggered, because the modal dialog holds `trigger` until it is
    // closed; this callback reads the edits and accepts.
    test::WhenModalOpens<TfrmOptions>([&shown](TfrmOptions& dialog) {
        dialog.ShowCard(5);
        for (const char* name : {"PasswordsDirEdit", "BackupDirEdit"}) {
            auto* edit = dialog.findChild<QLineEdit*>(QString::fromLatin1(name));
            // A missing edit adds an empty text, so the list comparison below fails instead of a
            // null pointer being used.
            shown << (edit ? edit->text() : QString());
        }
        ASSERT_TRUE(QDir().mkpath(QStringLiteral(SV_ARTIFACT_DIR)));
        EXPECT_TRUE(dialog.grab().toImage().save(QStringLiteral(SV_ARTIFACT_DIR "/options-save-folders.png")));
        dialog.accept();
    });
    window.Parts().Menu->Command(QStringLiteral("acOptions"))->trigger();

    // Both notations end up alike: the stored %UserProfile%/Documents/Sentrova Vault and the
    // default that already began with a tilde.
    EXPECT_EQ(shown, (QStringList{"~/Documents/Sentrova Vault", "~/Documents/Sentrova Vault/Backup"}));
    EXPECT_EQ(ProgramOptions.Passwords, stored);
    // Accepting wrote the options back, so the settings file is checked as well as the value in
    // memory: the tilde form must not have replaced the reference.
    EXPECT_EQ(dmStorage().SettingsFile().ReadString(QStringLiteral("Directories"), QStringLiteral("Passwords"), {}),
              stored);
    EXPECT_TRUE(QFileInfo(documents + QStringLiteral("/Sentrova Vault/Backup")).isDir())
        << "the program made the backup folder the tilde names";
}

} // namespace
} // namespace sv
