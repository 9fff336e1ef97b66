// The entry dialog as the user meets it: opened from the main window's menu over a signed-in database,
// with the program's entry dialogs installed.
#include "mainwindow/MainViewTab.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowActions.h"
#include "mainwindow/MainWindowMenu.h"
#include "tests/mainwindow/SignedInWindow.h"

#include "core/compare/ItemComparison.h"
#include "core/model/Attachments.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "databases/LoginLocalFrame.h"
#include "entries/dialogs/ChangeType.h"
#include "entries/dialogs/DatePicker.h"
#include "entries/dialogs/EditCustomField.h"
#include "entries/dialogs/EntryDialogEnvironment.h"
#include "entries/dialogs/EntryDialogRoutines.h"
#include "entries/dialogs/GlobalFields.h"
#include "entries/dialogs/GroupProps.h"
#include "entries/dialogs/IgnoreSites.h"
#include "entries/dialogs/MultipleObjects.h"
#include "entries/dialogs/NewModPasswd.h"
#include "entries/dialogs/NewModPasswdAttachments.h"
#include "services/folders/TempFiles.h"
#include "services/launchers/ProcessStarter.h"
#include "services/neighbours/FileViewer.h"
#include "services/warnings/WarningStorage.h"
#include "storage/certs/widgets/CertificateViewer.h"
#include "tests/services/support/FakeNeighbours.h"
#include "tests/services/support/RecordingMessageBoxes.h"
#include "tests/storage/certs/TestCertificate.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/ScopedInstall.h"
#include "ui/viewer/FilePreviewFrame.h"
#include "ui/viewer/Viewer.h"
#include "ui_ChangeType.h"
#include "ui_GlobalFields.h"
#include "ui_MultipleObjects.h"
#include "view/MainView.h"
#include "view/ViewChanges.h"
#include "view/lists/EntryListModel.h"
#include "view/lists/ViewFolderTreeModel.h"
#include "view/lists/ViewLists.h"

#include <QBuffer>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace sv {
namespace {

// The text is compared in full, so a change of wording in the dialog has to be made here too.
const QString kDiscardQuestion =
    QStringLiteral("The entry has been modified. Are you sure you want to discard the changes?");

// A signed-in copy of a fixture database in the program's main window.
class EntryEditing : public SignedInWindow
{
protected:
    // The action runs synchronously, so this returns only after a modal dialog it opens has
    // closed. Whatever is to act on that dialog must be armed beforehand. A disabled action does
    // nothing when triggered.
    void Menu(const char* item) const { m_window->Parts().Menu->MenuItem(QString::fromLatin1(item))->trigger(); }

    // Asks the view each time instead of keeping a reference, so it follows whichever collection
    // is active at the moment of the call.
    TInfo2Items& Folder() const { return *m_view->Changes().ActiveInfoItems(); }

    void Select(const TInfo2Item& entry) const
    {
        // The list has to show the folder first, because the row is looked up in the model of the
        // list as it stands. An entry added since the last refresh may have no row yet, so tests
        // refresh the view or rebuild the tree before they call this.
        m_view->Lists().ShowFolder(m_view->Lists().FindFolderNode(&Folder()));
        const QModelIndex index =
            m_view->Lists().EntryListModel().IndexOf(m_view->Lists().EntryListModel().FindEntry(&entry));
        ASSERT_TRUE(index.isValid());
        m_view->Lists().EntriesList()->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                                    QItemSelectionModel::Rows);
    }

