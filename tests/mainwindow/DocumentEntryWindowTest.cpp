// The document dialog as the user reaches it: from the main window's menu over the signed-in container
// fixture, with the program's entry dialogs and internal viewer installed.
#include "mainwindow/MainViewTab.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowActions.h"
#include "mainwindow/MainWindowMenu.h"
#include "tests/mainwindow/SignedInWindow.h"

#include "ui_ChangeType.h"
#include "ui_DocumentEntry.h"

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PswFields.h"
#include "databases/LoginLocalFrame.h"
#include "entries/dialogs/ChangeType.h"
#include "entries/dialogs/DocumentEntry.h"
#include "entries/dialogs/EntryDialogRoutines.h"
#include "services/neighbours/FileViewer.h"
#include "tests/services/support/RecordingMessageBoxes.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/ScopedInstall.h"
#include "ui/viewer/FilePreviewFrame.h"
#include "ui/viewer/Viewer.h"
#include "view/MainView.h"
#include "view/ViewChanges.h"
#include "view/commands/DocumentCommand.h"
#include "view/lists/EntryListModel.h"
#include "view/lists/ViewLists.h"

#include <QAction>
#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace sv {
namespace {

// The section sign is two bytes in UTF-8 (C2 A7), so the content is 31 bytes long but decodes to
// 30 characters. That difference and the CR LF pairs make a lossy round trip or a character count
// passed off as a size show up in the tests.
const QByteArray kContract("Contract \xC2\xA7 1\r\nsigned by both\r\n");

// Fixture over a signed-in copy of the container. A test picks an entry with Find and Select, then
// drives the dialog through WithDialog, which returns only once the dialog has gone again. The
// load hook and the file chooser outlive a single test, so the destructor resets both before it
// closes the window.
class DocumentEntryWindow : public SignedInWindow
{
protected:
    DocumentEntryWindow() : SignedInWindow(QStringLiteral("container.vlte"), QStringLiteral("Container.vlte")) {}
    ~DocumentEntryWindow() override
    {
        // A test whose dialog never loads leaves the hook armed, and the hook refers to a local of
        // WithDialog that no longer exists. It is cleared here so that it cannot run for a later
        // dialog.
        DocumentEntryLoaded() = nullptr;
        SetDocumentFileChooser({});
        CloseWindow();
    }

    // Looks only in the collection the view has active, compares the title exactly and returns the
    // first match, or null. The pointer refers to the entry itself, not a copy, so it must not be
    // used after the container is closed.
    TInfo2Item* Find(const QString& title) const
    {
        for (TInfo2Item& entry : *m_view->Changes().ActiveInfoItems())
            if (entry.ID == title)
                return &entry;
        return nullptr;
    }

    void Select(const TInfo2Item& entry) const
    {
        const QModelIndex index =
            m_view->Lists().EntryListModel().IndexOf(m_view->Lists().EntryListModel().FindEntry(&entry));
        // A fatal assertion leaves only this helper. The calling test carries on with the old
        // selection, though it is already marked as failed.
        ASSERT_TRUE(index.isValid());
        m_view->Lists().EntriesList()->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                                    QItemSelectionModel::Rows);
    }

    // The menu item, with act run on the document dialog it opens (armed once the dialog is loaded, as
    // the content is read before the dialog runs).
    bool WithDialog(const char* item, std::function<void(TfrmDocumentEntry&)> act)
    {
        bool opened = false;
        DocumentEntryLoaded() = [&opened, act = std::move(act)](TfrmDocumentEntry&) {
            DocumentEntryLoaded() = nullptr;
            opened = true;
            test::WhenModalOpens<TfrmDocumentEntry>([act](TfrmDocumentEntry& form) {
                act(form);
                // A dialog still open after act would keep its modal loop running, and the menu
                // call below would not return. If act pressed OK or closed the form, there is
                // nothing left to reject.
                if (form.isVisible())
                    form.reject();
            });
        };
        // Triggering the item blocks until the dialog has closed, so the flag has its final value
        // on return: false means that no document dialog was loaded.
        Menu(item);
        return opened;
    }
};

