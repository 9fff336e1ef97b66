// The quick search of the main window's view: the texts a session keeps answer as the entries do,
// also after an entry changes within the session.
#include "tests/mainwindow/LockInPlaceFixture.h"

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PswFields.h"
#include "view/lists/ViewQuickSearch.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFocusEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <set>

namespace sv {
namespace {

// Checks that the quick search finds what the entries hold, although it works on copies of their
// texts taken for a session. OpenWithEntries comes first in each test, since it creates the
// window, the database and the entries. Typed then stands for one keystroke and returns the titles
// the view lists. Focus starts or ends the preparation that takes the copies ahead of typing, and
// PreparationEnds runs the event loop in which that work proceeds.
class QuickSearch : public test::LockInPlaceFixture
{
protected:
    TMainView& OpenWithEntries()
    {
        CreateWindow(false).showNormal();
        OpenDatabases({"Search.vlte"});
        TMainView& view = *View(1);
        TInfo2Items& top = view.WorkingFile()->Passwords();
        TInfo2Item* folder = top.AddNewItem(icPassword);
        folder->IsGroup = true;
        // The sharp s tests the limits of case-blind search: "straße" finds this folder, while
        // "STRASSE" finds only the note with "strasse 5", so the letter is not spelled out as ss.
        folder->ID = QStringLiteral("Straße");
        Add(folder->SubItems(), "Mail", "ALICE@example.org", "");
        // The name stands only in the comment here and only in the login of the entry before, so
        // one search word has to reach both texts.
        Add(top, "Bank", "bob", "PIN for Alice's card");
        // The login starts with U+212A, the Kelvin sign, whose case folding is a plain k.
        Add(top, "Kelvin", "\u212Aelvin", "");
        TInfo2Item* note = top.AddNewItem(icInformation);
        note->ID = QStringLiteral("Note");
        note->GetFields()[0]->SetValue(QStringLiteral("strasse 5"));
        // The entries went straight into the model, so the view's tree is built again to take them
        // in.
        view.BuildTree();
        return view;
    }

    static void Add(TInfo2Items& into, const char* title, const char* login, const char* comment)
    {
        TInfo2Item* entry = into.AddNewItem(icPassword);
        entry->ID = QString::fromUtf8(title);
        entry->SetLogin(QString::fromUtf8(login));
        entry->SetComment(QString::fromUtf8(comment));
    }

    static void Focus(QLineEdit& box, QEvent::Type type)
    {
        // Sending the event directly makes the test independent of whether the desktop really
        // gives the window focus, and it is handled before the call returns.
        QFocusEvent event(type, Qt::TabFocusReason);
        QCoreApplication::sendEvent(&box, &event);
    }

    // Runs the event loop until the box's preparation is over; false when it never ends.
    static bool PreparationEnds(TMainView& view)
    {
        const QDeadlineTimer deadline(30000);
        while (view.QuickSearch().PreparingSearch() && !deadline.hasExpired())
            QCoreApplication::processEvents();
        return !view.QuickSearch().PreparingSearch();
    }

