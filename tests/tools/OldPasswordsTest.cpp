// The clean-up's window offscreen: the filter it opens with, the status text and the ticks of every row.
#include "ui_OldPasswords.h"

#include "tests/tools/GeneratorFixture.h"

#include "core/model/Info2Item.h"
#include "core/model/PassFile.h"
#include "tools/OldPasswords.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QStatusBar>
#include <QTreeWidget>

namespace sv {
namespace {

class OldPasswords : public test::GeneratorTest
{
protected:
    OldPasswords()
    {
        const TDateTime today = FromQDateTime(QDateTime(QDate::currentDate(), QTime(0, 0)));
        Add("Never used", 0, false);
        Add("Used long ago", today - 200, true);
        Add("Used today", today + 0.5, false);
    }

    void Add(const char* title, TDateTime lastAccessed, bool customIcon)
    {
        TInfo2Item* entry = m_view.Database.Passwords().AddNewItem(icPassword);
        entry->ID = QString::fromUtf8(title);
        entry->LastAccessed = lastAccessed;
        entry->UseCustomImage = customIcon;
        m_view.Database.Passwords().UpdateItemsCount();
    }

    static QStringList Rows(const TfrmOldPasswords& form)
    {
        QStringList titles;
        for (int i = 0; i < form.Form().vtEntries->topLevelItemCount(); ++i)
            titles << form.Form().vtEntries->topLevelItem(i)->text(1);
        return titles;
    }
};

TEST_F(OldPasswords, OpenedFromTheViewListsEntriesNotUsedForNinetyDaysNeverUsedIncluded)
{
    TfrmOldPasswords form(nullptr, m_view.Database, false);
    EXPECT_TRUE(form.Form().chkShowNotUsed->isChecked());
    EXPECT_FALSE(form.Form().chkShowExpired->isChecked());
    EXPECT_TRUE(form.Form().rbOR->isChecked());
    EXPECT_EQ(Rows(form), QStringList({"Never used", "Used long ago"}));
    EXPECT_EQ(form.Form().StatusBar1->currentMessage(), "Matching entries: 2 of total 3");
    EXPECT_TRUE(form.Form().dtNotUsedAfter->isEnabled());
    EXPECT_FALSE(form.Form().dtExpiredBefore->isEnabled());
}

TEST_F(OldPasswords, AndAndOrOfUnusedAndCustomIcon)
{
    TfrmOldPasswords form(nullptr, m_view.Database, true);
    EXPECT_EQ(form.Form().StatusBar1->currentMessage(), "No matching entries found");
    form.Form().chkShowExpired->click();
    form.Form().chkShowNeverUsed->click();
    form.Form().chkWithIcon->click();
    EXPECT_EQ(Rows(form), QStringList({"Never used", "Used long ago"}));
    form.Form().rbAND->click();
    EXPECT_TRUE(Rows(form).isEmpty());
}

TEST_F(OldPasswords, TheTickBoxTicksEveryRowAndActionsUseTheTickedRows)
{
    TfrmOldPasswords form(nullptr, m_view.Database, false);
    EXPECT_TRUE(form.TickedEntries().empty());
    form.Form().vtEntries->setCurrentItem(form.Form().vtEntries->topLevelItem(0));
    EXPECT_TRUE(form.TickedEntries().empty()) << "a highlighted row is not ticked";
    form.Form().chkAll->click();
    EXPECT_EQ(form.TickedEntries().size(), 2u);
    form.Form().chkAll->click();
    EXPECT_TRUE(form.TickedEntries().empty());
}

} // namespace
} // namespace sv