    // Two new password entries of the folder, both selected in the entry list.
    std::pair<TInfo2Item*, TInfo2Item*> SelectTwoNewEntries() const
    {
        // Both entries are added before the single refresh, so that the list has rows for the two
        // of them.
        TInfo2Item* first = Folder().AddNewItem(icPassword);
        first->ID = QStringLiteral("First of two");
        TInfo2Item* second = Folder().AddNewItem(icPassword);
        second->ID = QStringLiteral("Second of two");
        m_view->Lists().RefreshCurrentView();
        // Select clears the earlier selection and makes the first entry current. The second must
        // therefore be added afterwards, without Clear, or only one would stay selected.
        Select(*first);
        const QModelIndex index =
            m_view->Lists().EntryListModel().IndexOf(m_view->Lists().EntryListModel().FindEntry(second));
        m_view->Lists().EntriesList()->selectionModel()->select(index, QItemSelectionModel::Select |
                                                                           QItemSelectionModel::Rows);
        return {first, second};
    }

    // Runs act on the entry dialog the menu item opens.
    void WithDialog(const char* item, const std::function<void(TfrmNewModPasswd&)>& act) const
    {
        // Armed before the menu item, because the call to Menu does not return while the dialog is
        // open.
        test::WhenModalOpens<TfrmNewModPasswd>(act);
        Menu(item);
    }

    // The key goes to the description box, where the user's cursor could be, so the test covers
    // Esc pressed while editing and not a direct call to reject.
    static void Escape(TfrmNewModPasswd& form) { QTest::keyClick(form.edtDescription, Qt::Key_Escape); }

    // Esc on an unchanged entry; whether that closed the dialog at once. A question is answered as the user
    // would, so that a failure does not wait for the idle lock.
    bool CloseUnchanged(TfrmNewModPasswd& form)
    {
        Escape(form);
        if (!form.isVisible())
            return true;
        // Still being open means the dialog asked and, by the recorder's answer, was kept. The
        // second Esc is answered with yes to get it closed, and the false result reports the
        // unwanted question.
        m_boxes.Answer(true);
        Escape(form);
        return false;
    }
};

TEST_F(EntryEditing, EscOnATypedNewEntryAsksAndNoKeepsTheDialogWithTheInput)
{
    ASSERT_NE(m_view->WorkingFile(), nullptr);
    // Taken before the dialog opens, so that an entry added early and left behind after discarding
    // would show up in the count.
    const qsizetype entries = Folder().Count();
    bool keptOpen = false;
    QString description;
    QString user;
    WithDialog("miAddPassword", [&](TfrmNewModPasswd& form) {
        QTest::keyClicks(form.edtDescription, QStringLiteral("Mail"));
        QTest::keyClicks(form.edtUser, QStringLiteral("anna"));
        // The answer is set before Esc, since the question is asked and answered while the key
        // press is being handled.
        m_boxes.Answer(false);
        Escape(form);
        keptOpen = form.isVisible();
        // Input and visibility are read between the two Esc presses, the only moment that shows
        // what a refused discard leaves in the dialog.
        description = form.edtDescription->text();
        user = form.edtUser->text();
        m_boxes.Answer(true);
        Escape(form);
    });
    EXPECT_TRUE(keptOpen);
    EXPECT_EQ(description, QStringLiteral("Mail"));
    EXPECT_EQ(user, QStringLiteral("anna"));
    // One question for each Esc: the first answered with no, the second with yes.
    EXPECT_EQ(m_boxes.Texts(), QStringList(2, kDiscardQuestion));
    EXPECT_EQ(Folder().Count(), entries) << "the discarded entry is not kept";
    EXPECT_FALSE(m_view->Modified());
}

TEST_F(EntryEditing, EscOnAnUntouchedNewEntryClosesWithoutAQuestion)
{
    // Both kinds run in one test, so the empty message list at the end covers the two dialogs
    // together. The kind is named in the failure text.
    for (const char* item : {"miAddPassword", "miAddIdentity"}) {
        bool closed = false;
        WithDialog(item, [&](TfrmNewModPasswd& form) {
            Escape(form);
            closed = !form.isVisible();
        });
        EXPECT_TRUE(closed) << item;
    }
    EXPECT_TRUE(m_boxes.Texts().isEmpty()) << m_boxes.Texts().join(u'\n').toStdString();
}

