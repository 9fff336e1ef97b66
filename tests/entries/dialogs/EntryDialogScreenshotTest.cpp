/*
 * Opens the entry dialogs on prepared data, grabs a picture of them, saves it as a named artefact
 * and checks what the widgets show. The pictures are not compared with a reference; the pass or
 * fail comes from widths, widget texts, colours, selections and layout faults. The main entry
 * dialog is modal, so Screenshot registers a handler before opening it, and that handler takes the
 * picture and closes the dialog. SmallDialogScreenshot instead shows a dialog without blocking and
 * returns to the test. The tests rebuild the image lists first, then fill a database or loose
 * model objects, then build the dialog.
 */
#include "entries/dialogs/DocumentEntry.h"
#include "entries/dialogs/DocumentEntryRoutines.h"
#include "entries/dialogs/EditCustomField.h"
#include "entries/dialogs/EntryDialogRoutines.h"
#include "entries/dialogs/GroupProps.h"
#include "entries/dialogs/IgnoreSites.h"
#include "entries/dialogs/NewModPasswd.h"
#include "entries/dialogs/SelectEntry.h"
#include "entries/dialogs/SequenceEditor.h"
#include "entries/dialogs/TANEditor.h"
#include "entries/dialogs/TotpSettings.h"

#include "tests/support/ModalDialogs.h"
#include "tests/support/PictureChecks.h"
#include "tests/view/ScreenshotView.h"

#include "core/model/Attachments.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "core/model/PswFields.h"
#include "core/model/TANItems.h"
#include "services/datamodule/DmStorage.h"
#include "services/globals/Globals.h"
#include "services/images/EntryImages.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStyle>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <tuple>
#include <utility>

