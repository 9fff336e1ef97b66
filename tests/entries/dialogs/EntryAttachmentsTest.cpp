/*
 * Drives the attachments page of the entry dialog and checks what reaches the list, the disk, the
 * message boxes and the entry. A test first stores attachments or writes files, queues its
 * answers, then opens the dialog with a callback that selects rows and triggers commands by name.
 * The fixture swaps the file, folder, task-dialog, launcher and viewer hooks for recording fakes,
 * so the queue has to be filled before the dialog asks. Tests using Modify leave the entry as it
 * was, while those pairing WhenOpen with ShowModifyEntryDialog expect an accepted dialog and look
 * at the changed entry. The last suite instead runs the desktop lookup against a script placed
 * first on PATH.
 */
#include "tests/entries/dialogs/DialogFixture.h"

#include "ui_NewModPasswd.h"

#include "core/model/Attachments.h"
#include "entries/dialogs/NewModPasswdAttachments.h"
#include "services/folders/Paths.h"
#include "services/folders/TempFiles.h"
#include "services/launchers/ProcessStarter.h"
#include "services/neighbours/FileViewer.h"
#include "services/warnings/WarningStorage.h"
#include "tests/services/support/FakeNeighbours.h"
#include "ui/widgets/TaskDialog.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QTreeWidget>
#include <QUrl>

#include <deque>

#include <sys/stat.h>

