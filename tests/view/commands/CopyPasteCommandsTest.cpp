/*
 * Runs copy, cut and paste between folders of one database and between two databases open in
 * separate views. The views share one EntryClipboard, which holds pointers to the source items and
 * the source view. A test selects rows with Select, runs copy or cut, selects the target folder
 * and runs paste, which goes into the folder shown. Where a paste is expected to stop on an error,
 * AnswerProgressErrors has to be called before it, because the paste returns only after the error
 * is answered.
 */
#include "tests/view/ViewChangesFixture.h"

#include "view/ViewActionStates.h"
#include "view/commands/CopyPasteCommands.h"
#include "view/commands/EntryClipboard.h"
#include "view/commands/ViewCommands.h"
#include "view/lists/ViewLists.h"

#include "core/model/AccessRights.h"
#include "core/model/IconItems.h"
#include "services/images/EntryImages.h"
#include "ui/base/LongWorkFlags.h"
#include "ui/base/ProgressWindow.h"

#include <QPushButton>
#include <QTimer>

namespace sv {
namespace {

using test::ViewChanges;

// Two open databases, A and B, each in its own view; the test picks folders and rows in either.
class CopyPaste : public ViewChanges
{
protected:
    // The clipboard outlives the fixture and points to items and a view, so it is emptied before
    // the base destructor deletes the views.
    ~CopyPaste() override { EntryClipboard().Clear(); }

    // Leaves m_view unset, so Database() and the other helpers of the base that use it don't work
    // for these views; use WorkingFile() of the returned view instead. The tab widget owns each
    // view, as it does in Open.
    TMainView& OpenNamed(const QString& name)
    {
        TCurFile file;
        file.DisplayFileName = m_sandbox.Path(name);
        file.LocalFileName = file.DisplayFileName;
        file.FileType = ftVLTD;
        file.Location = flLocal;
        auto database = std::make_unique<TPassFile>();
        auto* view = new TMainView(m_tab, file, m_host);
        view->LoadWorkingFile(file, database);
        view->MarkModified(false);
        view->ListContents().SetGroupMode(0); // rows in the order of their collection
        view->ListContents().SortColumns()[vmNormal] = 3;
        QCoreApplication::sendPostedEvents();
        return *view;
    }