TEST_F(EntryEditing, AQueuedChangeOfAnEntryFreedSinceNamesNeitherItNorTheNewEntryInItsPlace)
{
    TInfo2Item* gone = Folder().AddNewItem(icPassword);
    gone->ID = QStringLiteral("Gone");
    m_view->Lists().RefreshCurrentView();
    // The notice is only queued here. The entry is deleted while the notice is pending, which is
    // the situation under test, so no events may be processed before the new entry exists.
    m_view->Changes().DoUpdateEntry(*gone);
    m_view->Changes().DeleteInfoItem(gone);
    m_view->Changes().DeleteNodeEntry(gone);
    // Made at once, the new entry usually takes the freed one's memory.
    TInfo2Item* fresh = Folder().AddNewItem(icPassword);
    fresh->ID = QStringLiteral("Fresh");
    m_view->Lists().RefreshCurrentView();
    ASSERT_NE(m_view->Lists().EntryListModel().FindEntry(fresh), nullptr);
    // The spy starts after the refresh, so changes the model reports while being refilled are not
    // counted.
    QSignalSpy rows(&m_view->Lists().EntryListModel(), &QAbstractItemModel::dataChanged);

    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(rows.count(), 0) << "the change named the new entry";

    // The counterpart to the zero above: a live entry's notice must arrive, otherwise the test
    // would also pass if no change were ever reported.
    m_view->Changes().DoUpdateEntry(*fresh);
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(rows.count(), 1) << "a live entry's change is still shown";
    const QModelIndex row = m_view->Lists().EntryListModel().IndexOf(m_view->Lists().EntryListModel().FindEntry(fresh));
    // The first argument of dataChanged is the top left index, so its row tells which entry the
    // model reported.
    EXPECT_EQ(rows[0][0].toModelIndex().row(), row.row());
}

// One case of the new identity test: the name it runs under, the date to choose, and the text
// expected in the entry's field afterwards.
struct TBirthDateCase
{
    const char* Name;
    QDate Date; // none: left unticked
    const char* Stored;
};

// Joins the signed-in window with the case values, so each case starts from its own window and
// database copy.
class NewIdentity : public EntryEditing, public ::testing::WithParamInterface<TBirthDateCase>
{};

TEST_P(NewIdentity, StoresTheBirthDateOnlyWhenTicked)
{
    bool shownUnticked = false;
    WithDialog("miAddIdentity", [&](TfrmNewModPasswd& form) {
        auto* picker = form.findChild<TDatePicker*>(QStringLiteral("dtIdentityBirthDate"));
        ASSERT_NE(picker, nullptr);
        ASSERT_NE(picker->CheckBox(), nullptr);
        // Read before anything is entered, as it is the state a new identity starts with.
        shownUnticked = !picker->Checked();
        QTest::keyClicks(form.edtDescription, QStringLiteral("Me"));
        // A default QDate is invalid, so the first case skips this block and leaves the box as it
        // was shown. The second ticks the box and then sets its date.
        if (GetParam().Date.isValid()) {
            picker->CheckBox()->click();
            picker->setDate(GetParam().Date);
        }
        form.btnOK()->click();
    });
    EXPECT_TRUE(shownUnticked);
    const TInfo2Item* identity = nullptr;
    // The dialog hands no pointer back, so the stored entry is found through the description typed
    // into it.
    for (qsizetype i = 0; i < Folder().Count(); ++i)
        if (Folder()[i]->ID == QStringLiteral("Me"))
            identity = Folder()[i];
    ASSERT_NE(identity, nullptr);
    // Field 13 keeps the birth date as a day count in text. From 30 December 1899 to 17 May 1990
    // there are 33010 days. Unticked, the field must be empty and not hold the date the picker
    // happens to show.
    EXPECT_EQ(identity->GetFields()[13]->GetValue(), QString::fromLatin1(GetParam().Stored));
}

