// The document entry dialog on a container of the sandbox, with scripted questions, a recording opener
// and viewer, and the scripted server.
#include "tests/entries/dialogs/DialogFixture.h"

#include "ui_DocumentEntry.h"

#include "core/common/Exceptions.h"
#include "core/common/MemoryStream.h"
#include "core/model/PswFields.h"
#include "entries/dialogs/DocumentContent.h"
#include "entries/dialogs/DocumentEntry.h"
#include "entries/dialogs/DocumentEntryRoutines.h"
#include "entries/dialogs/DocumentWork.h"
#include "services/folders/FileInfo.h"
#include "services/folders/TempFiles.h"
#include "services/launchers/OpenWithChooser.h"
#include "services/launchers/ProcessStarter.h"
#include "services/options/ProgramOptions.h"
#include "services/warnings/WarningStorage.h"
#include "tests/services/support/FakeNeighbours.h"
#include "ui/base/ProgressWindow.h"
#include "ui/widgets/TaskDialog.h"

#include <QBuffer>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QDBusVirtualObject>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <deque>
#include <string>

#include <unistd.h>

namespace sv::test {
namespace {

// Keeps the name and the bytes of each document handed to the internal viewer.
class DocumentViewer : public IFileViewer
{
public:
    // Entry i of Names and entry i of Contents come from the same call, because ShowFileViewer
    // appends to both.
    QStringList Names;
    QList<QByteArray> Contents;
    void ShowFileViewer(const QString& fileName, QIODevice& stream) override
    {
        Names << fileName;
        // The caller may leave the stream at any position; without the rewind readAll would return
        // only what follows it.
        stream.seek(0);
        Contents << stream.readAll();
    }
};

// The desktop's opener: records the file and, when told, rewrites it as an editor would.
class FakeOpener : public RecordingProcessStarter
{
public:
    // Null means that the file is left as it was opened. An empty but non-null array still counts
    // as new content and would truncate the file.
    QByteArray NewContent;
    bool StartDetached(const QString& program, const QStringList& arguments) override
    {
        // The base class records the call, which the tests read back through Started; its result
        // is passed on unchanged.
        const bool started = RecordingProcessStarter::StartDetached(program, arguments);
        // The editor saves once the opener has returned, as a desktop program does.
        if (!NewContent.isNull() && !arguments.isEmpty())
            QTimer::singleShot(0, [path = arguments.last(), content = NewContent] {
                // Path and content are captured by value, because this runs from the event loop
                // after StartDetached and its arguments are gone. Nothing is written until a loop
                // spins, for example in QTest::qWaitFor.
                QFile file(path);
                if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                    file.write(content);
                file.close();
                file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
            });
        return started;
    }
};

// One question put to the user. The strings are copied out by the RunTaskDialog hook, so they can
// be checked after the dialog object has gone.
struct TAskedDocumentTask
{
    QString Title;
    QString Text;
};

// Base of the tests in this file. It puts a key and a container path into the fake view and
// replaces each place where the dialog would wait for a person or start a program. Tests set the
// choices and answers first, drive the form through Edit or Create, then check the recorded calls
// and the stored bytes. Without a script the file chooser returns nothing and questions get
// Cancel.
class DocumentEntry : public EntryDialogTest
{
protected:
    DocumentEntry()
    {
        m_view.File.FileType = ftVLTE;
        m_view.File.LocalFileName = m_sandbox.Path(QStringLiteral("documents.vlte"));
        m_view.File.EncType = etAES_GCM;
        // A fixed key with differing bytes: 1, 8, 15 and so on up to 31 * 7 + 1 = 218, so no value
        // wraps in a byte.
        for (std::size_t i = 0; i < 32; ++i)
            m_view.File.Key[i] = std::uint8_t(i * 7 + 1);
        // The base constructor has already saved the environment and its destructor puts it back,
        // so the hooks set here need no restoring in this class.
        EntryDialogEnvironment().ChooseFile = [this](QWidget*, bool save, const QString&, const QString& proposed) {
            m_proposed << proposed;
            // The members are read when the chooser is called, so a test can change the choice
            // between two clicks in the same dialog. An empty choice acts as a cancelled chooser.
            const QString& choice = save ? m_saveChoice : m_openChoice;
            return choice.isEmpty() ? std::nullopt : std::optional<TFileChoice>(TFileChoice{choice, 1});
        };
        EntryDialogEnvironment().RunTaskDialog = [this](QWidget*, TTaskDialog& dialog) {
            // The question is recorded before an answer is looked up, so one that a test did not
            // script still shows up in m_tasks and in its count.
            m_tasks.push_back({dialog.Title, dialog.Text});
            if (m_answers.empty())
                return int(TTaskDialog::mrCancel);
            // Answers are used up from the front, one for each question, so m_answers must follow
            // the order in which the dialog asks.
            const int answer = m_answers.front();
            m_answers.pop_front();
            return answer;
        };
        EntryDialogEnvironment().HasDesktopHandler = [](const QString&) { return true; };
        auto opener = std::make_unique<FakeOpener>();
        // The plain pointer is taken before the move, since the unique_ptr is empty afterwards. It
        // is for looking at the fake only; ownership goes to the install.
        m_opener = opener.get();
        m_openerInstall.emplace(SetProcessStarter, std::move(opener));
        auto viewer = std::make_unique<DocumentViewer>();
        m_viewer = viewer.get();
        m_viewerInstall.emplace(SetFileViewer, std::move(viewer));
        // The warning list, the quiet time and StoreServerFile are shared by the whole process.
        // Their old values are kept here and written back by the destructor, so one test's
        // settings do not reach the next.
        m_savedWarning = WarningStorage().Warnings[3].FChecked;
        // std::exchange sets the quiet time to 0 through the returned reference and hands back the
        // old value in one step.
        m_savedQuiet = std::exchange(DocumentEditQuietMs(), 0);
        m_savedStore = ProgramOptions.StoreServerFile;
        // WriteFile does not create folders, so Source and the export tests rely on these two
        // being there.
        QDir().mkpath(m_sandbox.Path(QStringLiteral("src")));
        QDir().mkpath(m_sandbox.Path(QStringLiteral("out")));
    }
    ~DocumentEntry() override
    {
        // The hooks are global and may hold references to locals of the finished test. A hook
        // whose dialog never opened would otherwise still be set when the next test starts.
        DocumentEntryLoaded() = nullptr;
        DocumentWorkStarting() = nullptr;
        WarningStorage().Warnings[3].FChecked = m_savedWarning;
        DocumentEditQuietMs() = m_savedQuiet;
        ProgramOptions.StoreServerFile = m_savedStore;
    }