namespace sv {
namespace {

// The General tab of an entry as the user sees it on the X server, kept as a test artefact.
void Screenshot(TInfoClass type, const char* artifact, const std::function<void(TInfo2Item&)>& fill,
                const std::function<void(TfrmNewModPasswd&)>& prepare = {})
{
    // A failed ASSERT here leaves only this function, not the calling test, so a test that calls
    // it in a loop still goes on to its next picture.
    test::ScreenshotView screen;
    // Done before the item image is reset and the view is built, so that the icons exist by the
    // time something is drawn.
    ASSERT_TRUE(dmStorage().RebuildImageLists(FolderSvgReader()));
    auto database = std::make_unique<TPassFile>();
    TInfo2Item* entry = database->Passwords().AddNewItem(type);
    ResetItemImage(*entry);
    // The callback fills the entry while the database is still owned here; the move into Show
    // comes after it, so the view starts with complete data.
    fill(*entry);
    ASSERT_TRUE(screen.Show(std::move(database), QSize(900, 700)));
    // The entry is fetched again through the view's own file. Index 0 is right because exactly one
    // item was added above.
    TInfo2Item* shown = screen.View().WorkingFile()->Passwords()[0];

    // Stays false if the handler never runs or the picture cannot be written, so the check at the
    // end also catches a dialog that did not open.
    bool saved = false;
    // Must be registered before the dialog is opened below, because that call does not return
    // until the dialog closes. The handler captures locals by reference, which works since it runs
    // while this function is still waiting.
    test::WhenModalOpens<TfrmNewModPasswd>([&](TfrmNewModPasswd& form) {
        // The checks in this handler are EXPECT, not ASSERT: an early return would skip the reject
        // below and leave the modal dialog open, with the test waiting on it.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        QCoreApplication::processEvents();
        // An empty std::function tests as false, so tests without a prepare step get the dialog as
        // it opens. An ASSERT failing inside prepare returns only from prepare; the picture is
        // still taken and the dialog still closed.
        if (prepare)
            prepare(form);
        const QImage picture = form.grab().toImage();
        // A failed grab gives an image of width 0, which this bound catches along with a dialog
        // that collapsed.
        EXPECT_GT(picture.width(), 300);
        saved = test::ScreenshotView::SaveArtifact(picture, artifact);
        // The rows of the type and the buttons beside them lie inside the dialog, their texts fitting.
        EXPECT_EQ(test::LayoutFaults(form).join(u'\n').toStdString(), std::string()) << artifact;
        // Closed as the lock closes it: nothing is asked and nothing kept.
        SetClosingModalDialogs(true);
        form.reject();
    });
    entrydialog::ShowModifyEntryDialog(&screen.Window(), screen.View(), *shown, false);
    // Reset once the dialog has gone, since the flag is not local to this dialog and would
    // otherwise stay set for the tests that follow.
    SetClosingModalDialogs(false);
    EXPECT_TRUE(saved);
}

TEST(EntryDialogScreenshot, PasswordEntry)
{
    Screenshot(
        icPassword, "entry-dialog-password.png",
        [](TInfo2Item& entry) {
            entry.ID = QStringLiteral("Online banking");
            entry.SetLogin(QStringLiteral("anna.berg"));
            entry.SetPass(QStringLiteral("correct horse"));
            entry.SetURL(QStringLiteral("https://bank.example/login"));
            entry.Category = QStringLiteral("Finance");
            entry.Tags = QStringLiteral("bank, daily");
            entry.EDate = 46500;
            entry.SetComment(QStringLiteral("Second factor on the phone."));
        },
        [](TfrmNewModPasswd& form) {
            // The strength shows once the timer has scored the password.
            const QDeadlineTimer deadline(3000);
            // Events have to be pumped here, as the timer can fire only while the event loop runs.
            // The loop ends as soon as the label has text or after 3000 ms; the check after it
            // tells the two outcomes apart.
            while (form.lblSecsToCrack->text().isEmpty() && !deadline.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            EXPECT_FALSE(form.lblSecsToCrack->text().isEmpty());
        });
}

TEST(EntryDialogScreenshot, PasswordEntryAdditionalTabWithOneTimeCode)
{
    Screenshot(
        icPassword, "entry-dialog-password-additional.png",
        [](TInfo2Item& entry) {
            entry.ID = QStringLiteral("Online banking");
            entry.SetLogin(QStringLiteral("anna.berg"));
            entry.Secret = QStringLiteral("JBFHX9CSUMMI2IFV");
            entry.Template = QStringLiteral("<USER><TAB><PASS><ENTER>");
        },
        [](TfrmNewModPasswd& form) {
            // The additional tab is brought to the front and pending events are handled, so that
            // the picture shows this page laid out and painted.
            form.PageControl1()->setCurrentWidget(form.Page("tsAdditional"));
            QCoreApplication::processEvents();
            // A one-time code depends on the clock, so only its length of six characters can be
            // checked, not its text. The picture likewise differs from run to run.
            EXPECT_EQ(form.findChild<QLineEdit*>(QStringLiteral("edtTOTP"))->text().size(), 6);
        });
}

void FillTabsEntry(TInfo2Item& entry)
{
    entry.ID = QStringLiteral("Online banking");
    entry.SetLogin(QStringLiteral("anna.berg"));
    // The tuples can share one braced list because they deduce to the same type: string literals
    // of different lengths decay to const char*. Values are given as text for the date and the
    // boolean too, as in "45000" and "1".
    for (const auto& [name, type, value] :
         {std::tuple{"Customer number", ftText, "4711-0815"}, std::tuple{"PIN", ftPassword, "2468"},
          std::tuple{"Opened on", ftDate, "45000"}, std::tuple{"Overdraft", ftBoolean, "1"}}) {
        TPswField* field = entry.OwnFields().Add();
        field->Name = QString::fromLatin1(name);
        field->Type_ = type;
        field->SetValue(QString::fromLatin1(value));
    }
    for (int i = 1; i <= 4; ++i) {
        TTANItem* tan = entry.TANs().Add();
        // QString::arg replaces every occurrence of %1, so one call fills all six places: i = 1
        // gives "111111" and i = 2 gives "222222".
        tan->SetValue(QStringLiteral("%1%1%1%1%1%1").arg(i));
        // Only the second TAN gets an amount, a use date and a code; the other three keep zeros
        // and an empty string, so the list shows filled and blank cells side by side.
        tan->Amount = i == 2 ? 1250000 : 0;
        tan->Used = i == 2 ? 46300.4 : 0;
        tan->CCode = i == 2 ? QStringLiteral("OK-7") : QString();
    }
}

TEST(EntryDialogScreenshot, CustomFieldsAndTANsTabs)
{
    // Each round builds its own view and database through Screenshot, so the two pictures do not
    // depend on each other.
    for (const auto& [page, artifact] :
         {std::pair{"tsFields", "entry-dialog-custom-fields.png"}, std::pair{"tsTANs", "entry-dialog-tans.png"}}) {
        // The init capture copies the pointer into the lambda, because C++17 does not let a lambda
        // capture a structured binding directly. The pointer refers to a string literal and so
        // stays valid.
        Screenshot(icPassword, artifact, FillTabsEntry, [page = page](TfrmNewModPasswd& form) {
            form.PageControl1()->setCurrentWidget(form.Page(page));
            QCoreApplication::processEvents();
        });
    }
}

// One attachment whose file is still in its folder (navy) and one whose file is gone (red).
TEST(EntryDialogScreenshot, AttachmentsTab)
{
    // The folder and its files are deleted when this object goes out of scope. Screenshot returns
    // only after the dialog has closed, so the file is there for as long as the dialog looks for
    // it.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile present(folder.filePath(QStringLiteral("contract.pdf")));
    ASSERT_TRUE(present.open(QIODevice::WriteOnly));
    present.write("%PDF-1.4");
    // Closing flushes the bytes to disk before LoadFromFile reads the same path below.
    present.close();
    Screenshot(
        icPassword, "entry-dialog-attachments.png",
        [&](TInfo2Item& entry) {
            entry.ID = QStringLiteral("Insurance");
            for (const char* name : {"contract.pdf", "old-scan.png"}) {
                TAttachment* attachment = entry.Attachments().Add();
                // Both attachments load their content from the one existing file. Only the name
                // set afterwards differs, so "old-scan.png" has content but no matching file in
                // the folder.
                attachment->LoadFromFile(present.fileName(), kMaxInflatedSize);
                attachment->FileName = QString::fromLatin1(name);
                // QTemporaryDir::path() ends without a separator, so one is appended to make a
                // folder prefix that a file name can follow.
                attachment->OriginalPath = folder.path() + QLatin1Char('/');
            }
        },
        [](TfrmNewModPasswd& form) {
            form.PageControl1()->setCurrentWidget(form.Page("tsAttachments"));
            QCoreApplication::processEvents();
            const auto* list = form.findChild<QTreeWidget*>(QStringLiteral("lvAttachments"));
            // Stops this callback before rows are read that may not exist, as topLevelItem returns
            // null for an index out of range. The caller still saves the picture, which then helps
            // to explain the failure.
            ASSERT_EQ(list->topLevelItemCount(), 2);
            EXPECT_EQ(list->topLevelItem(0)->foreground(0).color(), QColor(Qt::darkBlue));
            EXPECT_EQ(list->topLevelItem(1)->foreground(0).color(), QColor(Qt::red));
        });
}

// One record whose file exists and one whose file is gone ("N/A").
TEST(EntryDialogScreenshot, EncryptedFilesTab)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile present(folder.filePath(QStringLiteral("tax-2025.vlfz")));
    ASSERT_TRUE(present.open(QIODevice::WriteOnly));
    // Only this file is written; the second record below names "tax-2019.vlfe", which is never
    // created.
    present.write(QByteArray(5000, 'x'));
    present.close();
    Screenshot(
        icEncryptedFile, "entry-dialog-encrypted-files.png",
        [&](TInfo2Item& entry) {
            entry.ID = QStringLiteral("Tax records");
            for (const char* name : {"tax-2025.vlfz", "tax-2019.vlfe"}) {
                TPswField* field = entry.GetFields().Add();
                // A record is an ordinary field here: its name holds the file name and its value
                // holds the folder, with the separator at the end.
                field->Name = QString::fromLatin1(name);
                field->SetValue(folder.path() + QLatin1Char('/'));
            }
        },
        [](TfrmNewModPasswd& form) {
            form.PageControl1()->setCurrentWidget(form.Page("tsEncryptedFile"));
            QCoreApplication::processEvents();
            const auto* list = form.findChild<QTreeWidget*>(QStringLiteral("lvEncFiles"));
            ASSERT_EQ(list->topLevelItemCount(), 2);
            // For the existing file it is enough that column 3 differs from "N/A", so the test
            // does not depend on how the text is formatted.
            EXPECT_NE(list->topLevelItem(0)->text(3), QStringLiteral("N/A"));
            EXPECT_EQ(list->topLevelItem(1)->text(3), QStringLiteral("N/A"));
        });
}

// A small dialog of the entry dialog as the user sees it.
void SmallDialogScreenshot(QDialog& dialog, const char* artifact)
{
    // show() returns at once, unlike a modal call, so no handler is needed. The dialog is not
    // closed here; it stays visible until the caller's object is destroyed.
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QCoreApplication::processEvents();
    const QImage picture = dialog.grab().toImage();
    EXPECT_GT(picture.width(), 150);
    EXPECT_TRUE(test::ScreenshotView::SaveArtifact(picture, artifact));
}

TEST(EntryDialogScreenshot, FieldEditorTANEditorAndTotpSettings)
{
    // Declared before the dialogs because its window is their parent. Locals are destroyed in
    // reverse order, so the dialogs go first; the other way round the parent would delete children
    // that live on the stack.
    test::ScreenshotView screen;
    ASSERT_TRUE(dmStorage().RebuildImageLists(FolderSvgReader()));
    TPswFields fields;
    TPswField* field = fields.Add();
    field->Name = QStringLiteral("Customer number");
    field->SetValue(QStringLiteral("4711-0815"));
    field->InputId = QStringLiteral("customer");
    TfrmEditCustomField editor(&screen.Window(), nullptr);
    editor.LoadField(*field);
    SmallDialogScreenshot(editor, "field-editor.png");

    // Declared before the editor that receives its address, so the list outlives the editor.
    TTANItems tans;
    TTANItem* tan = tans.Add();
    tan->SetValue(QStringLiteral("884213"));
    tan->Amount = 1250000;
    tan->Comment = QStringLiteral("Rent, March");
    TfrmTANEditor tanEditor(&screen.Window(), false, &tans);
    tanEditor.LoadTAN(*tan);
    SmallDialogScreenshot(tanEditor, "tan-editor.png");

    TInfo2Item entry;
    entry.Secret = QStringLiteral("JBFHX9CSUMMI2IFV");
    TfrmTotpSettings totp(&screen.Window());
    totp.Load(entry);
    SmallDialogScreenshot(totp, "totp-settings.png");

    TfrmCreateTemplate sequenceEditor(&screen.Window(), {QStringLiteral("Customer number")});
    sequenceEditor.LoadSequence(QStringLiteral("<USER><TAB><PASS><DELAY=500><ENTER>"));
    // Sized before it is shown, so the picture is taken at 760 by 420 rather than at the dialog's
    // own default size, unless its layout demands more.
    sequenceEditor.resize(760, 420);
    SmallDialogScreenshot(sequenceEditor, "sequence-editor.png");
}

TEST(EntryDialogScreenshot, CreditCard)
{
    // No prepare step is passed, so the picture shows the page the dialog opens on.
    Screenshot(icCreditCard, "entry-dialog-credit-card.png", [](TInfo2Item& entry) {
        entry.ID = QStringLiteral("Travel card");
        TPswFields& fields = entry.GetFields();
        // Fields are reached by position, not by name, so AddNewItem must already have created at
        // least seven for this type. Changing their order there would put these values in the
        // wrong rows. Position 3 is left as it was created.
        fields[0]->SetValue(QStringLiteral("2"));
        fields[1]->SetValue(QStringLiteral("Anna Berg"));
        fields[2]->SetValue(QStringLiteral("4111 1111 1111 1111"));
        fields[4]->SetValue(QStringLiteral("123"));
        fields[5]->SetValue(QStringLiteral("+46 8 123 456"));
        fields[6]->SetValue(QStringLiteral("https://card.example"));
        entry.EDate = 46600;
    });
}

TEST(EntryDialogScreenshot, IdentityWithoutABirthDate)
{
    Screenshot(icIdentity, "entry-dialog-identity.png", [](TInfo2Item& entry) {
        entry.ID = QStringLiteral("Anna at home");
        // Again filled by position, which needs at least eight fields. Positions 4 to 6 keep what
        // AddNewItem gave them.
        TPswFields& fields = entry.GetFields();
        fields[0]->SetValue(QStringLiteral("anna.berg"));
        fields[2]->SetValue(QStringLiteral("Anna"));
        fields[3]->SetValue(QStringLiteral("Berg"));
        fields[1]->SetValue(QStringLiteral("anna@home.example"));
        fields[7]->SetValue(QStringLiteral("Uppsala"));
    });
}

TEST(EntryDialogScreenshot, EntryPickerWithAPreselectedEntry)
{
    test::ScreenshotView screen;
    ASSERT_TRUE(dmStorage().RebuildImageLists(FolderSvgReader()));
    auto database = std::make_unique<TPassFile>();
    // Returns the new item so that the caller can fill a folder through its SubItems. The image is
    // reset last, after the folder flag has been set.
    auto add = [](TInfo2Items& items, const char* title, bool folder) {
        TInfo2Item* item = items.AddNewItem(icPassword);
        item->ID = QString::fromLatin1(title);
        item->IsGroup = folder;
        ResetItemImage(*item);
        return item;
    };
    // The tree becomes Mail, Shop, Work and Private at the top, Intranet and Servers inside Work,
    // and two servers inside Servers. The target thus lies two folders deep, and a picker that
    // searched only the top level would miss it.
    TInfo2Items& top = database->Passwords();
    add(top, "Mail", false);
    add(top, "Shop", false);
    TInfo2Item* work = add(top, "Work", true);
    add(top, "Private", true);
    add(work->SubItems(), "Intranet", false);
    TInfo2Item* servers = add(work->SubItems(), "Servers", true);
    add(servers->SubItems(), "Build server", false);
    // The view takes the database whole; its entries stay where they are.
    TInfo2Item* target = add(servers->SubItems(), "Database server", false);
    ASSERT_TRUE(screen.Show(std::move(database), QSize(900, 700)));

    TfrmSelectEntry form(screen.View(), &screen.Window());
    form.Preselect(target);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QCoreApplication::processEvents();
    // Compares pointers, so an entry with the same title elsewhere would not pass. This works
    // because moving the unique_ptr hands over ownership without moving the entries.
    EXPECT_EQ(form.SelectedEntry(), target);
    const QImage picture = form.grab().toImage();
    EXPECT_GT(picture.width(), 200);
    EXPECT_TRUE(test::ScreenshotView::SaveArtifact(picture, "entry-picker-preselected.png"));
}

TEST(EntryDialogScreenshot, VersionsTabWithThreeVersions)
{
    Screenshot(
        icPassword, "entry-dialog-versions.png",
        [](TInfo2Item& entry) {
            entry.ID = QStringLiteral("Online banking");
            entry.KeepHistory = 0;
            entry.SetLogin(QStringLiteral("anna.berg"));
            entry.SetPass(QStringLiteral("correct horse"));
            // The last version carries the same password as the entry itself, while the first two
            // differ from it. The type is spelled out so that the numbers convert to TDateTime.
            const std::tuple<const char*, const char*, TDateTime> versions[] = {{"anna", "first horse", 46001.4},
                                                                                {"bert", "second horse", 46120.6},
                                                                                {"carl", "correct horse", 46300.1}};
            for (const auto& [author, password, when] : versions) {
                TInfo2Item* version = entry.HistoryItems().Add();
                // The copy comes first, so that it cannot overwrite the password, author and
                // creation date set after it.
                entry.CopyPropsTo(*version);
                version->SetPass(QString::fromLatin1(password));
                version->Author = QString::fromLatin1(author);
                version->AssignCDate(when);
            }
        },
        [](TfrmNewModPasswd& form) {
            form.PageControl1()->setCurrentWidget(form.Page("tsVersions"));
            auto* list = form.findChild<QTreeWidget*>(QStringLiteral("lvHistory"));
            // Rows 0 and 2 are selected and row 1 is left out, so the selection is not one
            // continuous block.
            list->topLevelItem(0)->setSelected(true);
            list->topLevelItem(2)->setSelected(true);
            QCoreApplication::processEvents();
            EXPECT_EQ(list->topLevelItemCount(), 3);
            // Each creation date and count is drawn whole: its text and the item's margins fit the column.
            const int margins = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                for (int column : {0, 1}) {
                    const QString text = list->topLevelItem(i)->text(column);
                    EXPECT_GE(list->columnWidth(column), list->fontMetrics().horizontalAdvance(text) + margins)
                        << text.toStdString();
                }
        });
}

// The folder's properties with its counts and a category, and the list editor on the categories.
TEST(EntryDialogScreenshot, FolderPropertiesAndListEditor)
{
    test::ScreenshotView screen;
    ASSERT_TRUE(dmStorage().RebuildImageLists(FolderSvgReader()));
    auto database = std::make_unique<TPassFile>();
    database->Categories.Assign({QStringLiteral("Banking"), QStringLiteral("Office"), QStringLiteral("Travel")});
    TInfo2Item* work = database->Passwords().Add();
    work->IsGroup = true;
    work->ID = QStringLiteral("Work");
    work->Category = QStringLiteral("Office");
    work->Tags = QStringLiteral("team, shared");
    work->EDate = 46500;
    ResetItemImage(*work);
    // Work ends up with one entry and one subfolder directly inside it, and the subfolder holds
    // one more entry, so direct and nested counts differ: one entry against two.
    work->SubItems().AddNewItem(icPassword)->ID = QStringLiteral("Intranet");
    TInfo2Item* servers = work->SubItems().Add();
    servers->IsGroup = true;
    servers->ID = QStringLiteral("Servers");
    servers->SubItems().AddNewItem(icPassword)->EDate = 40000;
    ASSERT_TRUE(screen.Show(std::move(database), QSize(900, 700)));
    TInfo2Item& folder = *screen.View().WorkingFile()->Passwords()[0];
    // Set after the view has taken the database but before the properties dialog is built, so the
    // dialog is given the complete folder.
    folder.SetComment(QStringLiteral("Accounts of the office."));

    TfrmGroupProps form(&screen.Window(), screen.View(), folder);
    SmallDialogScreenshot(form, "folder-properties.png");
    // Checked after the screenshot step, when the dialog has been shown and its layout has
    // settled.
    EXPECT_EQ(test::LayoutFaults(form).join(u'\n').toStdString(), std::string());

    TfrmIgnoreSites editor(&screen.Window());
    editor.setWindowTitle(QStringLiteral("Edit categories"));
    editor.SetLabel(QStringLiteral("Categories"));
    editor.SetLines(screen.View().WorkingFile()->Categories.Items());
    // The row can be selected only once SetLines has filled the list; an empty list has no row 1.
    test::ChildNamed<QListWidget>(editor, "lbList")->setCurrentRow(1);
    SmallDialogScreenshot(editor, "list-editor.png");
    EXPECT_EQ(test::LayoutFaults(editor).join(u'\n').toStdString(), std::string());
}

// A new document from a file, as Add > Document opens it.
TEST(EntryDialogScreenshot, DocumentEntry)
{
    test::ScreenshotView screen;
    ASSERT_TRUE(dmStorage().RebuildImageLists(FolderSvgReader()));
    auto database = std::make_unique<TPassFile>();
    database->Categories.Add(QStringLiteral("Contracts"));
    ASSERT_TRUE(screen.Show(std::move(database), QSize(900, 700)));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Rental agreement 2026.pdf"));
    {
        // The inner block destroys the QFile at its end, which closes and flushes it, so all
        // 150000 bytes are on disk before the dialog is opened.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(150000, 'x'));
    }
    // Unlike in the other tests, the item is added after the view has taken the database, straight
    // into the working file.
    TInfo2Item* item = screen.View().WorkingFile()->Passwords().AddNewItem(icDocument);
    item->ID = QStringLiteral("Rental agreement 2026.pdf");
    item->Category = QStringLiteral("Contracts");
    // Folder and file name go into separate fields. Value 1 followed by value 2 gives the path of
    // the file written above, which is why the separator is appended here.
    item->GetFields()[1]->SetValue(folder.path() + QLatin1Char('/'));
    item->GetFields()[2]->SetValue(item->ID);

    // Set two callbacks deep: the hook registers the modal handler, and that handler saves the
    // picture. If either does not run, this stays false and the last check fails.
    bool saved = false;
    DocumentEntryLoaded() = [&](TfrmDocumentEntry&) {
        DocumentEntryLoaded() = nullptr;
        test::WhenModalOpens<TfrmDocumentEntry>([&](TfrmDocumentEntry& form) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
            QCoreApplication::processEvents();
            const QImage picture = form.grab().toImage();
            EXPECT_GT(picture.width(), 300);
            saved = test::ScreenshotView::SaveArtifact(picture, "document-entry.png");
            EXPECT_EQ(test::LayoutFaults(form).join(u'\n').toStdString(), std::string());
            form.reject();
        });
    };
    // The hook has to be in place before this call, since the document is loaded and the dialog
    // shown from within it.
    documentdialog::ShowNewDocumentEntryDialog(&screen.Window(), screen.View(), *item);
    EXPECT_TRUE(saved);
}

} // namespace
} // namespace sv
