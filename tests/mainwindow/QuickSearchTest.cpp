// The quick search of the main window's view: the texts a session keeps answer as the entries do,
// also after an entry changes within the session.
#include "tests/mainwindow/LockInPlaceFixture.h"

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PswFields.h"
#include "view/lists/ViewQuickSearch.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <set>

namespace sv {
namespace {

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
        folder->ID = QStringLiteral("Straße");
        Add(folder->SubItems(), "Mail", "ALICE@example.org", "");
        Add(top, "Bank", "bob", "PIN for Alice's card");
        Add(top, "Kelvin", "\u212Aelvin", "");
        TInfo2Item* note = top.AddNewItem(icInformation);
        note->ID = QStringLiteral("Note");
        note->GetFields()[0]->SetValue(QStringLiteral("strasse 5"));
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

    static std::set<QString> Typed(TMainView& view, const char* text)
    {
        view.QuickSearch().SearchBox()->setText(QString::fromUtf8(text));
        view.QuickSearch().edtSearchKeyUp(Qt::Key_Return);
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

} // namespace
} // namespace sv
