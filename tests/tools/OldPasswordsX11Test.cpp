// The clean-up's list on the private X server, kept as a picture.
#include "ui_OldPasswords.h"

#include "tests/support/PictureChecks.h"
#include "tests/tools/FakeToolsView.h"
#include "tests/tools/GeneratorFixture.h"
#include "tests/tools/PicturedToolsView.h"

#include "core/model/Info2Item.h"
#include "core/model/PassFile.h"
#include "tools/OldPasswords.h"

#include <QPushButton>
#include <QTreeWidget>

namespace sv {
namespace {

class OldPasswordsX11 : public test::GeneratorTest
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("QT_QPA_PLATFORM", "xcb");
        test::EnsureWidgetsApplication();
    }

    // The list's entries, shown with the program's pictures.
    test::TPicturedEditorView m_pictured;
};

TEST_F(OldPasswordsX11, PictureShowsTheListOfEntriesNotUsedLately)
{
    const TDateTime today = FromQDateTime(QDateTime(QDate::currentDate(), QTime(0, 0)));
    const auto add = [this](const char* title, const char* user, TDateTime lastAccessed) {
        TInfo2Item* entry = m_pictured.Database.Passwords().AddNewItem(icPassword);
        entry->ID = QString::fromUtf8(title);
        entry->SetLogin(QString::fromUtf8(user));
        entry->LastAccessed = lastAccessed;
    };
    add("Old forum", "anna", today - 400);
    add("Never used shop", "anna.berg", 0);
    // Of high importance: the "!" column shows it.
    m_pictured.Database.Passwords().Find(QStringLiteral("Old forum"))->Importance = 0;
    add("Mail", "anna.berg", today);
    m_pictured.Database.Passwords().UpdateItemsCount();
    test::TFakeToolsView tools(m_pictured);
    TfrmOldPasswords form(nullptr, m_pictured.Database, false, &tools);
    ASSERT_EQ(form.Form().vtEntries->topLevelItemCount(), 2);
    // A ticked row enables the actions.
    form.Form().vtEntries->topLevelItem(1)->setCheckState(0, Qt::Checked);
    ASSERT_TRUE(form.Form().btnDeleteHistory->isEnabled());
    EXPECT_FALSE(test::KeepPicture(form, QStringLiteral("clean-up.png")).isNull());
}

} // namespace
} // namespace sv
