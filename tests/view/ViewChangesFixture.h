/*
 * Opens a database in a main view for tests that change entries, with fakes in place of the
 * dialogs, prompts and message boxes so that the answers come from the test. A test calls Open
 * first, fills the collections with AddItem, then calls SelectFolder, which rebuilds the tree and
 * selects rows. After running a command it reads the outcome from the database, from the calls the
 * fake dialogs noted, from AskedTexts or from Posted. The tab widget owns the view and is deleted
 * before the fixture's members go.
 */
#pragma once

#include "view/MainView.h"
#include "view/lists/EntryListModel.h"
#include "view/lists/ViewFolderTreeModel.h"
#include "view/lists/ViewLists.h"

#include "tests/services/support/EnteringPrompts.h"
#include "tests/services/support/ProgramSandbox.h"
#include "tests/services/support/RecordingMessageBoxes.h"
#include "tests/services/support/SandboxedDataModule.h"
#include "tests/view/FakeViewHost.h"
#include "tests/view/MessageRecorder.h"

#include "core/common/MemoryStream.h"
#include "core/container/Container.h"
#include "core/crypto/KeyDerivation.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "core/model/TANItems.h"
#include "core/model/UnlockedKeys.h"
#include "entries/EntryDialogs.h"
#include "services/neighbours/SignInPrompts.h"
#include "tests/support/Bytes.h"
#include "tests/support/ModelItems.h"
#include "tests/support/ScopedInstall.h"
#include "tests/support/TestApplication.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QStringList>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace sv::test {

// Dialogs that record how they were opened and answer as the test says; Edit may change the item first,
// and Look sees what the dialog is given of the view.
class FakeEntryDialogs : public IEntryDialogs
{
public:
    // Returned by each dialog; with false, as after Cancel, Edit and EditTAN are not run and the
    // item stays as it was.
    bool Answer = true;
    std::function<void(TInfo2Item&)> Edit;
    std::function<void(IEntryEditorView&)> Look;
    // The TAN editor's change when the user confirms.
    std::function<void(TTANItem&)> EditTAN;
    // The list the last TAN edit was to check for duplicates.
    const TTANItems* TANList = nullptr;
    // One line per dialog opened, in order, for example "Modify:Mail:ro" for a read-only entry or
    // "TAN:7:used" for a used TAN.
    QStringList Calls;

    bool ShowNewEntryDialog(QWidget*, IEntryEditorView& view, TInfo2Item& item) override
    {
        return Record("New", view, item, false);
    }
    bool ShowModifyEntryDialog(QWidget*, IEntryEditorView& view, TInfo2Item& item, bool readOnly) override
    {
        return Record("Modify", view, item, readOnly);
    }
    bool ShowGroupPropertiesDialog(QWidget*, IEntryEditorView& view, TInfo2Item& folder) override
    {
        return Record("Folder", view, folder, false);
    }
    bool ShowDocumentEntryDialog(IEntryEditorView& view, TInfo2Item& item, bool readOnly) override
    {
        return Record("Document", view, item, readOnly);
    }
    // Several entries at once: the titles handed over, in order.
    bool ShowMultipleEntriesDialog(QWidget*, IEntryEditorView&, const std::vector<TInfo2Item*>& items) override
    {
        QStringList titles;
        for (const TInfo2Item* item : items)
            titles << item->ID;
        // Titles "A" and "B" give "Several:A,B"; neither Look nor Edit runs for this dialog.
        Calls << QStringLiteral("Several:%1").arg(titles.join(u','));
        return Answer;
    }
    bool ShowTANEditor(TTANItem& tan, bool used, const TTANItems* list) override
    {
        Calls << QStringLiteral("TAN:%1%2").arg(tan.SNumber, used ? QStringLiteral(":used") : QString());
        TANList = list;
        if (Answer && EditTAN)
            EditTAN(tan);
        return Answer;
    }

private:
    bool Record(const char* kind, IEntryEditorView& view, TInfo2Item& item, bool readOnly)
    {
        // The title is noted before Edit runs, so a test that renames the item still finds the old
        // title in Calls.
        Calls << QStringLiteral("%1:%2%3").arg(QLatin1String(kind), item.ID,
                                               readOnly ? QStringLiteral(":ro") : QString());
        // Look runs whatever the answer is and before Edit, so it sees the view as the command
        // handed it over.
        if (Look)
            Look(view);
        if (Answer && Edit)
            Edit(item);
        return Answer;
    }
};