namespace sv {
namespace {

using test::Column;
using test::EntryDialogTest;

// A copy of what one task dialog showed. The dialog itself is only borrowed by the hook, so its
// texts are copied before the answer goes back.
struct TAskedTask
{
    QString Title;
    QString Text;
    QString CheckBox;
};

// Records what a fake viewer was given.
using test::RecordingViewer;

// A file that cannot be opened reads as empty, the same as an empty file. Comparing with non-empty
// text therefore also proves that the file exists.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The mask drops the file type bits: a regular file with mode 0100600 gives 0600. A failed stat
// gives -1, which equals no real mode. Symbolic links are followed.
int ModeOf(const QString& path)
{
    struct stat info
    {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// The hooks installed here capture this, so they must not be called once the test object is gone.
// A test steers them through the m_ fields and can change those between two dialogs.
class EntryAttachments : public EntryDialogTest
{
protected:
    EntryAttachments()
    {
        // An empty m_choice plays a file dialog that was cancelled.
        EntryDialogEnvironment().ChooseFile = [this](QWidget*, bool, const QString&, const QString&) {
            return m_choice.isEmpty() ? std::nullopt : std::optional<TFileChoice>(TFileChoice{m_choice, 1});
        };
        EntryDialogEnvironment().ChooseFolder = [this](QWidget*, const QString&, const QString&) { return m_folder; };
        // Each dialog is recorded before it is answered, so a question that no test expected still
        // shows up in m_tasks. With the queue empty the result is 2, the Cancel of the replace
        // question, and the check box stays untouched.
        EntryDialogEnvironment().RunTaskDialog = [this](QWidget*, TTaskDialog& dialog) {
            m_tasks.push_back({dialog.Title, dialog.Text, dialog.VerificationText});
            if (m_answers.empty())
                return 2;
            // The pair is copied out, not bound by reference, because pop_front destroys the
            // queued element before the values are used.
            const auto [result, checked] = m_answers.front();
            m_answers.pop_front();
            dialog.VerificationChecked = checked;
            return result;
        };
        EntryDialogEnvironment().HasDesktopHandler = [this](const QString&) { return m_hasHandler; };
        auto starter = std::make_unique<test::RecordingProcessStarter>();
        // The raw pointer has to be taken before the move, which leaves the unique_ptr empty. It
        // does not own the starter.
        m_starter = starter.get();
        m_starterInstall.emplace(SetProcessStarter, std::move(starter));
        m_viewerInstall.emplace(SetFileViewer, std::make_unique<RecordingViewer>(m_viewed));
        // The warning flag lives outside the fixture and some tests change it. It is saved here
        // and put back in the destructor, so that one test cannot silence the warning for the
        // next.
        m_savedWarning = WarningStorage().Warnings[3].FChecked;
        m_entry = AddEntry(icPassword);
        // Source files go to src and extracted ones to out, so a test can tell a written copy from
        // its original.
        QDir().mkpath(m_sandbox.Path(QStringLiteral("src")));
        QDir().mkpath(m_sandbox.Path(QStringLiteral("out")));
    }
    ~EntryAttachments() override { WarningStorage().Warnings[3].FChecked = m_savedWarning; }

    // Writes under src and replaces a file of the same name. The QFile closes on return, so the
    // bytes are flushed before the caller uses the path.
    QString WriteFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_sandbox.Path(QStringLiteral("src/") + name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // A file of the size with no blocks behind it.
    QString SparseFile(const QString& name, qint64 size)
    {
        const QString path = WriteFile(name, {});
        // Growing an empty file sets its length without writing data, which keeps the size tests
        // quick.
        QFile(path).resize(size);
        return path;
    }
    // Loads content through the real loader from a temporary file, then sets the name and folder
    // by hand. That allows names such as "../x" or "..", which no source file could carry but a
    // database can. The temporary file is removed so that src holds only what the test put there.
    TAttachment* Attach(const QString& name, const QByteArray& content, const QString& folder = {})
    {
        const QString source = WriteFile(QStringLiteral("tmp.bin"), content);
        TAttachment* attachment = m_entry->Attachments().Add();
        attachment->LoadFromFile(source, kMaxInflatedSize);
        QFile::remove(source);
        // Set after loading, so these values replace whatever the load stored.
        attachment->FileName = name;
        attachment->OriginalPath = folder;
        return attachment;
    }
    // Answers are used in the order they were queued, one for each task dialog. The second value
    // becomes the state of the dialog's check box.
    void Answer(int result, bool checked = false) { m_answers.emplace_back(result, checked); }

    static QTreeWidget& List(TfrmNewModPasswd& form) { return *form.Form().lvAttachments; }
    // The command must be enabled, since a user could not choose it otherwise. The ASSERT leaves
    // only this function, and the calling test goes on.
    static void Run(TfrmNewModPasswd& form, const char* action)
    {
        QAction* command = form.Action(action);
        ASSERT_NE(command, nullptr) << action;
        EXPECT_TRUE(command->isEnabled()) << action;
        command->trigger();
    }
    static void SelectAll(TfrmNewModPasswd& form)
    {
        List(form).selectAll();
        // Refreshes the commands for the new selection, because Run checks that they are enabled.
        form.UpdateActions();
    }
    // What a drag of all rows out of the list carries.
    static std::unique_ptr<QMimeData> DragOutAll(TfrmNewModPasswd& form)
    {
        SelectAll(form);
        // Asks the page for its data directly, so no real drag loop has to run. The result is null
        // when the page is not found, which callers must check.
        auto* page = form.findChild<TAttachmentsPage*>(QStringLiteral("AttachmentsPage"));
        return page == nullptr ? nullptr : page->DragOutData();
    }
    // Plays a drop with synthetic events. They go to the viewport, because that is the widget of a
    // scroll area that receives drops, and the enter event has to be accepted before the drop is
    // sent. sendEvent returns after delivery, so the mime data can live on the stack.
    static void Drop(TfrmNewModPasswd& form, const QStringList& files)
    {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& file : files)
            urls << QUrl::fromLocalFile(file);
        data.setUrls(urls);
        QWidget* viewport = List(form).viewport();
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
    }
    QStringList TaskTitles() const
    {
        QStringList titles;
        for (const TAskedTask& task : m_tasks)
            titles << task.Title;
        return titles;
    }

    TInfo2Item* m_entry = nullptr;
    QString m_choice;
    QString m_folder;
    bool m_hasHandler = true;
    std::vector<TAskedTask> m_tasks;
    // Pairs of dialog result and check box state, the next one to use in front.
    std::deque<std::pair<int, bool>> m_answers;
    // Filled by the fake viewer. It is declared before m_viewerInstall and so is destroyed after
    // it.
    QStringList m_viewed;
    test::RecordingProcessStarter* m_starter = nullptr;
    std::optional<test::TScopedInstall<IProcessStarter>> m_starterInstall;
    std::optional<test::TScopedInstall<IFileViewer>> m_viewerInstall;
    bool m_savedWarning = false;
};

// The 250 KB in the text are 250 * 1024 = 256000 bytes, the largest size the tests below expect to
// be taken.
const QString kTooBig = QStringLiteral("Attachments are deprecated and cannot exceed 250 KB in size. Please use "
                                       "instead of attachments the new entry type \"Document\".");

// The parameter is a file size and whether a file of that size is taken.
class AttachmentSize : public EntryAttachments, public ::testing::WithParamInterface<std::pair<qint64, bool>>
{};

TEST_P(AttachmentSize, TheLimitIs256000Bytes)
{
    const auto [size, taken] = GetParam();
    m_choice = SparseFile(QStringLiteral("big.bin"), size);
    Modify(*m_entry, [&](TfrmNewModPasswd& form) {
        form.PageControl1()->setCurrentWidget(form.Form().tsAttachments);
        Run(form, "acAddEntry");
        EXPECT_EQ(Column(List(form), 0), taken ? QStringList{QStringLiteral("big.bin")} : QStringList());
        if (taken) {
            // The second column shows the source folder with a closing slash. The expected path
            // goes through ResolveProgramPath too, so both sides are in the same form.
            EXPECT_EQ(Column(List(form), 1),
                      QStringList{ResolveProgramPath(m_sandbox.Path(QStringLiteral("src"))) + QLatin1Char('/')});
        }
    });
    EXPECT_EQ(m_entry->Attachments().Count(), 0) << "Cancel keeps the entry as it was";
    EXPECT_EQ(m_boxes.Texts(), taken ? QStringList() : QStringList{kTooBig});
}

// The two sizes lie directly on either side of the limit, so a comparison that is off by one fails
// in one of them.
INSTANTIATE_TEST_SUITE_P(Sizes, AttachmentSize,
                         ::testing::Values(std::pair<qint64, bool>{256000, true},
                                           std::pair<qint64, bool>{256001, false}));

// Of the four dropped paths, b.bin with 300000 bytes brings the size message and the folder is
// passed over without one, so exactly one box is expected. The file after them must still be
// attached.
TEST_F(EntryAttachments, DroppedFilesAreAttachedInOrderAndTooBigOrFoldersAreSkipped)
{
    const QString first = WriteFile(QStringLiteral("a.txt"), "first");
    const QString big = SparseFile(QStringLiteral("b.bin"), 300000);
    const QString third = WriteFile(QStringLiteral("c.txt"), "third");
    WhenOpen([&](TfrmNewModPasswd& form) {
        Drop(form, {first, big, m_sandbox.Path(QStringLiteral("out")), third});
        EXPECT_EQ(Column(List(form), 0), (QStringList{QStringLiteral("a.txt"), QStringLiteral("c.txt")}));
    });
    ASSERT_TRUE(entrydialog::ShowModifyEntryDialog(nullptr, m_view, *m_entry, false));
    EXPECT_EQ(m_boxes.Texts(), QStringList{kTooBig});
    ASSERT_EQ(m_entry->Attachments().Count(), 2);
    QBuffer content;
    content.open(QIODevice::WriteOnly);
    // The second attachment is read back to show that the content moved up together with its name
    // when the files between were skipped.
    m_entry->Attachments()[1]->SaveToStream(content);
    EXPECT_EQ(content.data(), "third");
}

// The refusal comes once per command, not once per file: the drop of two files gives one box and
// the add command gives the second. The attachment already in the entry stays listed.
TEST_F(EntryAttachments, AServerDatabaseTakesNoNewAttachmentsWithOneMessage)
{
    Attach(QStringLiteral("old.txt"), "old");
    OnServer();
    const QString one = WriteFile(QStringLiteral("a.txt"), "a");
    const QString two = WriteFile(QStringLiteral("b.txt"), "b");
    m_choice = one;
    Modify(*m_entry, [&](TfrmNewModPasswd& form) {
        Drop(form, {one, two});
        Run(form, "acAddEntry");
        EXPECT_EQ(Column(List(form), 0), QStringList{QStringLiteral("old.txt")});
    });
    const QString refusal = QStringLiteral("Attachments not supported on the Server anymore! Please replace them with "
                                           "the new entry type \"Document\".");
    EXPECT_EQ(m_boxes.Texts(), (QStringList{refusal, refusal}));
}

// Only the last part of a stored name is used, with slash and backslash both taken as separators:
// "../x" gives x, "/etc/y" gives y and "a\..\b" gives b. A name of ".." leaves nothing usable and
// becomes "attachment".
TEST_F(EntryAttachments, NamesFromTheDatabaseAreExtractedUnderTheirBaseNamesInsideTheChosenFolder)
{
    Attach(QStringLiteral("../x"), "one");
    Attach(QStringLiteral("/etc/y"), "two");
    Attach(QStringLiteral("a\\..\\b"), "three");
    Attach(QStringLiteral(".."), "four");
    m_folder = m_sandbox.Path(QStringLiteral("out"));
    Answer(1);
    Modify(*m_entry, [&](TfrmNewModPasswd& form) {
        SelectAll(form);
        Run(form, "acSaveToFile");
        // The rows now name the folder they were extracted to.
        EXPECT_EQ(Column(List(form), 1), QStringList(4, m_folder + u'/'));
    });
    const QDir out(m_folder);
    EXPECT_EQ(out.entryList(QDir::Files, QDir::Name), (QStringList{QStringLiteral("attachment"), QStringLiteral("b"),
                                                                   QStringLiteral("x"), QStringLiteral("y")}));
    EXPECT_EQ(ReadAll(out.filePath(QStringLiteral("x"))), "one");
    EXPECT_EQ(ReadAll(out.filePath(QStringLiteral("b"))), "three");
    // Extracted files are readable and writable by their owner only.
    for (const QString& name : out.entryList(QDir::Files))
        EXPECT_EQ(ModeOf(out.filePath(name)), 0600) << name.toStdString();
    // Following "../x" from the out folder would have created the file here, one level up.
    EXPECT_FALSE(QFileInfo::exists(m_sandbox.Path(QStringLiteral("x"))));
    ASSERT_EQ(m_tasks.size(), 1U);
    EXPECT_EQ(m_tasks[0].Title, QStringLiteral("4 attachments have been saved on disk."));
    EXPECT_EQ(m_tasks[0].CheckBox, QStringLiteral("Open containing folder"));
}

// The answer 6 agrees to the replacement, so the refusal must come from the write itself. A write
// that followed the link would leave the database text in victim.
TEST_F(EntryAttachments, ASymbolicLinkAtTheTargetIsRefusedAndItsTargetStaysUnchanged)
{
    Attach(QStringLiteral("notes.txt"), "from the database");
    const QString victim = WriteFile(QStringLiteral("victim"), "precious");
    m_folder = m_sandbox.Path(QStringLiteral("out"));
    ASSERT_TRUE(QFile::link(victim, m_folder + QStringLiteral("/notes.txt")));
    Answer(6);
    Modify(*m_entry, [&](TfrmNewModPasswd& form) {
        SelectAll(form);
        Run(form, "acSaveToFile");
    });
    EXPECT_EQ(ReadAll(victim), "precious");
    ASSERT_EQ(m_boxes.Texts().size(), 1);
    EXPECT_TRUE(m_boxes.Texts()[0].startsWith(QStringLiteral("Error saving attachment.\n")));
    EXPECT_TRUE(m_boxes.Texts()[0].contains(QStringLiteral("symbolic link")));
    EXPECT_EQ(TaskTitles().size(), 1) << "the replace question only, no summary";
}

// Answer is the result given to the replace question, Saved the count expected in the summary, and
// Existing the content b.txt should have afterwards.
struct TReplaceCase
{
    int Answer;
    int Saved;
    QByteArray Existing;
};

class ReplaceQuestion : public EntryAttachments, public ::testing::WithParamInterface<TReplaceCase>
{};

// Two attachments into a folder that already holds the second: No skips it, Cancel ends the walk, and
// the summary counts what was written.
TEST_P(ReplaceQuestion, NoSkipsTheFileAndCancelStopsTheWalk)
{
    Attach(QStringLiteral("a.txt"), "new a");
    Attach(QStringLiteral("b.txt"), "new b");
    m_folder = m_sandbox.Path(QStringLiteral("out"));
    QFile existing(m_folder + QStringLiteral("/b.txt"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("old b");
    existing.close();
    // Only the replace question has a queued answer. The summary that follows gets the fallback
    // result of 2.
    Answer(GetParam().Answer);
    Modify(*m_entry, [&](TfrmNewModPasswd& form) {
        SelectAll(form);
        Run(form, "acSaveToFile");
    });
    // The rows are walked in order and a.txt meets no existing file, so it is already written when
    // the question for b.txt comes. That is why the count is 1 even after Cancel.
    EXPECT_EQ(TaskTitles(),
              (QStringList{QStringLiteral("Do you want to replace the existing file \"%1\"?").arg(existing.fileName()),
                           QStringLiteral("%1 attachments have been saved on disk.").arg(GetParam().Saved)}));
    EXPECT_EQ(ReadAll(m_folder + QStringLiteral("/a.txt")), "new a");
    EXPECT_EQ(ReadAll(m_folder + QStringLiteral("/b.txt")), GetParam().Existing);
}

// 7 is No and 2 is Cancel, both leaving the old b.txt. 6 replaces it, which makes the count 2.
INSTANTIATE_TEST_SUITE_P(Answers, ReplaceQuestion,
                         ::testing::Values(TReplaceCase{7, 1, "old b"}, TReplaceCase{2, 1, "old b"},
                                           TReplaceCase{6, 2, "new b"}));

// The missing file sits between two existing ones, so an erase that stopped at the first error
// would leave also.txt behind.
TEST_F(EntryAttachments, DeleteFromDiskErasesTheOthersWhenOneFileIsMissing)
{
    const QString folder = m_sandbox.Path(QStringLiteral("src")) + QLatin1Char('/');
    WriteFile(QStringLiteral("here.txt"), "here");
    WriteFile(QStringLiteral("also.txt"), "also");
    Attach(QStringLiteral("here.txt"), "here", folder);
    Attach(QStringLiteral("gone.txt"), "gone", folder);
    Attach(QStringLiteral("also.txt"), "also", folder);
    Answer(6, true);
    Modify(*m_entry, [&](TfrmNewModPasswd& form) {
        List(form).topLevelItem(0)->setSelected(true);
        form.UpdateActions();
        // Red marks a row whose file is not on disk, dark blue one whose file is there. Erasing
        // here.txt must therefore turn its row from blue to red.
        EXPECT_EQ(List(form).topLevelItem(1)->foreground(0).color(), QColor(Qt::red));
        EXPECT_EQ(List(form).topLevelItem(0)->foreground(0).color(), QColor(Qt::darkBlue));
        SelectAll(form);
        Run(form, "acEraseFile");
        EXPECT_EQ(List(form).topLevelItem(0)->foreground(0).color(), QColor(Qt::red));
        EXPECT_EQ(List(form).topLevelItemCount(), 3) << "the attachments stay";
    });
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("here.txt")));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("also.txt")));
    ASSERT_EQ(m_tasks.size(), 1U);
    EXPECT_TRUE(m_tasks[0].Text.contains(folder + QStringLiteral("gone.txt"))) << "the question names each path";
    // The failure for gone.txt is reported first and the summary second, counting only the two
    // files that were erased.
    ASSERT_EQ(m_boxes.Shown().size(), 2U);
    EXPECT_TRUE(m_boxes.Shown()[0].Text.startsWith(QStringLiteral("Error deleting file from disk.\n")));
    EXPECT_EQ(m_boxes.Shown()[1].Caption, QStringLiteral("2 files have been deleted from disk."));
    // The text is compared exactly, including its order: also.txt comes before here.txt, although
    // the rows are the other way round.
    EXPECT_EQ(m_boxes.Shown()[1].Text, folder + QStringLiteral("also.txt\n") + folder + QStringLiteral("here.txt"));
}

// The first answer, 7, declines and must leave the three rows. The second, 6, accepts. Rows 0 and
// 2 are not selected again in between, so the selection has to survive the refusal.
TEST_F(EntryAttachments, DeletingAttachmentsAsksWithTheirCountThenRemovesThem)
{
    Attach(QStringLiteral("a.txt"), "a");
    Attach(QStringLiteral("b.txt"), "b");
    Attach(QStringLiteral("c.txt"), "c");
    Answer(7);
    Answer(6);
    WhenOpen([&](TfrmNewModPasswd& form) {
        List(form).topLevelItem(0)->setSelected(true);
        List(form).topLevelItem(2)->setSelected(true);
        form.UpdateActions();
        Run(form, "acDeleteEntry");
        EXPECT_EQ(List(form).topLevelItemCount(), 3);
        Run(form, "acDeleteEntry");
        EXPECT_EQ(Column(List(form), 0), QStringList{QStringLiteral("b.txt")});
    });
    ASSERT_TRUE(entrydialog::ShowModifyEntryDialog(nullptr, m_view, *m_entry, false));
    ASSERT_EQ(m_tasks.size(), 2U);
    EXPECT_EQ(m_tasks[0].Title, QStringLiteral("Are you sure you want to delete the selected entries?"));
    EXPECT_EQ(m_tasks[0].Text, QStringLiteral("2 attachments will be deleted."));
    ASSERT_EQ(m_entry->Attachments().Count(), 1);
    EXPECT_EQ(m_entry->Attachments()[0]->FileName, QStringLiteral("b.txt"));
}

// The first answer goes to the warning, with its box ticked, and the second to the question on
// closing. The attachment's own folder already holds a file of the same name, which shows that the
// copy is written to the temporary folder and not back to where the attachment came from.
TEST_F(EntryAttachments, OpeningWritesAPrivateCopyAfterTheWarningAndHandsItToTheDesktop)
{
    Attach(QStringLiteral("report.txt"), "plain text", m_sandbox.Path(QStringLiteral("src")));
    WriteFile(QStringLiteral("report.txt"), "the user's own file");
    WarningStorage().Warnings[3].FChecked = false;
    Answer(1, true);
    Answer(7);
    QString opened;
    Modify(*m_entry, [&](TfrmNewModPasswd& form) {
        List(form).topLevelItem(0)->setSelected(true);
        form.UpdateActions();
        Run(form, "acOpenEntry");
        ASSERT_EQ(m_starter->Started.size(), 1U);
        EXPECT_EQ(m_starter->Started[0].Program, QStringLiteral("xdg-open"));
        // Kept outside the callback, because the copy is checked again after the dialog has
        // closed.
        opened = m_starter->Started[0].Arguments.value(0);
        form.done(QDialog::Rejected);
    });
    EXPECT_TRUE(opened.startsWith(GetTempFolder())) << opened.toStdString() << " " << GetTempFolder().toStdString();
    EXPECT_TRUE(opened.endsWith(QStringLiteral("/report.txt")));
    EXPECT_EQ(ReadAll(m_sandbox.Path(QStringLiteral("src/report.txt"))), "the user's own file");
    EXPECT_TRUE(WarningStorage().Warnings[3].FChecked) << "the box silenced the warning";
    ASSERT_EQ(m_tasks.size(), 2U);
    EXPECT_EQ(m_tasks[0].Title, WarningStorage().Warnings[3].FTitle);
    EXPECT_TRUE(m_tasks[0].Text.contains(QFileInfo(opened).absolutePath()));
    // On close the copy is offered for erasing; Keep leaves it.
    EXPECT_TRUE(m_tasks[1].Text.contains(opened));
    EXPECT_EQ(ReadAll(opened), "plain text");
    EXPECT_EQ(ModeOf(opened), 0600);
    // Keep left the copy on disk, so the test removes its folder itself.
    QDir(QFileInfo(opened).absolutePath()).removeRecursively();
}

// With the general warning already silenced, the single queued answer goes to the question on
// closing. The question about running programs arrives as a message box in m_boxes and takes
// nothing from the queue.
TEST_F(EntryAttachments, AnExecutableIsHandedOverOnlyAfterYesAndTheCopyIsErasedOnClose)
{
    Attach(QStringLiteral("run.sh"), "#!/bin/sh\necho hi\n");
    WarningStorage().Warnings[3].FChecked = true;
    Answer(6);
    QString written;
    Modify(*m_entry, [&](TfrmNewModPasswd& form) {
        List(form).topLevelItem(0)->setSelected(true);
        form.UpdateActions();
        Run(form, "acOpenEntry");
        // Nothing was started, so no recorded argument tells where the copy is and it has to be
        // searched for by name. This must happen before the dialog closes, because closing erases
        // the copy.
        QDirIterator found(GetTempFolder(), {QStringLiteral("run.sh")}, QDir::Files, QDirIterator::Subdirectories);
        written = found.hasNext() ? found.next() : QString();
        form.done(QDialog::Rejected);
    });
    EXPECT_TRUE(m_starter->Started.empty());
    ASSERT_EQ(m_boxes.Shown().size(), 1U);
    EXPECT_TRUE(m_boxes.Shown()[0].Text.contains(QStringLiteral("which can run programs")));
    ASSERT_FALSE(written.isEmpty()) << "the private copy is written before the question";
    // The close question names the copy, and Erase removes it.
    ASSERT_EQ(m_tasks.size(), 1U);
    EXPECT_EQ(m_tasks[0].Text.split(QLatin1Char('\n')).last(), written);
    EXPECT_FALSE(QFileInfo::exists(written)) << "Erase on close";
}

// The first answer goes to the error dialog. The second is there for a question on closing, and
// the check on the number of tasks leaves open whether one comes.
TEST_F(EntryAttachments, WithoutAHandlerTheNoAssociationTextIsShown)
{
    Attach(QStringLiteral("data.qqq"), "data");
    WarningStorage().Warnings[3].FChecked = true;
    m_hasHandler = false;
    Answer(8);
    Answer(6);
    Modify(*m_entry, [&](TfrmNewModPasswd& form) {
        List(form).topLevelItem(0)->setSelected(true);
        form.UpdateActions();
        Run(form, "acOpenEntry");
        form.done(QDialog::Rejected);
    });
    EXPECT_TRUE(m_starter->Started.empty());
    ASSERT_GE(m_tasks.size(), 1U);
    EXPECT_EQ(m_tasks[0].Title, QStringLiteral("Error opening the attached file."));
    EXPECT_EQ(m_tasks[0].Text,
              QStringLiteral("No application is associated with the specified file for this operation."));
}

// The fake viewer notes the name it was given, and nothing has to be shown on screen.
TEST_F(EntryAttachments, TheInternalViewerGetsTheAttachment)
{
    Attach(QStringLiteral("scan.txt"), "scanned");
    Modify(*m_entry, [&](TfrmNewModPasswd& form) {
        List(form).topLevelItem(0)->setSelected(true);
        form.UpdateActions();
        Run(form, "acOpenInternal");
    });
    EXPECT_EQ(m_viewed, QStringList{QStringLiteral("scan.txt")});
}

// The URLs are copied out because the mime data is destroyed with the callback. Files are private
// with 0600 and their folder with 0700, and both must be gone after the close.
TEST_F(EntryAttachments, DraggingOutWritesPrivateFilesThatAreGoneOnceTheDialogHasClosed)
{
    Attach(QStringLiteral("a.txt"), "alpha");
    Attach(QStringLiteral("../b.txt"), "beta");
    QList<QUrl> urls;
    Modify(*m_entry, [&](TfrmNewModPasswd& form) {
        const std::unique_ptr<QMimeData> data = DragOutAll(form);
        ASSERT_NE(data, nullptr);
        urls = data->urls();
        ASSERT_EQ(urls.size(), 2);
        EXPECT_EQ(QFileInfo(urls[0].toLocalFile()).fileName(), QStringLiteral("a.txt"));
        EXPECT_EQ(QFileInfo(urls[1].toLocalFile()).fileName(), QStringLiteral("b.txt"));
        EXPECT_EQ(ReadAll(urls[0].toLocalFile()), "alpha");
        EXPECT_EQ(ReadAll(urls[1].toLocalFile()), "beta");
        EXPECT_EQ(ModeOf(urls[1].toLocalFile()), 0600);
        EXPECT_EQ(ModeOf(QFileInfo(urls[0].toLocalFile()).absolutePath()), 0700);
        form.done(QDialog::Rejected);
    });
    // Checked again because a failed ASSERT inside the callback leaves only the callback. Without
    // it the indexing below could run on an empty list.
    ASSERT_EQ(urls.size(), 2);
    EXPECT_FALSE(QFileInfo::exists(urls[0].toLocalFile()));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(urls[0].toLocalFile()).absolutePath()));
}

