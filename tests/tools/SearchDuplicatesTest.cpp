// The duplicate search's window offscreen: the groups it lists and the CSV file it writes.
#include "ui_SearchDuplicates.h"

#include "tests/support/TempDir.h"
#include "tests/tools/GeneratorFixture.h"

#include "core/model/Info2Item.h"
#include "core/model/PassFile.h"
#include "tools/SearchDuplicates.h"

#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace sv {
namespace {

class SearchDuplicates : public test::GeneratorTest
{
protected:
    SearchDuplicates()
    {
        Add("Mail", "ann", "one");
        Add("Mail; backup", "ann", "one");
        Add("Shop \"main\"", "bob", "two");
        Add("Shop old", "bob", "two");
        Add("Bank", "ann", "three");
    }

    void Add(const char* title, const char* user, const char* password)
    {
        TInfo2Item* entry = m_view.Database.Passwords().AddNewItem(icPassword);
        entry->ID = QString::fromUtf8(title);
        entry->SetLogin(QString::fromUtf8(user));
        entry->SetPass(QString::fromUtf8(password));
    }

    static QStringList Groups(const QTreeWidget& list)
    {
        QStringList lines;
        for (int g = 0; g < list.topLevelItemCount(); ++g) {
            QString line = list.topLevelItem(g)->text(0) + u':';
            for (int r = 0; r < list.topLevelItem(g)->childCount(); ++r)
                line += u' ' + list.topLevelItem(g)->child(r)->text(0);
            lines << line;
        }
        return lines;
    }
};

TEST_F(SearchDuplicates, OpensWithNoCriterionAndAnEmptyList)
{
    TfrmSearhDuplicates form(nullptr, m_view.Database);
    EXPECT_EQ(form.Form().lvPasswords->topLevelItemCount(), 0);
    EXPECT_FALSE(form.Form().btnFind->isEnabled());
    EXPECT_FALSE(form.Form().btnExport->isEnabled());
    EXPECT_TRUE(form.Form().rbAND->isChecked());
    EXPECT_EQ(form.Form().lvPasswords->columnCount(), 9);
}

TEST_F(SearchDuplicates, FindListsOneGroupPerSharedValueCombination)
{
    TfrmSearhDuplicates form(nullptr, m_view.Database);
    form.Form().chkUserName->click();
    form.Form().chkPassword->click();
    ASSERT_TRUE(form.Form().btnFind->isEnabled());
    form.Form().btnFind->click();
    EXPECT_EQ(Groups(*form.Form().lvPasswords), QStringList({"Username: ann / Password #1: Mail Mail; backup",
                                                             "Username: bob / Password #2: Shop \"main\" Shop old"}));
    form.Form().rbOR->click();
    form.Form().btnFind->click();
    EXPECT_EQ(Groups(*form.Form().lvPasswords).size(), 2);
    EXPECT_TRUE(Groups(*form.Form().lvPasswords)[0].endsWith("Mail Mail; backup Bank"));
}

TEST_F(SearchDuplicates, ExportWritesTheRowsWithoutGroupHeaders)
{
    TfrmSearhDuplicates form(nullptr, m_view.Database);
    form.Form().chkPassword->click();
    form.Form().btnFind->click();
    test::TempDir dir;
    const QString fileName = dir.File(QStringLiteral("dups.csv"));
    form.ExportToFile(fileName);
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_EQ(lines.size(), 6);
    EXPECT_TRUE(lines[0].startsWith("Description;Type;\"User name\";URL;"));
    EXPECT_TRUE(lines[1].startsWith("Mail;"));
    EXPECT_TRUE(lines[2].startsWith("\"Mail; backup\";"));
    EXPECT_TRUE(lines[3].startsWith("\"Shop \"\"main\"\"\";"));
    EXPECT_TRUE(lines[4].endsWith("\r"));
    EXPECT_TRUE(lines[5].isEmpty());
}

} // namespace
} // namespace sv