    // Writes into the same folder that StoredDocument records for its entries. Source("a.txt",
    // ...) therefore creates the disk file that belongs to a stored document "a.txt".
    QString Source(const QString& name, const QByteArray& bytes)
    {
        return WriteFile(QStringLiteral("src/") + name, bytes);
    }

    // A document entry whose content is stored in the container.
    TInfo2Item* StoredDocument(const QString& name, const QByteArray& content)
    {
        // Field 0 holds the size in bytes, field 1 the folder with a trailing slash and field 2
        // the file name. For "a.txt" with kText these are "14", the src folder and "a.txt". Only
        // the container gets the content; no file appears in src until a test calls Source.
        TInfo2Item* item = AddEntry(icDocument, name);
        item->GetFields()[0]->SetValue(QString::number(content.size()));
        item->GetFields()[1]->SetValue(m_sandbox.Path(QStringLiteral("src")) + QLatin1Char('/'));
        item->GetFields()[2]->SetValue(name);
        // QBuffer wants a pointer to a non-const QByteArray, hence the local copy. It must outlive
        // the buffer, which it does by being declared first.
        QByteArray bytes = content;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        m_view.File.SaveDocumentToDB(*item, buffer);
        return item;
    }

    // Reads the content back from the container, not from the dialog, so it shows what was really
    // saved. The rewind is needed because loading moves the stream position.
    QByteArray Stored(const TInfo2Item& item) const
    {
        TMemoryStream stream;
        m_view.File.LoadDocumentFromDB(item, stream);
        stream.seek(0);
        return stream.readAll();
    }

    // A new document entry naming the file, as the view's command makes it.
    TInfo2Item* NewDocument(const QString& path)
    {
        // Field 0, the size, is left unset and nothing goes into the container. Filling both is
        // the job of the dialog under test.
        TInfo2Item* item = AddEntry(icDocument, QFileInfo(path).fileName());
        item->GetFields()[1]->SetValue(QFileInfo(path).absolutePath() + QLatin1Char('/'));
        item->GetFields()[2]->SetValue(QFileInfo(path).fileName());
        return item;
    }

    // Runs act on the open dialog; a dialog the act leaves open is cancelled.
    void WhenDocumentOpens(std::function<void(TfrmDocumentEntry&)> act)
    {
        // Arming takes two steps: the loaded hook registers the modal watcher, and the watcher
        // runs act once the dialog is modal. If the dialog is never loaded, act does not run, so
        // tests that depend on it also check a value it sets or the dialog's result.
        DocumentEntryLoaded() = [act = std::move(act)](TfrmDocumentEntry&) {
            DocumentEntryLoaded() = nullptr;
            WhenModalOpens<TfrmDocumentEntry>([act](TfrmDocumentEntry& form) {
                act(form);
                // An OK that went through has already hidden the form. One that was refused leaves
                // it visible, and the reject here ends the modal loop so that Edit or Create can
                // return false.
                if (form.isVisible())
                    form.reject();
            });
        };
    }
    // Returns only after the dialog has closed, which is why the tests may let act capture their
    // locals by reference.
    bool Edit(TInfo2Item& item, std::function<void(TfrmDocumentEntry&)> act, bool readOnly = false)
    {
        WhenDocumentOpens(std::move(act));
        return documentdialog::ShowDocumentEntryDialog(nullptr, m_view, item, readOnly);
    }
    // The counterpart of Edit for an entry whose document is not in the container yet, normally
    // one made by NewDocument.
    bool Create(TInfo2Item& item, std::function<void(TfrmDocumentEntry&)> act)
    {
        WhenDocumentOpens(std::move(act));
        return documentdialog::ShowNewDocumentEntryDialog(nullptr, m_view, item);
    }