// Names are made unique by their base name, with the number set before the extension. "b/x" meets
// x and becomes "x (2)". "x.txt" differs from x and keeps its name, and "c/x.txt" then becomes "x
// (2).txt".
TEST_F(EntryAttachments, DraggedOutFilesWithOneBaseNameGetUniqueNamesAndAreErasedOnClose)
{
    Attach(QStringLiteral("a/x"), "first");
    Attach(QStringLiteral("b/x"), "second");
    Attach(QStringLiteral("x.txt"), "third");
    Attach(QStringLiteral("c/x.txt"), "fourth");
    QStringList names;
    QStringList contents;
    // Declared outside the callback so that the open handle outlives the dialog.
    QFile kept;
    Modify(*m_entry, [&](TfrmNewModPasswd& form) {
        const std::unique_ptr<QMimeData> data = DragOutAll(form);
        ASSERT_NE(data, nullptr);
        for (const QUrl& url : data->urls()) {
            names << QFileInfo(url.toLocalFile()).fileName();
            contents << QString::fromUtf8(ReadAll(url.toLocalFile()));
        }
        // Held open across the close: a file only unlinked would still read back as it was.
        kept.setFileName(data->urls().value(0).toLocalFile());
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        form.done(QDialog::Rejected);
    });
    EXPECT_EQ(names, (QStringList{QStringLiteral("x"), QStringLiteral("x (2)"), QStringLiteral("x.txt"),
                                  QStringLiteral("x (2).txt")}));
    EXPECT_EQ(contents, (QStringList{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third"),
                                     QStringLiteral("fourth")}));
    ASSERT_TRUE(kept.isOpen());
    // Nothing was read through this handle before the close, so readAll returns what the file
    // holds now and not an earlier buffer.
    EXPECT_NE(kept.readAll(), QByteArray("first")) << "the dragged-out copy was overwritten before its removal";
}

