/*
 * Runs the command that adds a document entry against a plain .vltd database, which has to be
 * converted to a .vlte container first. The fixture replaces the user: a dialog class that records
 * entries, a file chooser that returns m_chosen, and scripted message box answers. PlainView opens
 * a database with an unsaved change beside an already taken container name. The tests then execute
 * the command and compare the files on disk, the view's current file and the recorded dialog
 * calls. The numbering of container names is also tested directly.
 */
#include "view/commands/DocumentCommand.h"
#include "view/MainView.h"
#include "view/commands/ViewCommands.h"

#include "tests/view/ViewFixture.h"

#include "core/container/Container.h"
#include "core/files/FileTypes.h"
#include "core/files/PassFileIO.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "databases/core/saving/SaveDatabase.h"
#include "entries/StandInEntryDialogs.h"
#include "services/settings/BuiltInLocations.h"
#include "services/settings/SettingsContainer.h"
#include "services/settings/StorageLocationIds.h"

#include "tests/services/support/RecordingMessageBoxes.h"
#include "tests/support/Bytes.h"
#include "tests/support/ScopedInstall.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace sv {
namespace {

using test::FileBytes;

class FakeDocumentDialogs : public TStandInEntryDialogs
{
public:
    bool ShowNewDocumentEntryDialog(QWidget*, IEntryEditorView&, TInfo2Item& item) override
    {
        // The ID is copied because the item may not outlive the command. Returning true makes the
        // command go on as if the user had confirmed the entry.
        Shown.push_back(item.ID);
        return true;
    }
    std::vector<QString> Shown;
};

class AddDocument : public test::ViewFixture
{
protected:
    void SetUp() override
    {
        EnsureBuiltInLocations(m_settings);
        m_module.Module().SetAppSettings(&m_settings);
        auto dialogs = std::make_unique<FakeDocumentDialogs>();
        // The raw pointer has to be taken before the move below empties the unique_ptr; the tests
        // read Shown through it.
        m_dialogs = dialogs.get();
        m_previous = SetEntryDialogs(std::move(dialogs));
        // The lambda reads m_chosen when it is called, so the path assigned on the next line is
        // the one the command gets.
        SetDocumentFileChooser([this](QWidget*) { return m_chosen; });
        m_chosen = m_dir.Write(QStringLiteral("scan.pdf"), "%PDF");
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse order. The chooser captures this and the module points at
        // m_settings, so both must be let go before the fixture is destroyed.
        SetDocumentFileChooser({});
        SetEntryDialogs(std::move(m_previous));
        m_module.Module().SetAppSettings(nullptr);
        ViewFixture::TearDown();
    }

    // A view of the saved plain database "x.vltd" with the entry "Bank", beside a container "x.vlte".
    TMainView& PlainView()
    {
        // Occupies the first name a conversion of x.vltd would take, which forces it on to "x
        // (2).vlte".
        m_dir.Write(QStringLiteral("x.vlte"), "PK other");
        // The disk file holds only "old" while the entry "Bank" exists in memory, so any save to
        // the file can be detected.
        TCurFile file = LocalFile(QStringLiteral("x.vltd"), "old");
        file.FileStorageUUID = kLocalStorageLocationUuid;
        auto database = std::make_unique<TPassFile>();
        database->Passwords().Add()->ID = QStringLiteral("Bank");
        TMainView& view = OpenView(file, std::move(database));
        view.MarkModified(true);
        return view;
    }

    TSettingsContainer m_settings;
    test::TRecordingMessageBoxes m_boxes;
    FakeDocumentDialogs* m_dialogs = nullptr;
    std::unique_ptr<IEntryDialogs> m_previous;
    QString m_chosen;
};

TEST_F(AddDocument, CancelOfTheConversionChangesNothing)
{
    TMainView& view = PlainView();
    const TCurFile before = view.CurFile();
    m_boxes.Answer(false);
    view.Commands().Document().acAddDocumentExecute();
    EXPECT_EQ(view.CurFile().LocalFileName, before.LocalFileName);
    EXPECT_EQ(view.CurFile().FileType, ftVLTD);
    // Still the placeholder bytes: cancelling must come before the pending change is written to
    // the plain file.
    EXPECT_EQ(FileBytes(before.LocalFileName), "old");
    EXPECT_FALSE(QFileInfo::exists(m_dir.File(QStringLiteral("x (2).vlte"))));
    EXPECT_TRUE(m_dialogs->Shown.empty());
}

TEST_F(AddDocument, YesWritesAUniqueContainerKeepsThePlainFileAndAddsTheDocument)
{
    TMainView& view = PlainView();
    // Kept now because the conversion switches the view to the container's name.
    const QString plain = view.CurFile().LocalFileName;
    m_boxes.Answer(true);
    view.Commands().Document().acAddDocumentExecute();

    const QString container = m_dir.File(QStringLiteral("x (2).vlte"));
    EXPECT_EQ(view.CurFile().LocalFileName, container);
    EXPECT_EQ(QFileInfo(view.CurFile().DisplayFileName).fileName(), QStringLiteral("x (2).vlte"));
    EXPECT_EQ(view.CurFile().FileType, ftVLTE);
    EXPECT_EQ(FileBytes(m_dir.File(QStringLiteral("x.vlte"))), "PK other");
    EXPECT_EQ(DetectFileType(container), ftVLTE);
    EXPECT_TRUE(m_boxes.Texts().contains(
        QStringLiteral("The database \"%1\" has been successfully converted.").arg(view.CurFile().DisplayFileName)));

    // Before the command this file held just "old", so finding "Bank" in it proves that the
    // pending change was saved there. The count of 1 shows that the document went to the
    // container's database alone.
    const auto back = LoadPassFileFromFile(plain, view.CurFile().Key);
    ASSERT_EQ(back->Passwords().Count(), 1);
    EXPECT_EQ(back->Passwords()[0]->ID, QStringLiteral("Bank"));
    const auto converted = LoadPassFileFromContainer(container, view.CurFile().Key);
    EXPECT_EQ(converted->Passwords()[0]->ID, QStringLiteral("Bank"));

    // The command ran again on the container: the document entry was added.
    EXPECT_EQ(m_dialogs->Shown, std::vector<QString>{QStringLiteral("scan.pdf")});
    // "Bank" stays at index 0 and the document follows at index 1; the assertion guards that
    // index.
    ASSERT_EQ(view.WorkingFile()->Passwords().Count(), 2);
    EXPECT_EQ(view.WorkingFile()->Passwords()[1]->InfoClass(), icDocument);
    EXPECT_TRUE(view.Modified());
}

TEST_F(AddDocument, UniqueContainerNameCountsPastTakenNames)
{
    m_dir.Write(QStringLiteral("y.vlte"), "PK");
    m_dir.Write(QStringLiteral("y (2).vlte"), "PK");
    // With y.vlte and "y (2).vlte" taken, the count reaches 3, while the free z.vlte gets no
    // number. Neither .vltd file is created, so the name is enough as input.
    EXPECT_EQ(UniqueContainerName(m_dir.File(QStringLiteral("y.vltd"))), m_dir.File(QStringLiteral("y (3).vlte")));
    EXPECT_EQ(UniqueContainerName(m_dir.File(QStringLiteral("z.vltd"))), m_dir.File(QStringLiteral("z.vlte")));
}

} // namespace
} // namespace sv