    // Takes the view as an argument because two may be open at once. Unlike SelectFolder it looks
    // up ordinary folder nodes only, not the recycle bin or the templates. With no rows given it
    // just shows the folder, which makes it the target of the next paste.
    static void Select(TMainView& view, TInfo2Items* folder, const std::vector<TInfo2Item*>& rows = {})
    {
        view.BuildTree();
        TFolderTreeNode* node = view.Lists().FindFolderNode(folder);
        ASSERT_NE(node, nullptr);
        view.Lists().FoldersTree()->setCurrentIndex(view.Lists().FolderTreeModel().IndexOf(node));
        view.Lists().ShowFolder(node);
        QItemSelectionModel* selection = view.Lists().EntriesList()->selectionModel();
        selection->clearSelection();
        for (const TInfo2Item* item : rows) {
            const TEntryListModel::TRow* row = view.Lists().EntryListModel().FindEntry(item);
            ASSERT_NE(row, nullptr) << item->ID.toStdString();
            selection->select(view.Lists().EntryListModel().IndexOf(row),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }

    // The progress window's error state answered at once, as the user would.
    static void AnswerProgressErrors(bool ignore, int times = 1)
    {
        // Both the function and its counter are shared because the timer calls them after this
        // helper has returned. The function also captures itself, so that it can start the next
        // timer.
        auto answer = std::make_shared<std::function<void()>>();
        auto left = std::make_shared<int>(times);
        *answer = [ignore, answer, left] {
            TfrmProgress* window = ProgressWindow();
            // The Ignore button being shown is the sign that the window waits for an answer; until
            // then there is nothing to click and the check is repeated every 5 ms.
            if (window != nullptr && !window->btnIgnore->isHidden()) {
                if (ignore)
                    window->btnIgnoreClick();
                else
                    window->btnCancelClick();
                // Counts answers, not checks: with times at 1 the first click ends the polling,
                // however many rounds came before it.
                if (--*left == 0)
                    return;
            }
            QTimer::singleShot(5, *answer);
        };
        // Only starts the timer; the first check runs once the paste processes events.
        QTimer::singleShot(0, *answer);
    }
};

TEST_F(CopyPaste, ACopyPastesOnceAndTheSecondPasteFindsNothing)
{
    TMainView& view = Open();
    TInfo2Item* mail = AddItem(Database().Passwords(), QStringLiteral("Mail"));
    TInfo2Item* bank = AddItem(Database().Passwords(), QStringLiteral("Bank"), true);
    Select(view, &Database().Passwords(), {mail});
    view.Commands().CopyPaste().acCopyExecute();
    // The list holds the source items themselves; the copy is made only when pasting.
    EXPECT_EQ(EntryClipboard().CopyList, std::vector<TInfo2Item*>{mail});
    EXPECT_TRUE(view.ActionStates().SomethingToPaste());

    Select(view, &bank->SubItems());
    view.Commands().CopyPaste().acPasteExecute();
    // The first paste empties the clipboard, so this one has nothing to insert and the folder
    // keeps a single "Mail".
    view.Commands().CopyPaste().acPasteExecute();
    EXPECT_EQ(Titles(bank->SubItems()), QStringList{"Mail"});
    // The pasted entry is a second item in the same database, so it needs a fingerprint of its
    // own.
    EXPECT_NE(bank->SubItems()[0]->FingerPrint, mail->FingerPrint);
    EXPECT_TRUE(EntryClipboard().IsEmpty());
    EXPECT_TRUE(view.Modified());
}

TEST_F(CopyPaste, PastedTitlesTakeTheFirstFreeNumber)
{
    TMainView& view = Open();
    TInfo2Item* bank = AddItem(Database().Passwords(), QStringLiteral("Bank"), true);
    TInfo2Item* mail = AddItem(bank->SubItems(), QStringLiteral("Mail"));
    AddItem(bank->SubItems(), QStringLiteral("Mail (2)"));
    TInfo2Item* other = AddItem(Database().Passwords(), QStringLiteral("mail"));
    Select(view, &bank->SubItems(), {mail});
    view.Commands().CopyPaste().acCopyExecute();
    // Pastes into the folder the entry was copied from, which is still shown: "Mail" and "Mail
    // (2)" are taken, so the copy becomes "Mail (3)".
    view.Commands().CopyPaste().acPasteExecute();
    // Two equal titles pasted at once get two numbers.
    Select(view, &Database().Passwords(), {other});
    view.Commands().CopyPaste().acCopyExecute();
    Select(view, &bank->SubItems());
    view.Commands().CopyPaste().acPasteExecute();
    // The lower-case "mail" also counts as taken, since titles are compared without regard to
    // case. Numbers 2 and 3 are in use by then, so it becomes "mail (4)" and keeps its own
    // spelling.
    EXPECT_EQ(Titles(bank->SubItems()), (QStringList{"Mail", "Mail (2)", "Mail (3)", "mail (4)"}));
}

TEST_F(CopyPaste, AFolderIsNeverPastedIntoItselfOrItsOwnSubFolders)
{
    TMainView& view = Open();
    TInfo2Item* bank = AddItem(Database().Passwords(), QStringLiteral("Bank"), true);
    TInfo2Item* inner = AddItem(bank->SubItems(), QStringLiteral("Inner"), true);
    Select(view, &Database().Passwords(), {bank});
    view.Commands().CopyPaste().acCopyExecute();
    Select(view, &inner->SubItems());
    view.Commands().CopyPaste().acPasteExecute();
    EXPECT_TRUE(inner->SubItems().IsEmpty());
    // The refused paste changed nothing, so the view must not count as modified; Open had cleared
    // the mark and AddItem doesn't set it.
    EXPECT_FALSE(view.Modified());

    // Cuts the folder twice: first into itself, then into the folder it already lies in. Neither
    // may lose it, duplicate it or give it a number such as "Bank (2)".
    for (TInfo2Items* target : {&bank->SubItems(), &Database().Passwords()}) {
        m_boxes.Answer(true); // moving the non-empty folder
        Select(view, &Database().Passwords(), {bank});
        view.Commands().CopyPaste().acCutExecute();
        Select(view, target);
        view.Commands().CopyPaste().acPasteExecute();
    }
    EXPECT_EQ(Titles(Database().Passwords()), QStringList{"Bank"});
    EXPECT_EQ(Titles(bank->SubItems()), QStringList{"Inner"});
}

TEST_F(CopyPaste, ACutPasteMovesWhatTheRightsAllowInTheirOrderAndStampsEach)
{
    TMainView& view = Open();
    TInfo2Item* bank = AddItem(Database().Passwords(), QStringLiteral("Bank"), true);
    AddItem(bank->SubItems(), QStringLiteral("Kept"));
    std::vector<TInfo2Item*> items;
    for (const char* title : {"One", "Two", "Three", "Four"})
        items.push_back(AddItem(Database().Passwords(), QString::fromLatin1(title)));
    // The policy is switched on for the database, and only "Two" is denied deletion. A move takes
    // an entry out of its folder, so that right decides whether it may go.
    Database().AccessPolicy = true;
    items[1]->AccessDenyFlag = rights::Delete;
    for (TInfo2Item* item : items)
        item->AssignCDate(40000);
    // The host's clock lies well after the date of 40000 given to the entries, so a new stamp can
    // be told from the old one.
    m_host.Clock = 46000.5;

    // Selected as Four, One, Two, Three on purpose, to show that the order of selection has no
    // effect on the result.
    Select(view, &Database().Passwords(), {items[3], items[0], items[1], items[2]});
    view.Commands().CopyPaste().acCutExecute();
    Select(view, &bank->SubItems());
    view.Commands().CopyPaste().acPasteExecute();

    // Selection order is the list's, not the clicks'; the one that may not leave stays.
    EXPECT_EQ(Titles(bank->SubItems()), (QStringList{"Kept", "One", "Three", "Four"}));
    // "Two" stays behind without stopping the paste of the entries after it, and the check below
    // shows that it keeps its date of 40000.
    EXPECT_EQ(Titles(Database().Passwords()), (QStringList{"Bank", "Two"}));
    for (TInfo2Item* moved : {items[0], items[2], items[3]})
        EXPECT_EQ(moved->CDate(), 46000.5) << moved->ID.toStdString();
    EXPECT_EQ(items[1]->CDate(), 40000);
    EXPECT_TRUE(view.Modified());
}

TEST_F(CopyPaste, DocumentsAreNotCopiedButMoveWithinOneDatabase)
{
    TMainView& view = Open(ftVLTE);
    TInfo2Item* bank = AddItem(Database().Passwords(), QStringLiteral("Bank"), true);
    AddItem(bank->SubItems(), QStringLiteral("Lease"), false, icDocument);
    AddItem(bank->SubItems(), QStringLiteral("Mail"));
    TInfo2Item* target = AddItem(Database().Passwords(), QStringLiteral("Target"), true);
    TInfo2Item* letter = AddItem(Database().Passwords(), QStringLiteral("Letter"), false, icDocument);

    // A copied folder arrives without its documents.
    Select(view, &Database().Passwords(), {bank});
    // No answer is prepared here, because documents inside a copied folder are left out without an
    // error; "Lease" is missing from the copy while "Mail" arrives.
    view.Commands().CopyPaste().acCopyExecute();
    Select(view, &target->SubItems());
    view.Commands().CopyPaste().acPasteExecute();
    ASSERT_EQ(Titles(target->SubItems()), QStringList{"Bank"});
    EXPECT_EQ(Titles(target->SubItems()[0]->SubItems()), QStringList{"Mail"});

    // A document copied directly fails with the reason; Ignore goes on.
    Select(view, &Database().Passwords(), {letter});
    view.Commands().CopyPaste().acCopyExecute();
    Select(view, &target->SubItems());
    // Has to come before the paste, which stops at the error until Ignore is clicked.
    AnswerProgressErrors(true);
    view.Commands().CopyPaste().acPasteExecute();
    EXPECT_EQ(Titles(target->SubItems()), QStringList{"Bank"});

    // Moved within the database it goes.
    Select(view, &Database().Passwords(), {letter});
    view.Commands().CopyPaste().acCutExecute();
    Select(view, &target->SubItems());
    view.Commands().CopyPaste().acPasteExecute();
    // The same document that could not be copied is accepted after a cut, and lands behind the
    // folder pasted earlier.
    EXPECT_EQ(Titles(target->SubItems()), (QStringList{"Bank", "Letter"}));
}

TEST_F(CopyPaste, CustomIconsAreFoundByNameInTheTargetElseTheDefaultIcon)
{
    TMainView& a = OpenNamed(QStringLiteral("a.vltd"));
    TMainView& b = OpenNamed(QStringLiteral("b.vltd"));
    TMainView& c = OpenNamed(QStringLiteral("c.vltd"));
    TInfo2Item* bank = AddItem(a.WorkingFile()->Passwords(), QStringLiteral("Bank"));
    a.WorkingFile()->IconItems().Add()->Name = QStringLiteral("bank");
    bank->ImageCustom = true;
    bank->ImageName = QStringLiteral("bank");
    // The icon's position in database a. The same icon has position 1 in b, so keeping this number
    // would show "Other" there.
    bank->ImageIndex = 0;
    b.WorkingFile()->IconItems().Add()->Name = QStringLiteral("Other");
    b.WorkingFile()->IconItems().Add()->Name = QStringLiteral("Bank");

    // Copies again for each target, because a paste leaves the clipboard empty.
    for (TMainView* target : {&b, &c}) {
        Select(a, &a.WorkingFile()->Passwords(), {bank});
        a.Commands().CopyPaste().acCopyExecute();
        Select(*target, &target->WorkingFile()->Passwords());
        target->Commands().CopyPaste().acPasteExecute();
    }
    const TInfo2Item* inB = b.WorkingFile()->Passwords()[0];
    EXPECT_TRUE(inB->ImageCustom);
    // "bank" matches "Bank" regardless of case, and the index becomes that of the target's own
    // list: "Other" is 0, "Bank" is 1.
    EXPECT_EQ(inB->ImageIndex, 1);
    const TInfo2Item* inC = c.WorkingFile()->Passwords()[0];
    // The default icon is taken from ResetItemImage and not written as a number, so the test
    // follows the default if it changes.
    TInfo2Item expected;
    ResetItemImage(expected);
    EXPECT_FALSE(inC->ImageCustom);
    EXPECT_EQ(inC->ImageIndex, expected.ImageIndex);
}

TEST_F(CopyPaste, ACutToAnotherDatabaseMovesTheEntryAndMarksBoth)
{
    TMainView& a = OpenNamed(QStringLiteral("a.vltd"));
    TMainView& b = OpenNamed(QStringLiteral("b.vltd"));
    TInfo2Item* mail = AddItem(a.WorkingFile()->Passwords(), QStringLiteral("Mail"));
    TInfo2Item* letter = AddItem(a.WorkingFile()->Passwords(), QStringLiteral("Letter"), false, icDocument);
    Select(a, &a.WorkingFile()->Passwords(), {mail, letter});
    a.Commands().CopyPaste().acCutExecute();
    Select(b, &b.WorkingFile()->Passwords());
    // The document cannot go to another database and raises an error; Ignore lets the paste
    // finish, and "Letter" stays in a.
    AnswerProgressErrors(true);
    b.Commands().CopyPaste().acPasteExecute();

    EXPECT_EQ(Titles(a.WorkingFile()->Passwords()), QStringList{"Letter"});
    EXPECT_EQ(Titles(b.WorkingFile()->Passwords()), QStringList{"Mail"});
    // The very same object changes databases, so pointers to it stay valid and its PassFile must
    // now name the new owner.
    EXPECT_EQ(b.WorkingFile()->Passwords()[0], mail);
    EXPECT_EQ(mail->PassFile(), b.WorkingFile());
    EXPECT_TRUE(a.Modified());
    EXPECT_TRUE(b.Modified());
    // Both lists have to follow at once: b shows the entry without being reselected, and a no
    // longer has a row pointing to it.
    EXPECT_EQ(b.Lists().EntryListModel().FindEntry(mail) != nullptr, true);
    EXPECT_EQ(a.Lists().EntryListModel().FindEntry(mail), nullptr);
}

TEST_F(CopyPaste, APasteCancelledMidwayKeepsWhatWasPastedAndMarksBothDatabases)
{
    TMainView& a = OpenNamed(QStringLiteral("a.vltd"));
    TMainView& b = OpenNamed(QStringLiteral("b.vltd"));
    std::vector<TInfo2Item*> items;
    for (const char* title : {"One", "Two", "Doc", "Four", "Five"})
        items.push_back(AddItem(a.WorkingFile()->Passwords(), QString::fromLatin1(title), false,
                                QByteArray(title) == "Doc" ? icDocument : icPassword));
    Select(a, &a.WorkingFile()->Passwords(), items);
    a.Commands().CopyPaste().acCopyExecute();
    ASSERT_EQ(EntryClipboard().CopyList.size(), 5u);
    Select(b, &b.WorkingFile()->Passwords());
    AnswerProgressErrors(false);
    b.Commands().CopyPaste().acPasteExecute();

    // Cancelling doesn't take back the two entries already pasted, and "Four" and "Five" are no
    // longer tried.
    EXPECT_EQ(Titles(b.WorkingFile()->Passwords()), (QStringList{"One", "Two"}));
    // The source is marked too, although a copy leaves its entries where they are.
    EXPECT_TRUE(a.Modified());
    EXPECT_TRUE(b.Modified());
    EXPECT_EQ(b.Lists().EntryListModel().rowCount(), 2);
    // A cancelled paste has to tidy up like a finished one: clipboard empty, running flag off,
    // progress window gone and the target view enabled again.
    EXPECT_TRUE(EntryClipboard().IsEmpty());
    EXPECT_FALSE(EntryClipboard().PasteRunning);
    EXPECT_EQ(ProgressWindow(), nullptr);
    EXPECT_TRUE(b.isEnabled());
}

TEST_F(CopyPaste, ClosingTheTargetOfACutWithoutSavingAsksAgain)
{
    TMainView& a = OpenNamed(QStringLiteral("a.vltd"));
    TMainView& b = OpenNamed(QStringLiteral("b.vltd"));
    TInfo2Item* mail = AddItem(a.WorkingFile()->Passwords(), QStringLiteral("Mail"));
    Select(a, &a.WorkingFile()->Passwords(), {mail});
    a.Commands().CopyPaste().acCutExecute();
    Select(b, &b.WorkingFile()->Passwords());
    b.Commands().CopyPaste().acPasteExecute();

    // The host answers that the changes are to be discarded. After a cut, the moved entry is in b
    // and no longer in a, so this answer alone is not enough and the view asks once more.
    m_host.SaveAnswer = TSaveChangesAnswer::Discard;
    // No answer was prepared for the second question, and without a yes the view must not
    // continue.
    EXPECT_FALSE(b.CanContinueOnSave());
    ASSERT_EQ(AskedTexts().size(), 1);
    EXPECT_TRUE(AskedTexts()[0].contains(QStringLiteral("from both databases")));
    m_boxes.Answer(true);
    EXPECT_TRUE(b.CanContinueOnSave());
    // The question comes up again on the second attempt; the earlier one is not remembered.
    EXPECT_EQ(AskedTexts().size(), 2);
}

TEST_F(CopyPaste, LockingTheSourceEndsThePendingCut)
{
    TMainView& a = OpenNamed(QStringLiteral("a.vltd"));
    TInfo2Item* mail = AddItem(a.WorkingFile()->Passwords(), QStringLiteral("Mail"));
    Select(a, &a.WorkingFile()->Passwords(), {mail});
    a.Commands().CopyPaste().acCutExecute();
    ASSERT_EQ(EntryClipboard().CutList, std::vector<TInfo2Item*>{mail});
    EXPECT_TRUE(EntryClipboard().IsMarked(mail));
    // Clears the mark so that locking meets no unsaved changes; the cut alone has moved nothing
    // yet.
    a.MarkModified(false);
    a.Lock();
    ASSERT_TRUE(a.ViewLocked());
    // The clipboard must not keep pointers to items or to the view once the source is locked, so
    // both the list and SourceView are reset.
    EXPECT_TRUE(EntryClipboard().IsEmpty());
    EXPECT_EQ(EntryClipboard().SourceView, nullptr);
}

TEST_F(CopyPaste, AnEntryDeletedAfterTheCopyIsNotPasted)
{
    TMainView& view = Open();
    TInfo2Item* mail = AddItem(Database().Passwords(), QStringLiteral("Mail"));
    TInfo2Item* bank = AddItem(Database().Passwords(), QStringLiteral("Bank"), true);
    Select(view, &Database().Passwords(), {mail});
    view.Commands().CopyPaste().acCopyExecute();
    // Index 0 is "Mail", which was added first. It is deleted through the collection and not by a
    // command, so the clipboard has to drop the entry even then; the paste would otherwise use a
    // pointer to an item that is gone.
    Database().Passwords().Delete(0);
    Select(view, &bank->SubItems());
    view.Commands().CopyPaste().acPasteExecute();
    EXPECT_TRUE(bank->SubItems().IsEmpty());
    EXPECT_TRUE(EntryClipboard().IsEmpty());
}

} // namespace
} // namespace sv