// The case name becomes part of the test name, so it must be unique and consist of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, NewIdentity,
                         ::testing::Values(TBirthDateCase{"Unticked", QDate(), ""},
                                           TBirthDateCase{"Ticked", QDate(1990, 5, 17), "33010"}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The parameter is the stored birth date text itself; an empty string stands for an identity
// without one.
class ExistingIdentity : public EntryEditing, public ::testing::WithParamInterface<const char*>
{};

TEST_P(ExistingIdentity, OpenedAndCancelledStaysAsItWas)
{
    TInfo2Item* identity = Folder().AddNewItem(icIdentity);
    identity->ID = QStringLiteral("Me");
    identity->GetFields()[13]->SetValue(QString::fromLatin1(GetParam()));
    // The copy lives in a collection of its own outside the database, so nothing the dialog does
    // to the entry can reach it.
    TInfo2Items kept;
    TInfo2Item* before = kept.Add();
    before->Assign(*identity);
    // The entry was added behind the view's back, so the tree is rebuilt before Select looks for
    // its row.
    m_view->BuildTree();
    Select(*identity);

    bool ticked = false;
    bool unchangedWhileOpen = false;
    WithDialog("miModify", [&](TfrmNewModPasswd& form) {
        ticked = form.findChild<TDatePicker*>(QStringLiteral("dtIdentityBirthDate"))->Checked();
        // Checked while the dialog is open as well, since filling the controls could already write
        // to the entry, and a later restore on cancel would hide that.
        unchangedWhileOpen = CountDifferences(*identity, *before) == 0;
        Escape(form);
    });
    // Ticked exactly when the stored text is not empty: "30000" gives true and "" gives false.
    EXPECT_EQ(ticked, *GetParam() != '\0');
    EXPECT_TRUE(unchangedWhileOpen);
    EXPECT_EQ(CountDifferences(*identity, *before), 0);
    EXPECT_EQ(identity->GetFields()[13]->GetValue(), QString::fromLatin1(GetParam()));
    EXPECT_TRUE(m_boxes.Texts().isEmpty()) << m_boxes.Texts().join(u'\n').toStdString();
}

// The names come from the first character of the text, as an empty string could not serve as a
// test name.
INSTANTIATE_TEST_SUITE_P(BirthDates, ExistingIdentity, ::testing::Values("", "30000"),
                         [](const auto& info) { return *info.param ? std::string("Stored") : std::string("None"); });

// The fixture's information entry keeps "scan.txt" and a text with CR LF line breaks. Looking at it changes
// nothing: the installed viewer shows the attachment, and Esc closes the dialog without asking.
TEST_F(EntryEditing, PropertiesShowTheAttachmentsAndTheInternalViewerOpensOne)
{
    InstallFileViewer();
    TInfo2Item* information = nullptr;
    for (TInfo2Item& entry : Folder())
        if (entry.InfoClass() == icInformation && entry.Attachments().Count() > 0)
            information = &entry;
    ASSERT_NE(information, nullptr);
    QByteArray stored;
    {
        // The content is read straight from the entry before the dialog opens, as the reference
        // for what the viewer shows.
        QBuffer buffer(&stored);
        buffer.open(QIODevice::WriteOnly);
        information->Attachments()[0]->SaveToStream(buffer);
    }
    Select(*information);
    QStringList names;
    QString title;
    QString shown;
    bool closed = false;
    WithDialog("miModify", [&](TfrmNewModPasswd& form) {
        form.PageControl1()->setCurrentWidget(form.Page("tsAttachments"));
        auto* list = test::ChildNamed<QTreeWidget>(form, "lvAttachments");
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            names << list->topLevelItem(i)->text(0);
        ASSERT_EQ(list->topLevelItemCount(), 1);
        list->topLevelItem(0)->setSelected(true);
        // The actions are brought up to date with the new selection first, since triggering one
        // that is still disabled would do nothing and no viewer would appear.
        form.UpdateActions();
        form.Action("acOpenInternal")->trigger();
        const QPointer<TfrmViewer> viewer = LastViewer();
        ASSERT_NE(viewer, nullptr) << "no viewer opened";
        title = viewer->windowTitle();
        shown = viewer->PreviewFrame->TextControl()->toPlainText();
        viewer->close();
        // The viewer is closed first, then Esc shows whether merely looking at an attachment made
        // the dialog count the entry as modified.
        closed = CloseUnchanged(form);
    });
    EXPECT_EQ(names, QStringList{QStringLiteral("scan.txt")});
    EXPECT_EQ(title, QStringLiteral("scan.txt - Sentrova Vault Internal Viewer"));
    // Without this check, an empty attachment and an empty viewer would match in the comparison
    // below.
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown, QString::fromUtf8(stored));
    EXPECT_TRUE(closed) << "Esc on an unchanged entry closes the dialog";
    EXPECT_TRUE(m_boxes.Texts().isEmpty()) << m_boxes.Texts().join(u'\n').toStdString();
    // The viewer was installed for the whole program, so it is taken out again for the tests that
    // follow.
    SetFileViewer(nullptr);
}

