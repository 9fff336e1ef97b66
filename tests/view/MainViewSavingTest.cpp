#include "view/MainView.h"

#include "tests/view/ViewFixture.h"

#include "core/common/Exceptions.h"
#include "core/document/BuiltDocument.h"
#include "core/files/PassFileIO.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "databases/saving/SaveDatabase.h"
#include "services/globals/ModalState.h"
#include "services/images/EntryImages.h"
#include "services/options/ProgramOptions.h"

#include "tests/services/support/RecordingMessageBoxes.h"

#include <QFile>
#include <QMetaObject>

#include <gtest/gtest.h>

namespace sv {
namespace {

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void FailingWriter(QIODevice& target, const TBuiltDocument&, const TKey256&)
{
    target.write("<?xml", 5);
    throw EWriteError();
}

class MainViewSaving : public test::ViewFixture
{
protected:
    void TearDown() override
    {
        SetDocumentWriter({});
        SavingDatabase = false;
        SaveAsLocalFile = false;
        ViewFixture::TearDown();
    }

    // A modified view of a database whose file holds "old file" until it is saved.
    TMainView& ModifiedView()
    {
        TCurFile file = LocalFile(QStringLiteral("db.vltd"), "old file");
        file.EncType = etAES_GCM;
        auto database = std::make_unique<TPassFile>();
        database->EncType = etAES_GCM;
        TMainView& view = OpenView(file, std::move(database));
        view.WorkingFile->Passwords().Add()->ID = QStringLiteral("Bank");
        view.MarkModified(true);
        return view;
    }

    bool FileWasSaved() const { return FileBytes(m_view->CurFile.LocalFileName) != "old file"; }