// Both must be refused by their type. Opening a pipe for reading blocks until a writer comes, and
// reading /dev/zero has no end, while its reported size of 0 would pass a size limit.
TEST_F(EntryAttachments, AFifoOrADeviceIsRefusedWithoutReadingIt)
{
    const QString fifo = m_sandbox.Path(QStringLiteral("src/pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& name : {fifo, QStringLiteral("/dev/zero")}) {
        m_choice = name;
        Modify(*m_entry, [&](TfrmNewModPasswd& form) {
            Run(form, "acAddEntry");
            EXPECT_EQ(List(form).topLevelItemCount(), 0) << name.toStdString();
        });
    }
    // One error for each of the two paths, shown as a task dialog and not as a message box.
    EXPECT_EQ(TaskTitles(), QStringList(2, QStringLiteral("Error loading attachment.")));
    EXPECT_EQ(m_entry->Attachments().Count(), 0);
}

// The production question to the desktop, through a fake xdg-mime first on the search path.
class DesktopHandler : public EntryDialogTest, public ::testing::WithParamInterface<std::pair<const char*, bool>>
{
protected:
    // PATH belongs to the whole process, so the old value is kept and the destructor restores it
    // even when an assertion ends the test early.
    DesktopHandler() : m_path(qgetenv("PATH")) {}
    ~DesktopHandler() override { qputenv("PATH", m_path); }

    QByteArray m_path;
};

TEST_P(DesktopHandler, IsThereWhenXdgMimeNamesAProgram)
{
    const QString folder = m_sandbox.Path(QStringLiteral("bin"));
    QDir().mkpath(folder);
    QFile script(folder + QStringLiteral("/xdg-mime"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The script prints the parameter only for the exact query about text/plain and exits with 0
    // either way, so the result has to come from the output and not from the exit code.
    script.write(QByteArray("#!/bin/sh\n[ \"$1 $2 $3\" = \"query default text/plain\" ] && printf '") +
                 GetParam().first + "'\nexit 0\n");
    // Closed before it is run, so that the buffered text is on disk.
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The fake folder comes first and so wins over an installed xdg-mime.
    qputenv("PATH", QFile::encodeName(folder) + ":/usr/bin:/bin");
    EXPECT_EQ(EntryDialogHasDesktopHandler(QStringLiteral("text/plain")), GetParam().second);
}

// Empty output means that no program is named. The doubled backslash puts \n into the script,
// where printf turns it into a line end.
INSTANTIATE_TEST_SUITE_P(Answers, DesktopHandler,
                         ::testing::Values(std::pair<const char*, bool>{"", false},
                                           std::pair<const char*, bool>{"org.example.Editor.desktop\\n", true}));

} // namespace
} // namespace sv