// Presses the button with that hint on the key row of the box.
void PressKeyRowButton(TfrmNewModPasswd& form, const char* box, const char* hint)
{
    auto* edit = test::ChildNamed<QLineEdit>(form, box);
    ASSERT_NE(edit, nullptr);
    // The buttons sit beside the box in the same parent widget and are told apart by their
    // tooltip. The first match is clicked and the search ends.
    for (QAbstractButton* button : edit->parentWidget()->findChildren<QAbstractButton*>())
        if (button->toolTip() == QString::fromLatin1(hint)) {
            button->click();
            return;
        }
    // Records a failure without stopping, so the caller still goes on to close its dialog.
    ADD_FAILURE() << "no button " << hint << " on " << box;
}

// A certificate entry whose public key file is a PEM certificate, opened with Ctrl+M: the public key row
// opens our certificate viewer, and the private key row, whose file is no certificate, the internal viewer.
TEST_F(EntryEditing, TheKeyRowsOpenTheCertificateViewerOrTheInternalViewer)
{
    InstallFileViewer();
    const QByteArray pem =
        test::MakeCertificate("Intranet Server", QDateTime(QDate(2032, 1, 2), QTime(3, 4, 5), Qt::UTC)).Pem;
    TInfo2Item* entry = Folder().AddNewItem(icCertificate);
    entry->ID = QStringLiteral("Intranet");
    // The bytes are taken by value because QBuffer works on a modifiable array, which has to live
    // until the attachment has been loaded from it.
    const auto attach = [entry](const QString& name, QByteArray bytes) {
        TAttachment* key = entry->Attachments().Add();
        key->FileName = name;
        QBuffer stream(&bytes);
        stream.open(QIODevice::ReadOnly);
        key->LoadFromStream(stream);
    };
    attach(QStringLiteral("server.pem"), pem);
    attach(QStringLiteral("server.key"), "not a certificate\n");
    m_view->Lists().RefreshCurrentView();
    Select(*entry);
    QString title;
    QString subject;
    QString shown;
    bool topLevel = false;
    bool closed = false;
    test::WhenModalOpens<TfrmNewModPasswd>([&](TfrmNewModPasswd& form) {
        // Closed from here, so that a failed step never leaves the viewer's nested event loop running.
        test::WhenModalOpens<TfrmCertificateViewer>([&](TfrmCertificateViewer& viewer) {
            // Tells whether the certificate viewer is a window of its own and not a widget
            // embedded in the entry dialog.
            topLevel = QApplication::topLevelWidgets().contains(&viewer);
            title = viewer.windowTitle();
            subject = test::ChildNamed<QLabel>(viewer, "txtSubject")->text();
            test::ChildNamed<QPushButton>(viewer, "btnClose")->click();
        });
        // The click returns only after the certificate viewer has been closed by the callback
        // above, so title and subject are filled in before the second row is tried.
        PressKeyRowButton(form, "edtCertificatePublic", "Open certificate");
        // The hint is the same on both rows. Which viewer opens depends on the file, and this one
        // holds plain text.
        PressKeyRowButton(form, "edtCertificatePrivate", "Open certificate");
        // If no viewer opened, the title stays empty and the comparison below fails, while the
        // entry dialog still gets closed.
        if (const QPointer<TfrmViewer> viewer = LastViewer()) {
            shown = viewer->windowTitle();
            viewer->close();
        }
        closed = CloseUnchanged(form);
    });
    // The shortcut goes to the entry list and not through the menu, so the dialog callback was
    // armed directly instead of with WithDialog.
    QTest::keyClick(m_view->Lists().EntriesList(), Qt::Key_M, Qt::ControlModifier);
    EXPECT_TRUE(topLevel);
    EXPECT_EQ(title, QStringLiteral("server.pem properties"));
    EXPECT_EQ(subject, QStringLiteral("CN=Intranet Server"));
    EXPECT_EQ(shown, QStringLiteral("server.key - Sentrova Vault Internal Viewer"));
    EXPECT_TRUE(closed);
    EXPECT_TRUE(m_boxes.Texts().isEmpty()) << m_boxes.Texts().join(u'\n').toStdString();
    SetFileViewer(nullptr);
}

