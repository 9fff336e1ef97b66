// The duplicate search on the private X server with two groups, kept as a picture.
#include "ui_SearchDuplicates.h"

#include "tests/support/PictureChecks.h"
#include "tests/tools/FakeToolsView.h"
#include "tests/tools/GeneratorFixture.h"
#include "tests/tools/PicturedToolsView.h"

#include "core/model/Info2Item.h"
#include "core/model/PassFile.h"
#include "tools/SearchDuplicates.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTreeWidget>

namespace sv {
namespace {

// Uses its own view, m_pictured, instead of the one of the base fixture, so entries, tools view
// and form must all be given m_pictured.
class SearchDuplicatesX11 : public test::GeneratorTest
{
protected:
    // Runs once, before the first fixture object exists. Qt reads the platform name when the
    // application object is created, so the variable has to be set before that call.
    static void SetUpTestSuite()
    {
        qputenv("QT_QPA_PLATFORM", "xcb");
        test::EnsureWidgetsApplication();
    }

    // The list's entries, shown with the program's pictures.
    test::TPicturedEditorView m_pictured;
};

TEST_F(SearchDuplicatesX11, PictureShowsTwoGroups)
{
    const auto add = [this](const char* title, const char* user, const char* password, const char* url) {
        TInfo2Item* entry = m_pictured.Database.Passwords().AddNewItem(icPassword);
        entry->ID = QString::fromUtf8(title);
        entry->SetLogin(QString::fromUtf8(user));
        entry->SetPass(QString::fromUtf8(password));
        entry->SetURL(QString::fromUtf8(url));
    };
    // Anna's and bob's pairs share user name and password. Bank shares only the user name and is
    // left out under AND, which leaves two groups.
    add("Mail", "anna.berg", "first horse", "https://mail.example.org");
    add("Mail (old)", "anna.berg", "first horse", "https://mail.example.org/old");
    add("Shop", "bob", "second horse", "https://shop.example");
    add("Shop backup", "bob", "second horse", "");
    add("Bank", "anna.berg", "own password", "https://bank.example");
    test::TFakeToolsView tools(m_pictured);
    TfrmSearhDuplicates form(nullptr, m_pictured.Database, &tools);
    form.Form().chkUserName->click();
    form.Form().chkPassword->click();
    form.Form().btnFind->click();
    // Stops the test here if the groups are missing, since the next step uses the second row of
    // the first group without a null check.
    ASSERT_EQ(form.Form().lvPasswords->topLevelItemCount(), 2);
    // A selected row enables Edit, Delete and Open URL.
    form.Form().lvPasswords->topLevelItem(0)->child(1)->setSelected(true);
    ASSERT_TRUE(form.Form().btnDelete->isEnabled());
    EXPECT_FALSE(test::KeepPicture(form, QStringLiteral("search-duplicates.png")).isNull());
}

} // namespace
} // namespace sv