// An open local database in a view, with the data module, recording message boxes, fake dialogs and
// prompts; the test selects folders and rows itself.
class ViewChanges : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Qt picks its platform plugin when the application object is created, so the variable has
        // to be set before that.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        EnsureWidgetsApplication();
    }

    // Ownership of both fakes moves into the installs; the plain pointers kept here let a test set
    // answers and read calls, and are valid as long as the installs hold the objects.
    ViewChanges()
    {
        auto dialogs = std::make_unique<FakeEntryDialogs>();
        m_dialogs = dialogs.get();
        m_dialogsInstall.emplace(SetEntryDialogs, std::move(dialogs));
        auto prompts = std::make_unique<EnteringPrompts>();
        m_prompts = prompts.get();
        m_promptsInstall.emplace(SetSignInPrompts, std::move(prompts));
    }
    ~ViewChanges() override
    {
        // Deleted in the body, while the members are still alive, because the view was given
        // m_host and has m_messages as its event filter. The keys are cleared next since they are
        // kept outside the fixture and would reach the next test.
        delete m_tab;
        UnlockedKeys().Clear();
    }

    // A view with a new database loaded from a local file of the given kind.
    TMainView& Open(TFileType type = ftVLTD, TFileLocation location = flLocal)
    {
        TCurFile file;
        file.DisplayFileName = m_sandbox.Path(type == ftVLTE ? QStringLiteral("db.vlte") : QStringLiteral("db.vltd"));
        file.LocalFileName = file.DisplayFileName;
        file.FileType = type;
        file.Location = location;
        // Only a record located on flDIZServer is marked offline; the default local one is not.
        file.Offline = location == flDIZServer;
        auto database = std::make_unique<TPassFile>();
        m_view = new TMainView(m_tab, file, m_host);
        m_view->LoadWorkingFile(file, database);
        m_view->MarkModified(false);
        // Messages left over from loading are delivered before the recorder is attached, so Posted
        // returns only what the test itself caused.
        QCoreApplication::sendPostedEvents();
        m_view->installEventFilter(&m_messages);
        m_messages.Watch(m_view->ChangeQueue());
        return *m_view;
    }

    // Usable only after Open, since m_view is null until then.
    TPassFile& Database() const { return *m_view->WorkingFile(); }

    // Changes the collection directly and not through the view, so the new item can be selected
    // only once SelectFolder has rebuilt the tree.
    static TInfo2Item* AddItem(TInfo2Items& items, const QString& title, bool folder = false,
                               TInfoClass infoClass = icPassword)
    {
        TInfo2Item* item = items.AddNewItem(infoClass);
        item->ID = title;
        item->IsGroup = folder;
        return item;
    }

    // Writes the view's database into its container file with one document per entry given.
    void StoreDocuments(std::initializer_list<TInfo2Item*> documents)
    {
        // The key goes into the record before the container is written with it, and the documents
        // are then added through that same record.
        m_view->CurFile().Key = TKey256{};
        m_view->CurFile().EncType = etAES_CBC;
        SavePassFileToContainer(m_view->CurFile().LocalFileName, m_view->CurFile().Key, Database());
        for (TInfo2Item* document : documents) {
            const QByteArray content("content");
            TMemoryStream bytes(Span(content));
            m_view->CurFile().SaveDocumentToDB(*document, bytes);
        }
    }

    // Shows the folder (the recycle bin or templates node for those lists) and selects the rows.
    void SelectFolder(TInfo2Items* folder, std::vector<TInfo2Item*> rows = {})
    {
        // Rebuilt first so that folders added since the last call have a node to be found.
        m_view->BuildTree();
        TFolderTreeNode* node = folder->FIsTrash       ? m_view->Lists().FindNodeByViewMode(vmTrash)
                                : folder->FIsTemplates ? m_view->Lists().FindNodeByViewMode(vmTemplates)
                                                       : m_view->Lists().FindFolderNode(folder);
        // A failed assertion leaves only this helper, not the test; the rows are then not
        // selected.
        ASSERT_NE(node, nullptr);
        m_view->Lists().FoldersTree()->setCurrentIndex(m_view->Lists().FolderTreeModel().IndexOf(node));
        m_view->Lists().ShowFolder(node);
        SelectRows(rows);
    }

    // Selects exactly these rows of the list shown.
    void SelectRows(const std::vector<TInfo2Item*>& rows)
    {
        QItemSelectionModel* selection = m_view->Lists().EntriesList()->selectionModel();
        // Each select call below adds to the selection, so the old one is cleared once up front.
        // Clearing inside the loop would leave just the last row selected.
        selection->clearSelection();
        for (const TInfo2Item* item : rows) {
            const TEntryListModel::TRow* row = m_view->Lists().EntryListModel().FindEntry(item);
            ASSERT_NE(row, nullptr) << item->ID.toStdString();
            selection->select(m_view->Lists().EntryListModel().IndexOf(row),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }

    static QStringList Titles(const TInfo2Items& items) { return test::Titles(items); }

    // Keeps the order of Favorites; each fingerprint in it has to belong to an item of the
    // database.
    QStringList FavoriteTitles() const
    {
        QStringList titles;
        for (const QString& finger : Database().Favorites)
            titles << Database().FindItem(finger)->ID;
        return titles;
    }

    // The favourites' order is the database's: written and read back it is the same.
    void ExpectFavoritesSurviveSaving()
    {
        QBuffer stored;
        stored.open(QIODevice::ReadWrite);
        Database().SaveToStream(stored, false, TKey256{});
        // Writing leaves the position at the end of the buffer, so it goes back to the start
        // before reading.
        stored.seek(0);
        TPassFile reopened;
        reopened.LoadFromStream(stored, TKey256{});
        EXPECT_EQ(reopened.Favorites, Database().Favorites);
    }

    // Delivers what is still queued, then returns the messages collected since Open; the record is
    // not emptied, so a second call returns the earlier ones again.
    std::vector<int> Posted()
    {
        QCoreApplication::sendPostedEvents();
        return m_messages.Messages;
    }

    // Covers each box shown so far, plain notices as well as questions.
    QStringList AskedTexts() const
    {
        QStringList texts;
        for (const TShownMessage& shown : m_boxes.Shown())
            texts << shown.Text;
        return texts;
    }

    ProgramSandbox m_sandbox;
    TRecordingMessageBoxes m_boxes;
    FakeViewHost m_host;
    MessageRecorder m_messages;
    QWidget* m_tab = new QWidget;
    TMainView* m_view = nullptr;
    FakeEntryDialogs* m_dialogs = nullptr;
    EnteringPrompts* m_prompts = nullptr;

private:
    // Built from m_sandbox and therefore declared after it; members are destroyed in reverse
    // order, so the sandbox outlives the module.
    TSandboxedDataModule m_module{m_sandbox};
    std::optional<TScopedInstall<IEntryDialogs>> m_dialogsInstall;
    std::optional<TScopedInstall<ISignInPrompts>> m_promptsInstall;
};

} // namespace sv::test