// What the dialog wrote to hand attachments out, a dragged-out copy and an opened one, is gone once it has
// closed: the dragged-out folder at once, the opened copy after the user's "Erase" on closing.
TEST_F(EntryEditing, DraggedOutAndOpenedCopiesAreGoneOnceTheDialogHasClosed)
{
    TInfo2Item* information = nullptr;
    for (TInfo2Item& entry : Folder())
        if (entry.InfoClass() == icInformation && entry.Attachments().Count() > 0)
            information = &entry;
    ASSERT_NE(information, nullptr);
    auto starter = std::make_unique<test::RecordingProcessStarter>();
    // Ownership of the recorder passes to the scoped install on the next line. The raw pointer is
    // kept to read what was started and is valid only while that install lasts.
    test::RecordingProcessStarter* started = starter.get();
    test::TScopedInstall<IProcessStarter> starterInstall(SetProcessStarter, std::move(starter));
    // The warning setting and the desktop handler below are shared by the whole program, so their
    // old values are kept and put back once the dialog has closed.
    TWarningEntry& warning = WarningStorage().Warnings[3];
    const bool silenced = warning.FChecked;
    warning.FChecked = true;
    const auto hasHandler = EntryDialogEnvironment().HasDesktopHandler;
    // Claims a handler for every file, so the result does not depend on which programs the machine
    // running the test has.
    EntryDialogEnvironment().HasDesktopHandler = [](const QString&) { return true; };
    Select(*information);
    QString dragged;
    QString opened;
    QString question;
    WithDialog("miModify", [&](TfrmNewModPasswd& form) {
        form.PageControl1()->setCurrentWidget(form.Page("tsAttachments"));
        auto* list = test::ChildNamed<QTreeWidget>(form, "lvAttachments");
        ASSERT_EQ(list->topLevelItemCount(), 1);
        list->topLevelItem(0)->setSelected(true);
        form.UpdateActions();
        auto* page = form.findChild<TAttachmentsPage*>(QStringLiteral("AttachmentsPage"));
        ASSERT_NE(page, nullptr);
        // Asking for the drag data is what writes the copy to disk. No real drag is needed to get
        // its path from the single URL.
        const std::unique_ptr<QMimeData> data = page->DragOutData();
        ASSERT_NE(data, nullptr);
        ASSERT_EQ(data->urls().size(), 1);
        dragged = data->urls().first().toLocalFile();
        form.Action("acOpenEntry")->trigger();
        ASSERT_EQ(started->Started.size(), 1U);
        // Nothing is really launched. The recorded first argument is the path of the copy the
        // outside program would have opened.
        opened = started->Started[0].Arguments.value(0);
        // The erase offer on closing is answered as the user would.
        test::WhenModalOpens<QMessageBox>([&](QMessageBox& box) {
            // Both parts of the message are joined, so the later search for the path does not
            // depend on which of them names it.
            question = box.text() + box.informativeText();
            for (QAbstractButton* button : box.buttons())
                if (button->text() == QStringLiteral("Erase"))
                    button->click();
        });
        // Esc starts the closing, and with it the erase question, so the answer has to be armed by
        // now.
        Escape(form);
    });
    // Assertions inside the callback leave only the callback, so this restore is reached even when
    // one of them failed. The fatal checks of the test itself come after it for the same reason.
    EntryDialogEnvironment().HasDesktopHandler = hasHandler;
    warning.FChecked = silenced;
    // An empty path would pass the checks for missing files below without proving anything, so
    // both paths must have been captured.
    ASSERT_FALSE(dragged.isEmpty());
    ASSERT_FALSE(opened.isEmpty());
    EXPECT_TRUE(dragged.startsWith(GetTempFolder()));
    EXPECT_TRUE(opened.startsWith(GetTempFolder()));
    EXPECT_TRUE(question.contains(opened)) << question.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dragged));
    // The folder that held the copy must go too, not just the file in it.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(dragged).absolutePath()));
    EXPECT_FALSE(QFileInfo::exists(opened));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(opened).absolutePath()));
}