    test::TRecordingMessageBoxes m_boxes;
};

TEST_F(MainViewSaving, SaveWritesTheDatabaseAndClearsTheModifiedState)
{
    TMainView& view = ModifiedView();
    ASSERT_TRUE(view.acSaveListExecute());
    EXPECT_FALSE(view.FModified);
    EXPECT_FALSE(view.WorkingFile->Modified);
    const auto back = LoadPassFileFromFile(view.CurFile.LocalFileName, view.CurFile.Key);
    EXPECT_EQ(back->Passwords()[0]->ID, QStringLiteral("Bank"));
    EXPECT_EQ(ModalStateCount(), 0);
}

TEST_F(MainViewSaving, AFailedSaveKeepsTheOldFileAndTheModifiedState)
{
    TMainView& view = ModifiedView();
    SetDocumentWriter(FailingWriter);
    EXPECT_FALSE(view.acSaveListExecute());
    EXPECT_TRUE(view.FModified);
    EXPECT_TRUE(view.WorkingFile->Modified);
    EXPECT_EQ(FileBytes(view.CurFile.LocalFileName), "old file");
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_TRUE(m_boxes.Shown()[0].Caption.startsWith(QStringLiteral("Cannot save file")));
}

TEST_F(MainViewSaving, NothingHappensWhileASaveRuns)
{
    TMainView& view = ModifiedView();
    SavingDatabase = true;
    EXPECT_FALSE(view.acSaveListExecute());
    EXPECT_FALSE(FileWasSaved());
    EXPECT_TRUE(view.FModified);
}

TEST_F(MainViewSaving, AChangeWhileTheFileIsWrittenKeepsTheDatabaseModified)
{
    TMainView& view = ModifiedView();
    SetDocumentWriter([&view](QIODevice& target, const TBuiltDocument& document, const TKey256& key) {
        // As a message handled by the waiting user-interface thread would change it.
        QMetaObject::invokeMethod(
            &view, [&view] { view.MarkModified(true); }, Qt::BlockingQueuedConnection);
        document.WriteTo(target, key);
    });
    EXPECT_TRUE(view.acSaveListExecute());
    EXPECT_TRUE(FileWasSaved());
    EXPECT_TRUE(view.FModified) << "the change is not in the file written";
}

struct TCloseCase
{
    const char* Name;
    bool SaveRunning;
    int Answer;
    bool SaveFails;
    bool Continue;
    bool Asked;
};

class MainViewCloseQuestion : public MainViewSaving, public ::testing::WithParamInterface<TCloseCase>
{};

TEST_P(MainViewCloseQuestion, ContinuesOnlyWhenNothingIsLost)
{
    const TCloseCase& c = GetParam();
    TMainView& view = ModifiedView();
    SavingDatabase = c.SaveRunning;
    m_host.SaveAnswer = c.Answer;
    if (c.SaveFails)
        SetDocumentWriter(FailingWriter);

    EXPECT_EQ(view.CanContinueOnSave(), c.Continue);
    EXPECT_EQ(m_host.ModalDepthWhenAsked, c.Asked ? 1 : -1);
    EXPECT_EQ(FileWasSaved(), c.Answer == 6 && c.Asked && !c.SaveFails);
    EXPECT_EQ(view.FModified, !(c.Answer == 6 && c.Asked && !c.SaveFails));
    EXPECT_EQ(m_boxes.Shown().size(), c.SaveFails && c.Asked ? 1u : 0u);
    EXPECT_EQ(ModalStateCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, MainViewCloseQuestion,
                         ::testing::Values(TCloseCase{"WhileASaveRuns", true, 6, false, false, false},
                                           TCloseCase{"Save", false, 6, false, true, true},
                                           TCloseCase{"SaveThatFailsKeepsTheTab", false, 6, true, false, true},
                                           TCloseCase{"DoNotSave", false, 7, false, true, true},
                                           TCloseCase{"Cancel", false, 2, false, false, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(MainViewSaving, LockingSavesKeepsTheRecordAndFreesTheDatabase)
{
    TMainView& view = ModifiedView();
    const QString name = view.CurFile.DisplayFileName;
    view.Lock();
    EXPECT_TRUE(FileWasSaved());
    EXPECT_TRUE(view.IsLocked);
    EXPECT_EQ(view.WorkingFile, nullptr);
    EXPECT_EQ(view.LockedFile.DisplayFileName, name);
    EXPECT_FALSE(view.MainPanel()->isVisibleTo(&view));

    auto database = std::make_unique<TPassFile>();
    ASSERT_TRUE(view.LoadWorkingFile(view.LockedFile, database));
    EXPECT_FALSE(view.IsLocked);
}

TEST_F(MainViewSaving, ALockWhoseSaveFailsStopsWithTheErrorAndLeavesTheDatabaseOpen)
{
    TMainView& view = ModifiedView();
    SetDocumentWriter(FailingWriter);
    view.Lock();
    EXPECT_FALSE(view.IsLocked);
    EXPECT_NE(view.WorkingFile, nullptr);
    EXPECT_TRUE(view.FModified);
    EXPECT_TRUE(view.MainPanel()->isVisibleTo(&view));
    EXPECT_EQ(FileBytes(view.CurFile.LocalFileName), "old file");
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].Text, EWriteError().Message());
}

TEST_F(MainViewSaving, TheTabIsNamedAfterTheLocalFileAndFollowsSaveAs)
{
    TMainView& view = ModifiedView();
    EXPECT_EQ(m_host.TabCaption, QStringLiteral("db.vltd"));
    EXPECT_EQ(m_host.TabImage, FileLocationToImageIndex(flLocal));

    view.CurFile.DisplayFileName = m_dir.Path() + QStringLiteral("/Renamed.vltd");
    SaveAsLocalFile = true;
    ASSERT_TRUE(view.acSaveListExecute());
    EXPECT_EQ(view.CurFile.LocalFileName, view.CurFile.DisplayFileName);
    EXPECT_EQ(m_host.TabCaption, QStringLiteral("Renamed.vltd"));

    view.Lock();
    view.UpdateParentCaption();
    EXPECT_EQ(m_host.TabCaption, QStringLiteral("Renamed.vltd")) << "a locked view keeps its caption";
}

} // namespace
} // namespace sv