TEST_F(DocumentEntryWindow, PropertiesOfContractShowItsSizeAndViewShowsItsContent)
{
    // The viewer must be installed before the dialog's View button is pressed, as the test reads
    // what that button opened.
    InstallFileViewer();
    ASSERT_NE(m_view->WorkingFile(), nullptr);
    TInfo2Item* contract = Find(QStringLiteral("Contract"));
    ASSERT_NE(contract, nullptr);
    Select(*contract);
    QString size;
    QString title;
    QString shown;
    const bool opened = WithDialog("miModify", [&](TfrmDocumentEntry& form) {
        size = form.Form().lblSize->text();
        form.Form().btnView->click();
        const QPointer<TfrmViewer> viewer = LastViewer();
        // Inside the lambda a fatal assertion returns only from the lambda. WithDialog then still
        // rejects the form, and the test goes on to its checks.
        ASSERT_NE(viewer, nullptr) << "no viewer opened";
        // Title and text are copied out while the viewer is open, since the checks run after it
        // and the dialog have closed.
        title = viewer->windowTitle();
        shown = viewer->PreviewFrame->TextControl()->toPlainText();
        viewer->close();
    });
    ASSERT_TRUE(opened) << m_boxes.Texts().join(u'\n').toStdString();
    // 31 / 1024 is 0.0303, so the label reads 0.03 KB, with the decimal separator of the current
    // locale.
    EXPECT_EQ(size, QLocale().toString(kContract.size() / 1024.0, 'f', 2) + QStringLiteral(" KB"));
    EXPECT_TRUE(title.startsWith(QStringLiteral("Contract"))) << title.toStdString();
    // The viewer shows the text with its line breaks as one per line.
    EXPECT_EQ(shown, QString::fromUtf8(kContract).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    EXPECT_TRUE(m_boxes.Texts().isEmpty()) << m_boxes.Texts().join(u'\n').toStdString();
}

TEST_F(DocumentEntryWindow, AddDocumentWithAChosenFileOpensTheDialogOnItAndOKAddsTheEntry)
{
    ASSERT_NE(m_view->WorkingFile(), nullptr);
    const QString folder = m_databases + QStringLiteral("/files");
    QDir().mkpath(folder);
    const QString chosen = folder + QStringLiteral("/minutes.txt");
    {
        // The inner scope closes the file, which flushes its 23 bytes to disk before the dialog
        // reads it.
        QFile file(chosen);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("minutes of the meeting\n");
    }
    // The chooser replaces the interactive file selection, so the command gets this path without a
    // user.
    SetDocumentFileChooser([chosen](QWidget*) { return chosen; });
    const qsizetype before = m_view->Changes().ActiveInfoItems()->Count();
    QString description;
    QString defaultFolder;
    QString diskPath;
    const bool opened = WithDialog("miAddDocument", [&](TfrmDocumentEntry& form) {
        description = form.Form().edtDescription->text();
        defaultFolder = form.Form().edtDefaultFolder->text();
        diskPath = form.Form().edtFileOnDisk->text();
        // While the dialog is open the working copy is nowhere in the view's collection.
        EXPECT_EQ(m_view->Changes().ActiveInfoItems()->IndexOf(form.FTempItem), -1);
        form.Form().btnOK->click();
    });
    ASSERT_TRUE(opened) << m_boxes.Texts().join(u'\n').toStdString();
    // With nothing typed, the description is the bare file name, the default folder is the path up
    // to and including its last slash, and the disk path is the full path as chosen.
    EXPECT_EQ(description, QStringLiteral("minutes.txt"));
    EXPECT_EQ(defaultFolder, folder + QLatin1Char('/'));
    EXPECT_EQ(diskPath, chosen);
    EXPECT_EQ(m_view->Changes().ActiveInfoItems()->Count(), before + 1);
    TInfo2Item* added = Find(QStringLiteral("minutes.txt"));
    ASSERT_NE(added, nullptr);
    // The first field of a document holds its size in bytes as text: 22 characters plus the line
    // feed make 23.
    EXPECT_EQ(added->GetFields()[0]->GetValue(), QStringLiteral("23"));
    // An entry in the list is not enough: the content must have been stored in the database file
    // as well.
    EXPECT_TRUE(m_view->CurFile().IsDocumentInDB(*added));
}

TEST_F(DocumentEntryWindow, AddDocumentOfAFileOverTheLimitSaysSoAndLeavesNoEntry)
{
    ASSERT_NE(m_view->WorkingFile(), nullptr);
    const QString chosen = m_databases + QStringLiteral("/huge.bin");
    {
        QFile file(chosen);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One byte above 64 * 1024 * 1024, that is 67,108,865 bytes. Resizing sets the length
        // without the test having to build that content in memory.
        ASSERT_TRUE(file.resize(64 * 1024 * 1024 + 1));
    }
    SetDocumentFileChooser([chosen](QWidget*) { return chosen; });
    const qsizetype before = m_view->Changes().ActiveInfoItems()->Count();
    // The callback is empty because the size is refused before the dialog is loaded, which the
    // false result confirms.
    const bool opened = WithDialog("miAddDocument", [](TfrmDocumentEntry&) {});
    EXPECT_FALSE(opened);
    EXPECT_EQ(m_boxes.Texts(), QStringList{QStringLiteral("The document size exceeds the supported limit of 64 MB.")});
    EXPECT_EQ(m_view->Changes().ActiveInfoItems()->Count(), before);
    EXPECT_EQ(Find(QStringLiteral("huge.bin")), nullptr);
}

TEST_F(DocumentEntryWindow, ChangeTypeLeavesTheDocumentOutAndItsContentSurvivesSaveAndReopen)
{
    ASSERT_NE(m_view->WorkingFile(), nullptr);
    TInfo2Item* contract = Find(QStringLiteral("Contract"));
    ASSERT_NE(contract, nullptr);
    TInfo2Item* note = m_view->Changes().ActiveInfoItems()->AddNewItem(icPassword);
    note->ID = QStringLiteral("Note");
    // The entry list must know the new entry before its row can be looked up for the selection.
    m_view->Lists().RefreshCurrentView();
    Select(*contract);
    const QModelIndex noteRow =
        m_view->Lists().EntryListModel().IndexOf(m_view->Lists().EntryListModel().FindEntry(note));
    // Select without Clear adds the row to the one already chosen, so the command gets one
    // document and one password entry.
    m_view->Lists().EntriesList()->selectionModel()->select(noteRow,
                                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);

    test::WhenModalOpens<TfrmChangeType>([](TfrmChangeType& form) {
        // The rows of the type box follow the entry class numbers, so the class constant serves as
        // the index.
        form.Form().cbNewType->setCurrentIndex(icLicense);
        form.Form().btnOK->click();
    });
    QTest::keyClick(m_view->Lists().EntriesList(), Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    // Two entries were selected and only the document is refused, hence the count of 1. The
    // password entry is still converted.
    EXPECT_EQ(m_boxes.Texts(),
              QStringList{QStringLiteral("1 passkey or document entries keep their type and were left out.")});
    EXPECT_EQ(note->InfoClass(), icLicense);
    EXPECT_EQ(contract->InfoClass(), icDocument);

    // Opening a container drops the members of entries that are no documents. Save is enabled once the
    // view's action states have followed the change.
    QAction* save = m_window->Parts().Menu->MenuItem(QStringLiteral("miSave"));
    // The wait ends as soon as Save is enabled and after five seconds at the latest, so a state
    // that never follows fails the assertion below rather than hanging the test.
    const QDeadlineTimer deadline(5000);
    while (!save->isEnabled() && !deadline.hasExpired())
        QCoreApplication::processEvents();
    ASSERT_TRUE(save->isEnabled());
    save->trigger();
    // The cleared modified flag shows that the save went through. Closing with changes pending
    // could bring up a question, and the reopened file would not hold the conversion.
    ASSERT_FALSE(m_view->Modified()) << m_boxes.Texts().join(u'\n').toStdString();
    Menu("miClose");
    // Events still queued by the closing are delivered before the container is opened again.
    QCoreApplication::sendPostedEvents();
    OpenAndSignIn();
    ASSERT_NE(m_view->WorkingFile(), nullptr);
    // The entries found earlier belonged to the closed container, so both are looked up again
    // instead of using the old pointers.
    contract = Find(QStringLiteral("Contract"));
    ASSERT_NE(contract, nullptr);
    EXPECT_EQ(contract->InfoClass(), icDocument);
    ASSERT_NE(Find(QStringLiteral("Note")), nullptr);
    EXPECT_EQ(Find(QStringLiteral("Note"))->InfoClass(), icLicense);
    ASSERT_TRUE(m_view->CurFile().IsDocumentInDB(*contract));
    QByteArray content;
    QBuffer stream(&content);
    stream.open(QIODevice::WriteOnly);
    m_view->CurFile().LoadDocumentFromDB(*contract, stream);
    // Comparing the raw bytes also covers the CR LF pairs, which the viewer's text would not show.
    EXPECT_EQ(content, kContract);
}

} // namespace
} // namespace sv