// Folder > Folder properties on a folder of the database opens the folder dialog; OK stores the name.
TEST_F(EntryEditing, FolderPropertiesOpenTheFolderDialogAndOkStoresIt)
{
    TInfo2Item* folder = Folder().Add();
    // An entry becomes a folder through this flag; its contents are then the SubItems that the
    // tree node is looked up by.
    folder->IsGroup = true;
    folder->ID = QStringLiteral("Trips");
    m_view->BuildTree();
    // The command acts on the folder chosen in the tree, not on the one whose contents the list shows.
    m_view->Lists().FoldersTree()->setCurrentIndex(
        m_view->Lists().FolderTreeModel().IndexOf(m_view->Lists().FindFolderNode(&folder->SubItems())));
    QString title;
    test::WhenModalOpens<TfrmGroupProps>([&title](TfrmGroupProps& form) {
        title = form.windowTitle();
        test::ChildNamed<QLineEdit>(form, "PassIDEdit")->setText(QStringLiteral("Journeys"));
        // Accepting the form takes the same way out as OK, and the new name reaches the folder
        // only then.
        form.accept();
    });
    Menu("miFolderProperties");
    // The title was read on opening, so it still carries the old name although the folder has been
    // renamed since.
    EXPECT_EQ(title, QStringLiteral("Trips Properties"));
    EXPECT_EQ(folder->ID, QStringLiteral("Journeys"));
    EXPECT_TRUE(m_view->Modified());
}

// Edit > Categories opens the list editor on the database's categories; OK replaces them.
TEST_F(EntryEditing, CategoriesOpenTheListEditorAndOkReplacesTheDatabasesList)
{
    // A known starting list makes the expected result independent of the categories in the
    // fixture.
    m_view->WorkingFile()->Categories.Assign({QStringLiteral("Home")});
    QStringList shown;
    test::WhenModalOpens<TfrmIgnoreSites>([&shown](TfrmIgnoreSites& form) {
        // Read before the addition, to show that the editor was filled from the database. The
        // shared list editor could otherwise have opened on other lines.
        shown = form.Lines();
        test::ChildNamed<QLineEdit>(form, "edtSite")->setText(QStringLiteral("Work"));
        form.Action("acAdd")->trigger();
        form.accept();
    });
    Menu("miEditCategories");
    EXPECT_EQ(shown, QStringList{QStringLiteral("Home")});
    // The editor's whole list replaces the old one, so Home is kept because it was loaded, and
    // Work follows it in the order added.
    EXPECT_EQ(m_view->WorkingFile()->Categories.Items(), QStringList({QStringLiteral("Home"), QStringLiteral("Work")}));
    EXPECT_TRUE(m_view->Modified());
}