    static Ui::TfrmDocumentEntry& Ui(TfrmDocumentEntry& form) { return form.Form(); }
    // Copies the bytes the form holds at this moment. The result is empty both when the form has
    // no stream and when the stream holds nothing.
    static QByteArray Content(const TfrmDocumentEntry& form)
    {
        if (!form.FDataStream)
            return {};
        return QByteArray(reinterpret_cast<const char*>(form.FDataStream->data()), qsizetype(form.FDataStream->size()));
    }
    // A file that cannot be opened reads as empty, so a comparison with non-empty bytes also
    // proves that the file is there.
    static QByteArray ReadAll(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Joins each question as "title|text", so a test can search for a phrase without caring which
    // of the two parts carries it.
    QStringList TaskTitles() const
    {
        QStringList titles;
        for (const TAskedDocumentTask& task : m_tasks)
            titles << task.Title + QLatin1Char('|') + task.Text;
        return titles;
    }

    QString m_openChoice;
    QString m_saveChoice;
    QStringList m_proposed;
    std::vector<TAskedDocumentTask> m_tasks;
    std::deque<int> m_answers;
    FakeOpener* m_opener = nullptr;
    DocumentViewer* m_viewer = nullptr;
    // Engaged in the constructor body, once the fakes exist. As members of the derived class they
    // are destroyed before the base's view and sandbox.
    std::optional<TScopedInstall<IProcessStarter>> m_openerInstall;
    std::optional<TScopedInstall<IFileViewer>> m_viewerInstall;
    bool m_savedWarning = false;
    int m_savedQuiet = 0;
    bool m_savedStore = true;
};

const QByteArray kText("first version\n");

// The size limit of a new document, on sparse files: 64 MiB is taken, one byte more is refused.
class DocumentSizeLimit : public DocumentEntry, public ::testing::WithParamInterface<qint64>
{};

TEST_P(DocumentSizeLimit, NewDocumentAcceptsUpTo64MiBInclusive)
{
    const qint64 size = GetParam();
    const QString path = Source(QStringLiteral("big.bin"), {});
    // Source creates an empty file and resize only moves its end, so no data has to be written to
    // reach 64 MiB.
    QFile(path).resize(size);
    TInfo2Item* item = NewDocument(path);
    qint64 loaded = -1;
    if (size <= kMaxDocumentSize) {
        // The dialog is rejected from inside, so Create returns false even though the document was
        // accepted. The proof of acceptance is loaded, which starts at -1 and gets the full size
        // only if the content was in the form.
        EXPECT_TRUE(Create(*item, [&](TfrmDocumentEntry& form) {
                        loaded = qint64(form.FDataStream->size());
                        form.reject();
                    }) == false);
        EXPECT_EQ(loaded, size);
        EXPECT_TRUE(m_boxes.Texts().isEmpty());
    } else {
        // The refusal has to come before any dialog is loaded, so the hook itself reports a
        // failure if it is reached.
        DocumentEntryLoaded() = [&](TfrmDocumentEntry&) { ADD_FAILURE() << "the dialog opened"; };
        // The user sees the message first and the call then ends with EAbort, so the caller gets
        // no result that could be taken for a cancelled dialog.
        EXPECT_THROW(documentdialog::ShowNewDocumentEntryDialog(nullptr, m_view, *item), EAbort);
        EXPECT_EQ(m_boxes.Texts(),
                  QStringList{QStringLiteral("The document size exceeds the supported limit of 64 MB.")});
    }
}

// The two values sit on either side of the limit: 67108864 bytes take the first branch, 67108865
// the second.
INSTANTIATE_TEST_SUITE_P(AtTheLimit, DocumentSizeLimit, ::testing::Values(kMaxDocumentSize, kMaxDocumentSize + 1));

TEST_F(DocumentEntry, NewDocumentShowsTheFileAndStoresItInTheContainerOnOK)
{
    const QString path = Source(QStringLiteral("notes.txt"), kText);
    TInfo2Item* item = NewDocument(path);
    QString size;
    QString folder;
    // The label texts are copied out because the form is no longer available once Create has
    // returned.
    const bool ok = Create(*item, [&](TfrmDocumentEntry& form) {
        size = Ui(form).lblSize->text();
        folder = Ui(form).edtDefaultFolder->text();
        // The working copy lives apart from the real collection.
        EXPECT_EQ(m_view.Database.Passwords().IndexOf(form.FTempItem), -1);
        // The working copy still reports the entry's parent, although the collection does not
        // contain it.
        EXPECT_EQ(form.FTempItem->ParentItem(), item->ParentItem());
        Ui(form).btnOK->click();
    });
    ASSERT_TRUE(ok);
    // kText has 14 bytes, and 14 / 1024 = 0.0137, so the label reads 0.01 KB with the locale's
    // decimal sign.
    EXPECT_EQ(size, QLocale().toString(kText.size() / 1024.0, 'f', 2) + QStringLiteral(" KB"));
    EXPECT_EQ(folder, m_sandbox.Path(QStringLiteral("src")) + QLatin1Char('/'));
    EXPECT_EQ(item->GetFields()[0]->GetValue(), QString::number(kText.size()));
    EXPECT_EQ(item->ImageIndex, 133);
    EXPECT_EQ(Stored(*item), kText);
}

TEST_F(DocumentEntry, ImportOfAnotherNameAsksAndDecliningChangesNothing)
{
    TInfo2Item* item = StoredDocument(QStringLiteral("a.txt"), kText);
    QDir().mkpath(m_sandbox.Path(QStringLiteral("other")));
    // The file lies in a different folder from the stored one, so the change of folder can be seen
    // as well as the change of name.
    m_openChoice = WriteFile(QStringLiteral("other/b.txt"), "second\n");
    m_answers = {TTaskDialog::mrCancel};
    Edit(*item, [&](TfrmDocumentEntry& form) {
        Ui(form).btnLoadFromDisk->click();
        EXPECT_EQ(Content(form), kText);
        EXPECT_EQ(Ui(form).edtDescription->text(), QStringLiteral("a.txt"));
        EXPECT_FALSE(form.FModified);

        // The same form gets a second try with the opposite answer. This works because the hook
        // reads m_answers at each question, and it shows that declining did not spoil the form's
        // state.
        m_answers = {TTaskDialog::mrYes};
        Ui(form).btnLoadFromDisk->click();
        EXPECT_EQ(Content(form), QByteArray("second\n"));
        EXPECT_EQ(Ui(form).edtDescription->text(), QStringLiteral("b.txt"));
        EXPECT_EQ(Ui(form).edtDefaultFolder->text(), m_sandbox.Path(QStringLiteral("other")) + QLatin1Char('/'));
        // The size follows the imported bytes: "second" and the newline make 7, where the stored
        // document had 14.
        EXPECT_EQ(form.FTempItem->GetFields()[0]->GetValue(), QStringLiteral("7"));
        // The date comes from the imported file's time stamp, not from the fixture's fixed clock.
        EXPECT_DOUBLE_EQ(form.FTempItem->CDate(), GetFileTimeStamp(m_openChoice));
        EXPECT_TRUE(form.FModified);
    });
    ASSERT_EQ(m_tasks.size(), 2U);
    EXPECT_TRUE(m_tasks[0].Text.startsWith(QStringLiteral("The document in the database has a different filename.")));
    // The chooser is offered the recorded folder and name, even though no such file exists in src.
    EXPECT_EQ(m_proposed.first(), m_sandbox.Path(QStringLiteral("src/a.txt")));
}

TEST_F(DocumentEntry, ExportSetsTheDiskPathOutsideTheTemporaryFolderOnlyAndWritesPrivately)
{
    TInfo2Item* item = StoredDocument(QStringLiteral("a.txt"), kText);
    Edit(*item, [&](TfrmDocumentEntry& form) {
        const QString before = Ui(form).edtFileOnDisk->text();
        // First an export into the temporary folder: the bytes are written, but the path shown for
        // the file on disk must stay as it was.
        m_saveChoice = GetTempFolder() + QStringLiteral("export-a.txt");
        Ui(form).btnSaveToDisk->click();
        EXPECT_EQ(ReadAll(m_saveChoice), kText);
        EXPECT_EQ(Ui(form).edtFileOnDisk->text(), before);
        QFile::remove(m_saveChoice);

        m_saveChoice = m_sandbox.Path(QStringLiteral("out/a.txt"));
        Ui(form).btnSaveToDisk->click();
        EXPECT_EQ(ReadAll(m_saveChoice), kText);
        // The mask 0x7777 keeps the read, write and execute bits of owner, user, group and others.
        // The expected value is 0x6600: Qt reports the rights of the file's owner under both Owner
        // and User, and group and others must have none. On disk this is mode 0600.
        EXPECT_EQ(QFileInfo(m_saveChoice).permissions() & 0x7777,
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
        EXPECT_EQ(Ui(form).edtFileOnDisk->text(), m_saveChoice);
        // The export has created the file that the path now names, so there is something to erase.
        EXPECT_TRUE(Ui(form).btnErase->isEnabled());
    });
    EXPECT_TRUE(m_boxes.Texts().isEmpty()) << m_boxes.Texts().join(u'\n').toStdString();
}

TEST_F(DocumentEntry, ExportRefusesASymbolicLinkAndLeavesItsTargetAlone)
{
    TInfo2Item* item = StoredDocument(QStringLiteral("a.txt"), kText);
    const QString victim = WriteFile(QStringLiteral("out/victim.txt"), "keep me");
    m_saveChoice = m_sandbox.Path(QStringLiteral("out/link.txt"));
    // An assertion, since without the link the export would simply create a new file and the
    // checks below would test something else.
    ASSERT_TRUE(QFile::link(victim, m_saveChoice));
    Edit(*item, [&](TfrmDocumentEntry& form) { Ui(form).btnSaveToDisk->click(); });
    EXPECT_EQ(ReadAll(victim), QByteArray("keep me"));
    // The link itself must survive too: the export may neither write through it nor replace it
    // with a regular file.
    EXPECT_TRUE(QFileInfo(m_saveChoice).isSymLink());
    ASSERT_EQ(m_boxes.Texts().size(), 1);
    EXPECT_TRUE(m_boxes.Texts().first().contains(QStringLiteral("symbolic link")));
}

TEST_F(DocumentEntry, EditCycleAsksAboutAChangedFileOnceAndTakesItOnYes)
{
    TInfo2Item* item = StoredDocument(QStringLiteral("a.txt"), kText);
    // Unchecked means the extraction warning is shown, so it takes the first of the two scripted
    // answers.
    WarningStorage().Warnings[3].FChecked = false;
    m_opener->NewContent = "edited\n";
    // The extraction warning (OK), then the update question (Yes).
    m_answers = {TTaskDialog::mrOk, TTaskDialog::mrYes};
    const bool ok = Edit(*item, [&](TfrmDocumentEntry& form) {
        Ui(form).btnOpenDocument->click();
        // A failed ASSERT leaves only this lambda. WhenDocumentOpens then rejects the form and the
        // test goes on after Edit. The check also guards the call to front() below.
        ASSERT_EQ(m_opener->Started.size(), 1U);
        const QString written = m_opener->Started.front().Arguments.last();
        // The folder the database names exists and holds no such file: the warning names it.
        EXPECT_EQ(written, m_sandbox.Path(QStringLiteral("src/a.txt")));
        EXPECT_TRUE(form.FEditStarted);
        // Waiting spins the event loop. That lets the opener's delayed write happen and the dialog
        // notice it, ask, and take the new bytes after Yes, with at most five seconds for all of
        // it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return form.FModified; }, 5000));
        EXPECT_EQ(Content(form), QByteArray("edited\n"));
        EXPECT_EQ(Ui(form).edtDescription->text(), QStringLiteral("a.txt"));
        Ui(form).btnOK->click();
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(Stored(*item), QByteArray("edited\n"));
    const QStringList asked = TaskTitles();
    // Exactly two questions, counted after the dialog has closed: OK must not ask about the same
    // change again.
    ASSERT_EQ(asked.size(), 2) << asked.join(u'\n').toStdString();
    EXPECT_TRUE(asked[0].contains(m_sandbox.Path(QStringLiteral("src")) + QLatin1Char('/')));
    EXPECT_TRUE(asked[1].contains(QStringLiteral("The file \"a.txt\" on disk has been modified. Do you want to update "
                                                 "it in the database?")));
}

TEST_F(DocumentEntry, EditCycleWithoutAChangeAsksNothingAndTheDialogClosesWithoutAQuestion)
{
    TInfo2Item* item = StoredDocument(QStringLiteral("a.txt"), kText);
    WarningStorage().Warnings[3].FChecked = true;
    const bool ok = Edit(*item, [&](TfrmDocumentEntry& form) {
        Ui(form).btnOpenDocument->click();
        ASSERT_EQ(m_opener->Started.size(), 1U);
        EXPECT_TRUE(form.FEditStarted);
        Ui(form).btnOK->click();
        // OK ends the edit cycle even though the file did not change, and it still returns true.
        EXPECT_FALSE(form.FEditStarted);
    });
    EXPECT_TRUE(ok);
    // The warning was silenced, so the database's folder was not written into: the private one was, and its
    // file is offered for erasing when the dialog closes (no answer keeps it).
    const QString written = m_opener->Started.front().Arguments.last();
    EXPECT_TRUE(written.startsWith(GetTempFolder()));
    EXPECT_EQ(ReadAll(written), kText);
    const QStringList asked = TaskTitles();
    ASSERT_EQ(asked.size(), 1) << asked.join(u'\n').toStdString();
    EXPECT_TRUE(asked[0].contains(written));
    QFile::remove(written);
}

TEST_F(DocumentEntry, EraseAtCloseRemovesTheTemporaryCopy)
{
    TInfo2Item* item = StoredDocument(QStringLiteral("a.txt"), kText);
    WarningStorage().Warnings[3].FChecked = true;
    // 100 is the answer that makes the dialog erase the file; with Cancel, as in the test above,
    // the file stays.
    m_answers = {100};
    Edit(*item, [&](TfrmDocumentEntry& form) {
        Ui(form).btnOpenDocument->click();
        // Erasing is offered when the dialog is cancelled as well, not just after OK.
        form.reject();
    });
    ASSERT_EQ(m_opener->Started.size(), 1U);
    EXPECT_FALSE(QFileInfo::exists(m_opener->Started.front().Arguments.last()));
}

TEST_F(DocumentEntry, AnExistingFileInTheFolderAsksReplaceOrTemporaryNamingTheFullPath)
{
    TInfo2Item* item = StoredDocument(QStringLiteral("a.txt"), kText);
    // The stored entry names this very path, so opening the document would have to overwrite a
    // file with other content.
    const QString existing = Source(QStringLiteral("a.txt"), "on disk");
    WarningStorage().Warnings[3].FChecked = true;
    m_answers = {TTaskDialog::mrCancel};
    Edit(*item, [&](TfrmDocumentEntry& form) { Ui(form).btnOpenDocument->click(); });
    // The count also covers closing: nothing was extracted after Cancel, so no file is offered for
    // erasing.
    ASSERT_EQ(m_tasks.size(), 1U);
    EXPECT_EQ(m_tasks[0].Title, QStringLiteral("File \"a.txt\" exists in the original location."));
    EXPECT_TRUE(m_tasks[0].Text.contains(existing));
    EXPECT_TRUE(m_opener->Started.empty());
    EXPECT_EQ(ReadAll(existing), QByteArray("on disk"));
}

TEST_F(DocumentEntry, AnExecutableTypeAsksFirstAndNoNeverReachesTheOpener)
{
    TInfo2Item* item = StoredDocument(QStringLiteral("run.sh"), "#!/bin/sh\necho hello\n");
    WarningStorage().Warnings[3].FChecked = true;
    // Scripts a No for the question about running programs.
    m_boxes.Answer(false);
    Edit(*item, [&](TfrmDocumentEntry& form) { Ui(form).btnOpenDocument->click(); });
    EXPECT_TRUE(m_opener->Started.empty());
    ASSERT_EQ(m_boxes.Texts().size(), 1);
    EXPECT_TRUE(m_boxes.Texts().first().contains(QStringLiteral("which can run programs")));
    // The extracted copy lands in the temporary folder under the document's own name. It must not
    // carry an execute permission, even though its content is a script.
    const QString copy = GetTempFolder() + QStringLiteral("run.sh");
    EXPECT_FALSE(QFileInfo(copy).isExecutable());
    QFile::remove(copy);
}

// The desktop portal's OpenURI as far as the dialog uses it: it records what OpenFile was handed and
// answers with a request, or refuses. It answers on a thread of its own, as a portal in another process
// would, while the dialog waits for it.
class FakeOpenURIPortal : public QDBusVirtualObject
{
public:
    // The three arguments of OpenFile. The file arrives as a descriptor and is kept here as the
    // path it refers to.
    struct TCall
    {
        QString ParentWindow;
        QString File;
        QVariantMap Options;
    };
    // Set before the portal thread starts and not changed afterwards, so it is read without the
    // lock.
    bool Refuse = false;

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        // False tells Qt that the message was not handled, and Qt then answers the caller with an
        // error itself.
        if (message.interface() != QStringLiteral("org.freedesktop.portal.OpenURI") ||
            message.member() != QStringLiteral("OpenFile") || message.arguments().size() != 3)
            return false;
        TCall call;
        call.ParentWindow = message.arguments()[0].toString();
        const auto fd = message.arguments()[1].value<QDBusUnixFileDescriptor>();
        // OpenFile carries an open descriptor, not a path. The link under /proc/self/fd names the
        // file behind it, and it must be read here, while fd still keeps the descriptor open.
        call.File = QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(fd.fileDescriptor())).symLinkTarget();
        // Qt delivers a map argument still packed as a QDBusArgument, so it has to be unpacked
        // explicitly.
        call.Options = qdbus_cast<QVariantMap>(message.arguments()[2].value<QDBusArgument>());
        {
            // The call is recorded before the reply goes out. Once the dialog has its answer, the
            // test can be sure that Calls contains the entry. The lock is released before sending.
            const QMutexLocker lock(&m_mutex);
            m_calls.push_back(call);
        }
        if (Refuse)
            connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotAllowed"),
                                                     QStringLiteral("refused")));
        else
            connection.send(message.createReply(
                QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/freedesktop/portal/desktop/request/1_1/t")))));
        // True means that the reply has been dealt with, here for the success and the refusal
        // alike.
        return true;
    }
    // Returns a copy made under the lock, because the handler appends on the portal's thread while
    // the test reads on its own.
    std::vector<TCall> Calls() const
    {
        const QMutexLocker lock(&m_mutex);
        return m_calls;
    }

private:
    mutable QMutex m_mutex;
    std::vector<TCall> m_calls;
};

enum class TPortal { None, Answers, Refuses };

struct TNoHandlerCase
{
    // Becomes the last part of the test's name, so it may hold only characters that GoogleTest
    // accepts there.
    const char* Name;
    TPortal Portal;
    // The expected outcome: true when the edit cycle must start, false when a message has to show
    // the path instead.
    bool ChooserTakesIt;
};

// A document of a type no program on the desktop takes, on a private session bus with or without a portal.
class DocumentWithoutHandler : public DocumentEntry, public ::testing::WithParamInterface<TNoHandlerCase>
{
protected:
    DocumentWithoutHandler()
    {
        // Runs after the DocumentEntry constructor and so overrides its hook, which reported a
        // handler for every file.
        EntryDialogEnvironment().HasDesktopHandler = [](const QString&) { return false; };
        // With --nofork the daemon stays the process that QProcess started, so terminate reaches
        // it. --print-address makes it write the bus address to its output, where it is read
        // below.
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        // The outcome is kept in a flag because ASSERT macros cannot be used in a constructor; the
        // test asserts it first.
        m_started = m_daemon.waitForStarted() && m_daemon.waitForReadyRead(10000);
        const QString address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        QDBusConnection::connectToBus(address, QStringLiteral("sv-portal-client"));
        if (GetParam().Portal != TPortal::None) {
            m_portal.Refuse = GetParam().Portal == TPortal::Refuses;
            // The object has to move before the calls arrive, so that they are handled on the
            // other thread. The dialog blocks the main thread while it waits, and a portal living
            // there could not answer.
            m_portal.moveToThread(&m_portalThread);
            m_portalThread.start();
            QDBusConnection portal = QDBusConnection::connectToBus(address, QStringLiteral("fake-portal"));
            // The object is registered before the service name, so whoever finds the name also
            // finds something that answers.
            m_started = m_started &&
                        portal.registerVirtualObject(QStringLiteral("/org/freedesktop/portal/desktop"), &m_portal) &&
                        portal.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
        }
        // The chooser routine runs unchanged, but over the named connection to the private bus
        // instead of the user's own session bus.
        EntryDialogEnvironment().OfferOpenWith = [](QWidget* owner, const QString& path) {
            return OfferOpenWithChooser(path, PortalParentWindow(owner), QStringLiteral("sv-portal-client"));
        };
    }
    ~DocumentWithoutHandler() override
    {
        // The order matters: the object is unregistered while its connection still exists, then
        // both connections are closed, then the thread is stopped, and the daemon goes last.
        // Without a portal the thread was never started, and quit and wait return at once.
        QDBusConnection(QStringLiteral("fake-portal"))
            .unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
        for (const char* name : {"fake-portal", "sv-portal-client"})
            QDBusConnection::disconnectFromBus(QString::fromLatin1(name));
        m_portalThread.quit();
        // Destroying a QThread that is still running aborts the program, so the thread must have
        // ended before the members are destroyed.
        m_portalThread.wait();
        m_daemon.terminate();
        m_daemon.waitForFinished();
    }

    QProcess m_daemon;
    bool m_started = false;
    QThread m_portalThread;
    FakeOpenURIPortal m_portal;
};

TEST_P(DocumentWithoutHandler, TheDesktopsChooserIsOfferedWhereAPortalAnswersElseThePathIsShown)
{
    ASSERT_TRUE(m_started);
    TInfo2Item* item = StoredDocument(QStringLiteral("notes.qqq"), kText);
    WarningStorage().Warnings[3].FChecked = true;
    bool watched = false;
    Edit(*item, [&](TfrmDocumentEntry& form) {
        Ui(form).btnOpenDocument->click();
        // Read inside the dialog, because the form and its flag are out of reach after Edit.
        watched = form.FEditStarted;
    });
    const QString written = GetTempFolder() + QStringLiteral("notes.qqq");
    EXPECT_TRUE(m_opener->Started.empty()) << "no handler: the opener is not asked";
    const std::vector<FakeOpenURIPortal::TCall> calls = m_portal.Calls();
    // A refusal counts as a call too. Only when there is no portal must the list be empty, and the
    // check also guards calls[0] below.
    ASSERT_EQ(calls.size(), GetParam().Portal == TPortal::None ? 0U : 1U);
    if (!calls.empty()) {
        EXPECT_EQ(calls[0].File, written) << "the portal gets the written file itself";
        // "ask" requests the choice of a program, and "writable" lets the chosen program save into
        // the file, which the edit cycle depends on.
        EXPECT_EQ(calls[0].Options.value(QStringLiteral("ask")), QVariant(true));
        EXPECT_EQ(calls[0].Options.value(QStringLiteral("writable")), QVariant(true));
    }
    // Once the chooser has it, the edit cycle watches the file; otherwise the user learns where it is.
    EXPECT_EQ(watched, GetParam().ChooserTakesIt);
    if (GetParam().ChooserTakesIt) {
        EXPECT_TRUE(m_boxes.Texts().empty()) << m_boxes.Texts().join(u'\n').toStdString();
    } else {
        ASSERT_EQ(m_boxes.Texts().size(), 1);
        EXPECT_TRUE(
            m_boxes.Texts().first().contains(QStringLiteral("No program is set up to open files of this type.")));
        // The path stands on a line of its own at the end of the message.
        EXPECT_TRUE(m_boxes.Texts().first().endsWith(QLatin1Char('\n') + written));
    }
    QFile::remove(written);
}

INSTANTIATE_TEST_SUITE_P(Portals, DocumentWithoutHandler,
                         ::testing::Values(TNoHandlerCase{"PortalAnswers", TPortal::Answers, true},
                                           TNoHandlerCase{"PortalRefuses", TPortal::Refuses, false},
                                           TNoHandlerCase{"NoPortal", TPortal::None, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(DocumentEntry, ViewHandsTheContentToTheViewer)
{
    TInfo2Item* item = StoredDocument(QStringLiteral("a.txt"), kText);
    Edit(*item, [&](TfrmDocumentEntry& form) { Ui(form).btnView->click(); });
    EXPECT_EQ(m_viewer->Names, QStringList{QStringLiteral("a.txt")});
    ASSERT_EQ(m_viewer->Contents.size(), 1);
    EXPECT_EQ(m_viewer->Contents.first(), kText);
}

TEST_F(DocumentEntry, EraseIsOfferedOnlyForAnExistingFileAndErasesIt)
{
    TInfo2Item* item = StoredDocument(QStringLiteral("a.txt"), kText);
    // The first round runs before the file exists in src. It asks nothing, so the erase question
    // of the second round is still at index 0 of m_tasks.
    Edit(*item, [&](TfrmDocumentEntry& form) { EXPECT_FALSE(Ui(form).btnErase->isEnabled()); });
    const QString onDisk = Source(QStringLiteral("a.txt"), "copy");
    m_answers = {100};
    Edit(*item, [&](TfrmDocumentEntry& form) {
        ASSERT_TRUE(Ui(form).btnErase->isEnabled());
        Ui(form).btnErase->click();
        // The button follows the disk: with the file gone it is disabled in the same dialog.
        EXPECT_FALSE(Ui(form).btnErase->isEnabled());
    });
    EXPECT_FALSE(QFileInfo::exists(onDisk));
    EXPECT_EQ(m_tasks.at(0).Text,
              QStringLiteral("Do you really want to delete \"%1\" from disk permanently?").arg(onDisk));
    EXPECT_EQ(m_boxes.Texts(), QStringList{QStringLiteral("The document has been deleted permanently.")});
    // Erasing concerns the copy on disk only; the document in the container stays as it was.
    EXPECT_EQ(Stored(*item), kText);
}

TEST_F(DocumentEntry, ReadOnlyOffersViewEditExportAndEraseAndStoresNothing)
{
    TInfo2Item* item = StoredDocument(QStringLiteral("a.txt"), kText);
    // The copy on disk is needed for the Erase button to be enabled at all.
    Source(QStringLiteral("a.txt"), "copy");
    const bool ok = Edit(
        *item,
        [&](TfrmDocumentEntry& form) {
            EXPECT_TRUE(form.windowTitle().endsWith(QStringLiteral("[Read-Only]")));
            for (QPushButton* button :
                 {Ui(form).btnView, Ui(form).btnOpenDocument, Ui(form).btnSaveToDisk, Ui(form).btnErase})
                EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();
            EXPECT_FALSE(Ui(form).btnLoadFromDisk->isEnabled());
            EXPECT_FALSE(Ui(form).memComments->isEnabled());
            // The flag is forced because the locked controls offer no way to change anything. OK
            // must store nothing and return false even so.
            form.FModified = true;
            Ui(form).btnOK->click();
        },
        true);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(m_server->Calls.isEmpty());
}

TEST_F(DocumentEntry, ChangedPropertiesUpdateTheServerButLeaveTheContent)
{
    TInfo2Item* item = StoredDocument(QStringLiteral("a.txt"), kText);
    OnServer();
    // The dialog fetches the content from the server when it opens, as the call list below shows,
    // so the fake must hold it beforehand.
    m_server->Documents[item->FingerPrint] = kText;
    const QByteArray container = ReadAll(m_view.File.LocalFileName);
    const bool ok = Edit(*item, [&](TfrmDocumentEntry& form) {
        Ui(form).memComments->setPlainText(QStringLiteral("signed"));
        Ui(form).btnOK->click();
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(item->GetComment(), QStringLiteral("signed"));
    const QString fp = item->FingerPrint;
    // The lock comes before the content is loaded, so nobody else can change the entry in between,
    // and it is released last. No call sends the content, because only the comment changed.
    EXPECT_EQ(m_server->Calls, (QStringList{"lock:" + fp, "loaddocument:" + fp, "update:" + fp, "unlock:" + fp}));
    EXPECT_EQ(ReadAll(m_view.File.LocalFileName).size(), container.size());
}

TEST_F(DocumentEntry, OfflineServerDatabaseIsReadOnlyTakesTheLocalContentAndNoLock)
{
    TInfo2Item* item = StoredDocument(QStringLiteral("a.txt"), kText);
    OnServer(FakeServerItems::Offline);
    // OnServer has marked the database file as offline; the fake itself is now set back to online.
    // The dialog therefore has to go by the file's own flag, and an attempt to reach the server
    // would be noted in Calls.
    m_server->Mode = FakeServerItems::Online;
    QByteArray shown;
    const bool ok = Edit(*item, [&](TfrmDocumentEntry& form) {
        shown = Content(form);
        EXPECT_TRUE(form.FReadOnly);
        Ui(form).btnOK->click();
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(shown, kText);
    EXPECT_TRUE(m_server->Calls.isEmpty()) << m_server->Calls.join(u',').toStdString();
}

TEST_F(DocumentEntry, NewDocumentOnTheServerIsCreatedBeforeItsContentIsSentAndKeptLocally)
{
    OnServer();
    ProgramOptions.StoreServerFile = true;
    TInfo2Item* item = NewDocument(Source(QStringLiteral("n.txt"), kText));
    const bool ok = Create(*item, [&](TfrmDocumentEntry& form) { Ui(form).btnOK->click(); });
    ASSERT_TRUE(ok);
    const QString fp = item->FingerPrint;
    ASSERT_EQ(m_server->Calls.size(), 2);
    // The entry has to exist on the server before a document can be attached to its fingerprint,
    // so the order of the two calls is part of the check.
    EXPECT_TRUE(m_server->Calls[0].startsWith(QStringLiteral("create:")));
    EXPECT_EQ(m_server->Calls[1], "createdocument:" + fp);
    EXPECT_EQ(m_server->Documents.value(fp), kText);
    // With StoreServerFile on, the content goes into the local container as well as to the server.
    EXPECT_EQ(Stored(*item), kText);
}

TEST_F(DocumentEntry, ServerRefusalShowsItsResponseAndKeepsTheDialogOpen)
{
    TInfo2Item* item = StoredDocument(QStringLiteral("a.txt"), kText);
    OnServer();
    m_server->Documents[item->FingerPrint] = kText;
    // The lock and the loading still succeed; only the update that OK sends is refused.
    m_server->Refused = {QStringLiteral("update")};
    const bool ok = Edit(*item, [&](TfrmDocumentEntry& form) {
        Ui(form).memComments->setPlainText(QStringLiteral("signed"));
        Ui(form).btnOK->click();
        EXPECT_TRUE(form.isVisible());
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(m_boxes.Texts(), QStringList{QStringLiteral("Access denied.")});
    // The comment typed into the form reached only the working copy, so the real entry stays
    // without one.
    EXPECT_TRUE(item->GetComment().isEmpty());
}

TEST_F(DocumentEntry, FailedContentStoreKeepsTheDialogOpenAndTheEntryUnchanged)
{
    TInfo2Item* item = StoredDocument(QStringLiteral("a.txt"), kText);
    // The name equals the stored one, so the question about a different filename does not come up.
    // The size would go from 14 to 7 if the store succeeded.
    m_openChoice = Source(QStringLiteral("a.txt"), "second\n");
    const QString history = QString::number(item->HistoryItems().Count());
    const bool ok = Edit(*item, [&](TfrmDocumentEntry& form) {
        Ui(form).btnLoadFromDisk->click();
        // Stops before the path is swapped, so an early exit cannot leave the view pointing at the
        // wrong container.
        ASSERT_TRUE(form.FModified);
        // The container cannot be written where the record now points.
        const QString container =
            std::exchange(m_view.File.LocalFileName, m_sandbox.Path(QStringLiteral("gone/x.vlte")));
        Ui(form).btnOK->click();
        // Put back before the lambda ends, because the check with Stored after the dialog reads
        // through this path.
        m_view.File.LocalFileName = container;
        EXPECT_TRUE(form.isVisible());
    });
    EXPECT_FALSE(ok);
    ASSERT_EQ(m_boxes.Texts().size(), 1);
    // Size, history and content are checked together: a failed store must not leave the entry
    // describing a document that was never saved.
    EXPECT_EQ(item->GetFields()[0]->GetValue(), QString::number(kText.size()));
    EXPECT_EQ(QString::number(item->HistoryItems().Count()), history);
    EXPECT_EQ(Stored(*item), kText);
}

TEST_F(DocumentEntry, CancelledStoreLeavesTheContainerByteIdentical)
{
    TInfo2Item* item = StoredDocument(QStringLiteral("a.txt"), kText);
    // Three blocks of data, so the store has more than one block to work through.
    m_openChoice = Source(QStringLiteral("a.txt"), QByteArray(3 * kDocumentBlockSize, 'x'));
    const QByteArray before = ReadAll(m_view.File.LocalFileName);
    const bool ok = Edit(*item, [&](TfrmDocumentEntry& form) {
        Ui(form).btnLoadFromDisk->click();
        ASSERT_TRUE(form.FModified);
        // Set only after the import, so that the cancel hits the store started by OK and not the
        // loading before it.
        DocumentWorkStarting() = [] {
            ASSERT_NE(ProgressWindow(), nullptr);
            ProgressWindow()->btnCancelClick();
        };
        Ui(form).btnOK->click();
        DocumentWorkStarting() = nullptr;
        EXPECT_TRUE(form.isVisible());
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(ReadAll(m_view.File.LocalFileName), before);
    // Cancelling was the user's own choice and is not reported as an error.
    EXPECT_TRUE(m_boxes.Texts().isEmpty());
}

TEST_F(DocumentEntry, AMissingMemberOpensTheDialogWithoutContent)
{
    // Another document is stored first, so the container exists and the load fails only because
    // this one entry has no content in it.
    TInfo2Item* item = StoredDocument(QStringLiteral("a.txt"), kText);
    TInfo2Item* missing = AddEntry(icDocument, QStringLiteral("b.txt"));
    // Starts as true, so the check below fails if the dialog never opened.
    bool viewEnabled = true;
    Edit(*missing, [&](TfrmDocumentEntry& form) { viewEnabled = Ui(form).btnView->isEnabled(); });
    EXPECT_FALSE(viewEnabled);
    ASSERT_EQ(m_boxes.Texts().size(), 1);
    EXPECT_TRUE(m_boxes.Texts().first().startsWith(QStringLiteral("Could not load the document from the database.\n")));
    // The failed load must not have damaged the document that is there.
    EXPECT_EQ(Stored(*item), kText);
}

} // namespace
} // namespace sv::test