    static std::set<QString> Typed(TMainView& view, const char* text)
    {
        // setText produces no key events, so the key handler is called by hand to make the search
        // run.
        view.QuickSearch().SearchBox()->setText(QString::fromUtf8(text));
        view.QuickSearch().edtSearchKeyUp(Qt::Key_Return);
        // A set, so neither the order of the list nor a repeated title matters to the comparison.
        std::set<QString> titles;
        for (const TInfo2Item* item : view.ListedEntries())
            titles.insert(item->ID);
        return titles;
    }
};

TEST_F(QuickSearch, KeystrokesOfOneSessionFindWhatTheEntriesHoldNowAndCaseBlind)
{
    TMainView& view = OpenWithEntries();
    EXPECT_EQ(Typed(view, "alice"), (std::set<QString>{"Mail", "Bank"}));
    EXPECT_EQ(Typed(view, "STRASSE"), (std::set<QString>{"Note"}));
    EXPECT_EQ(Typed(view, "straße"), (std::set<QString>{"Straße"}));
    EXPECT_EQ(Typed(view, "k"), (std::set<QString>{"Bank", "Kelvin"}));

    // Changed while the session runs: the next keystroke searches the new text.
    TInfo2Item* bank = view.WorkingFile()->Passwords().Find(QStringLiteral("Bank"));
    ASSERT_NE(bank, nullptr);
    bank->SetComment(QStringLiteral("no card"));
    view.MarkModified(true);
    EXPECT_EQ(Typed(view, "alice"), (std::set<QString>{"Mail"}));
    // No MarkModified follows this change, so the search has to notice the new login by itself.
    bank->SetLogin(QStringLiteral("Alice too"));
    EXPECT_EQ(Typed(view, "alice"), (std::set<QString>{"Mail", "Bank"}));
    // A field added, then renamed where it stands, with the entry's texts as they were.
    bank->GetFields().Add()->Name = QStringLiteral("Wombat number");
    view.MarkModified(true);
    EXPECT_EQ(Typed(view, "wombat"), (std::set<QString>{"Bank"}));
    bank->GetFields()[0]->Name = QStringLiteral("Okapi number");
    view.MarkModified(true);
    EXPECT_EQ(Typed(view, "okapi"), (std::set<QString>{"Bank"}));
}

TEST_F(QuickSearch, TheFocusedBoxTakesTheCopiesBeforeTheFirstKeystrokeWhichFindsWhatTheEntriesHold)
{
    TMainView& view = OpenWithEntries();
    QLineEdit& box = *view.QuickSearch().SearchBox();
    Focus(box, QEvent::FocusIn);
    // No event has been processed since the focus came, so the preparation must still be under way
    // at this point.
    EXPECT_TRUE(view.QuickSearch().PreparingSearch());
    ASSERT_TRUE(PreparationEnds(view));

    // A title written over in place after the copies were taken: the first keystroke searches the copy.
    TInfo2Item* bank = view.WorkingFile()->Passwords().Find(QStringLiteral("Bank"));
    ASSERT_NE(bank, nullptr);
    // The write below needs a buffer the string itself allocated, since the characters of a
    // literal may lie in read-only memory. Add builds the titles with fromUtf8, which allocates.
    ASSERT_TRUE(bank->ID.data_ptr()->isMutable());
    // constData does not detach, so the write lands in the very buffer the entry holds and leaves
    // its address and length as they were.
    QChar* first = const_cast<QChar*>(bank->ID.constData());
    *first = QLatin1Char('X');
    // The search still matches "bank" in the copy, while the title is read from the entry and so
    // comes back as "Xank".
    EXPECT_EQ(Typed(view, "bank"), (std::set<QString>{"Xank"})) << "the copy was not taken ahead";
    *first = QLatin1Char('B');
    EXPECT_EQ(Typed(view, "alice"), (std::set<QString>{"Mail", "Bank"}));
    EXPECT_EQ(Typed(view, "STRASSE"), (std::set<QString>{"Note"}));
    EXPECT_EQ(Typed(view, "k"), (std::set<QString>{"Bank", "Kelvin"}));
}

TEST_F(QuickSearch, AnOpenedDatabaseTakesNoCopiesUntilTheUserGoesToTheBox)
{
    TMainView& view = OpenWithEntries();
    m_window->activateWindow();
    // Lets the activation and its focus changes arrive first; otherwise the checks would run
    // before the window had settled on a focus widget.
    QCoreApplication::processEvents();
    EXPECT_NE(QApplication::focusWidget(), view.QuickSearch().SearchBox());
    EXPECT_FALSE(view.QuickSearch().PreparingSearch());
}

TEST_F(QuickSearch, ALockOrLeavingTheEmptyBoxEndsThePreparation)
{
    TMainView& view = OpenWithEntries();
    QLineEdit& box = *view.QuickSearch().SearchBox();
    Focus(box, QEvent::FocusIn);
    ASSERT_TRUE(view.QuickSearch().PreparingSearch());
    // The box is still empty here, so leaving it ends the preparation at once, without a turn of
    // the event loop.
    Focus(box, QEvent::FocusOut);
    EXPECT_FALSE(view.QuickSearch().PreparingSearch());

    Focus(box, QEvent::FocusIn);
    ASSERT_TRUE(view.QuickSearch().PreparingSearch());
    m_window->ViewOfTab(1)->LockView();
    ASSERT_TRUE(view.ViewLocked());
    // The next slice finds the session over and takes nothing from the locked database.
    EXPECT_TRUE(PreparationEnds(view));
}

} // namespace
} // namespace sv