TEST_F(EntryEditing, CtrlMWithTwoEntriesSelectedEditsThemTogether)
{
    const auto [first, second] = SelectTwoNewEntries();
    QString description;
    test::WhenModalOpens<TfrmMultipleObjects>([&](TfrmMultipleObjects& form) {
        // With two entries there is no single description to show, so the box gives their number:
        // "2 objects".
        description = form.Form().edtDescription->text();
        form.Form().edtTags->setText(QStringLiteral("together"));
        form.Form().bbnOk->click();
    });
    QTest::keyClick(m_view->Lists().EntriesList(), Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(description, QStringLiteral("2 objects"));
    // One value typed once must reach both entries, so each of them is checked.
    EXPECT_EQ(first->Tags, QStringLiteral("together"));
    EXPECT_EQ(second->Tags, QStringLiteral("together"));
    EXPECT_TRUE(m_view->Modified());
    EXPECT_TRUE(m_boxes.Texts().isEmpty()) << m_boxes.Texts().join(u'\n').toStdString();
}

TEST_F(EntryEditing, CtrlShiftTConvertsTheSelectedEntries)
{
    const auto [first, second] = SelectTwoNewEntries();
    // Only the first entry gets a login, which lets the test follow one value through the
    // conversion into a field of the new type.
    first->SetLogin(QStringLiteral("ann"));
    test::WhenModalOpens<TfrmChangeType>([](TfrmChangeType& form) {
        // The class constant doubles as the row of the type box.
        form.Form().cbNewType->setCurrentIndex(icLicense);
        form.Form().btnOK->click();
    });
    QTest::keyClick(m_view->Lists().EntriesList(), Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(first->InfoClass(), icLicense);
    EXPECT_EQ(second->InfoClass(), icLicense);
    // The login is not lost with the change of type: it turns up in the license's user name field,
    // looked up by its identifier because the field layout differs between types.
    EXPECT_EQ(first->GetFields().GetField(QStringLiteral("IDS_LicenseUserName")).GetValue(), QStringLiteral("ann"));
    EXPECT_TRUE(m_view->Modified());
    EXPECT_TRUE(m_boxes.Texts().isEmpty()) << m_boxes.Texts().join(u'\n').toStdString();
}

TEST_F(EntryEditing, TheEditMenusGlobalFieldsEditsTheDatabasesFields)
{
    TPswFields& fields = m_view->WorkingFile()->GlobalFields();
    const qsizetype count = fields.Count();
    test::WhenModalOpens<TfrmGlobalFields>([](TfrmGlobalFields& form) {
        // Adding a field opens a second dialog inside the first, so its callback is armed before
        // acAdd is triggered. It accepts at once without typing, which leaves the field its
        // default name.
        test::WhenModalOpens<TfrmEditCustomField>([](TfrmEditCustomField& editor) { editor.done(QDialog::Accepted); });
        form.Form().acAdd->trigger();
        form.Form().bbnOk->click();
    });
    Menu("miGlobalFields");
    // Fatal, because the next line reads at index count, which exists only if exactly that one
    // field was appended. With two fields before, the new one is at index 2.
    ASSERT_EQ(fields.Count(), count + 1);
    EXPECT_EQ(fields[count]->Name, QStringLiteral("New field"));
    EXPECT_TRUE(m_view->Modified());
    EXPECT_TRUE(m_boxes.Texts().isEmpty()) << m_boxes.Texts().join(u'\n').toStdString();
}

} // namespace
} // namespace sv
