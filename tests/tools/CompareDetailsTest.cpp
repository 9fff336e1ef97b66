/*
 * Checks the report that compares two entries by flattening its tree into lines of text and
 * matching them against the expected rows. The fixture copies the first entry's properties to the
 * second, so a test gets rows for what it changes afterwards. Masking and copying are driven
 * through the form's own check box and context menu, and the last test opens the form through the
 * installed dialog interface instead of building it directly.
 */
#include "ui_CompareDetails.h"

#include "tests/tools/GeneratorFixture.h"

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "entries/PasswordToolDialogs.h"
#include "services/neighbours/PasswordGenerators.h"
#include "tools/CompareDetails.h"
#include "tools/PasswordToolDialogs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHeaderView>
#include <QMenu>
#include <QTreeWidget>

namespace sv {
namespace {

// Two entries of one database, the second made from the first.
class CompareDetails : public test::GeneratorTest
{
protected:
    CompareDetails()
    {
        m_first = m_view.Database.Passwords().AddNewItem(icPassword);
        m_first->ID = QStringLiteral("Mail");
        m_first->SetLogin(QStringLiteral("anna"));
        m_first->SetPass(QStringLiteral("secret"));
        m_second = m_view.Database.Passwords().AddNewItem(icPassword);
        // Comes after the login and password are set, so both entries start out with the same
        // values.
        m_first->CopyPropsTo(*m_second);
    }

    // The report as lines "caption|value 1|value 2", indented by two blanks per level.
    static QStringList Lines(const QTreeWidget& tree)
    {
        QStringList lines;
        // The iterator visits a parent before its children and also reaches rows inside closed
        // groups, so the lines follow the tree from top to bottom. It takes a non-const widget,
        // hence the cast.
        for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&tree)); *it != nullptr; ++it) {
            int depth = 0;
            for (const QTreeWidgetItem* up = (*it)->parent(); up != nullptr; up = up->parent())
                ++depth;
            // A row with two parents has depth 2 and gets four blanks, as in "    Name|pin|PIN".
            lines << QString(2 * depth, QLatin1Char(' ')) + (*it)->text(0) + QLatin1Char('|') + (*it)->text(1) +
                         QLatin1Char('|') + (*it)->text(2);
        }
        return lines;
    }

    // Both entries have to be set before BuildReport, which fills the tree from them. A change to
    // an entry after that needs a new report, so tests call this again.
    std::unique_ptr<TfrmCompareDetails> Report()
    {
        auto form = std::make_unique<TfrmCompareDetails>(nullptr, m_view.Icons, m_view.Icons);
        form->FItem1 = m_first;
        form->FItem2 = m_second;
        form->BuildReport();
        return form;
    }

    // Leaves the mask switched off, so whatever a test does with the same form afterwards sees it
    // unmasked.
    static QStringList Unmasked(TfrmCompareDetails& form)
    {
        form.Form().CheckBox1->setChecked(false);
        return Lines(*form.Form().VT);
    }

    // Selects the row with the caption and the column, then runs the context menu's copy as the user would.
    static bool Copy(TfrmCompareDetails& form, const QString& caption, int column)
    {
        QTreeWidget& tree = *form.Form().VT;
        // The search covers nested rows too and the first match is taken, so a caption that occurs
        // several times reaches the topmost one.
        const QList<QTreeWidgetItem*> rows = tree.findItems(caption, Qt::MatchExactly | Qt::MatchRecursive, 0);
        if (rows.isEmpty())
            return false;
        tree.setCurrentItem(rows.first(), column);
        // A known text to start from: if the copy is refused, the clipboard still holds "before",
        // which a test can check.
        QApplication::clipboard()->setText(QStringLiteral("before"));
        // Right on the cell: the menu makes the clicked cell the current one.
        const QPoint cell(tree.header()->sectionViewportPosition(column) + tree.columnWidth(column) / 2,
                          tree.visualItemRect(rows.first()).center().y());
        // The handler of this signal prepares the menu for the cell, so the action is looked up
        // after it and not before.
        emit tree.customContextMenuRequested(cell);
        QAction* copy = form.PopupMenu1()->findChild<QAction*>(QStringLiteral("tbCopyToClipboard"));
        form.PopupMenu1()->close();
        // A missing action and a disabled one both count as "cannot be copied".
        if (copy == nullptr || !copy->isEnabled())
            return false;
        copy->trigger();
        return true;
    }

    TInfo2Item* m_first = nullptr;
    TInfo2Item* m_second = nullptr;
};

TEST_F(CompareDetails, TwoIdenticalEntriesGiveAnEmptyReportUnderTheirNames)
{
    // The heading is expected to show the name of either entry, so the second gets its name
    // explicitly.
    m_second->ID = QStringLiteral("Mail");
    const auto form = Report();
    EXPECT_EQ(form->Form().VT->topLevelItemCount(), 0);
    EXPECT_EQ(form->Form().VT->headerItem()->text(1), QStringLiteral("Entry #1 [Mail]"));
    EXPECT_EQ(form->Form().VT->headerItem()->text(2), QStringLiteral("Entry #2 [Mail]"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Compare Passwords"));
}

TEST_F(CompareDetails, ACaseChangeOfTheUserNameShowsAndFieldsMatchWithoutRegardToCase)
{
    m_second->SetLogin(QStringLiteral("Anna"));
    m_first->GetFields().Add()->Name = QStringLiteral("pin");
    TPswField* renamed = m_second->GetFields().Add();
    renamed->Name = QStringLiteral("PIN");
    // Only in entry 2.
    TPswField* extra = m_second->GetFields().Add();
    extra->Name = QStringLiteral("Door");
    extra->SetValue(QStringLiteral("4711"));
    const auto form = Report();
    // "pin" and "PIN" pair up as one field, captioned in the first entry's spelling, and the name
    // is its one differing row; both values are empty, so there is no Value row. "Door" has no
    // partner, so its rows leave the first entry's column blank.
    EXPECT_EQ(Unmasked(*form), (QStringList{
                                   "User Name|anna|Anna",
                                   "Custom Fields||",
                                   "  pin||",
                                   "    Name|pin|PIN",
                                   "  Door||",
                                   "    Name||Door",
                                   "    Value||4711",
                               }));
    // Groups open, their elements closed.
    QTreeWidgetItem* group = form->Form().VT->topLevelItem(1);
    // Index 1 is the custom fields group, as the user name row comes first at index 0.
    EXPECT_TRUE(group->isExpanded());
    EXPECT_FALSE(group->child(0)->isExpanded());
}

TEST_F(CompareDetails, AddressesDifferingInCaseOnlyGiveNoGroupAndOthersAreListedBySide)
{
    m_first->URLs.Add(QStringLiteral("*Shop.example*"));
    m_second->URLs.Add(QStringLiteral("*shop.EXAMPLE*"));
    // The two addresses differ in case alone, so not even an empty group may appear.
    EXPECT_TRUE(Unmasked(*Report()).isEmpty());
    m_first->URLs.Add(QStringLiteral("*bank.example*"));
    m_second->URLs.Add(QStringLiteral("*mail.example*"));
    // The first pair is still in both entries and stays out of the list. The two new addresses
    // have no partner, so they get a row of their own with the other side blank.
    EXPECT_EQ(Unmasked(*Report()),
              (QStringList{"Associated URLs||", "  URL|*bank.example*|", "  URL||*mail.example*"}));
}

TEST_F(CompareDetails, TheMaskHidesSensitiveValuesAndTheCopyStillGivesTheClearValue)
{
    m_second->SetPass(QStringLiteral("longer secret"));
    m_second->Category = QStringLiteral("Work");
    const auto form = Report();
    // No database in front remembers a shown password.
    ASSERT_TRUE(form->Form().CheckBox1->isChecked());
    // One star stands for one character: "secret" gives 6 and "longer secret" gives 13. The
    // category is not sensitive and stays readable.
    EXPECT_EQ(Lines(*form->Form().VT), (QStringList{"Password|******|*************", "Category||Work"}));
    // The tooltip repeats the cell's text, so it has to be masked as well.
    EXPECT_EQ(form->Form().VT->topLevelItem(0)->toolTip(2), QStringLiteral("*************"));
    ASSERT_TRUE(Copy(*form, QStringLiteral("Password"), 2));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("longer secret"));
    // The caption column has nothing to copy.
    EXPECT_FALSE(Copy(*form, QStringLiteral("Password"), 0));
    EXPECT_EQ(Unmasked(*form), (QStringList{"Password|secret|longer secret", "Category||Work"}));
}

TEST_F(CompareDetails, TheSecondFactorAndAPasskeysPrivateKeyAlwaysShowStarsAndAreNeverCopied)
{
    m_first->Secret = QStringLiteral("JBSWY3DP");
    m_second->Secret = QStringLiteral("JBFHX9CSUMMI2IFV");
    TPswField* key = m_first->GetFields().Add();
    key->Name = QStringLiteral("IDS_PasskeyPrivateKey");
    key->SetValue(QStringLiteral("MIGHAgEA"));
    // This field gets no value, so its cell is expected to be empty, not starred.
    m_second->GetFields().Add()->Name = QStringLiteral("IDS_PasskeyPrivateKey");
    const auto form = Report();
    const QStringList expected{
        "2FA Secret|********|****************",
        "Custom Fields||",
        "  IDS_PasskeyPrivateKey||",
        "    Value|********|",
    };
    // The same list is expected with the mask on and off: 8 and 16 stars for the two secrets, 8
    // for the key.
    EXPECT_EQ(Lines(*form->Form().VT), expected);
    EXPECT_EQ(Unmasked(*form), expected);
    // The mask is off by now, so the refusal comes from the kind of value and not from the check
    // box.
    EXPECT_FALSE(Copy(*form, QStringLiteral("2FA Secret"), 1));
    EXPECT_FALSE(Copy(*form, QStringLiteral("Value"), 1));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
}

TEST_F(CompareDetails, TheMaskStartsOffWhenTheFrontDatabaseLastShowedThePassword)
{
    m_view.Database.LastShowEditPass = true;
    EXPECT_FALSE(Report()->Form().CheckBox1->isChecked());
    // LastShowEditPass stays true, so the mask coming back on is due to the missing front view
    // alone.
    m_views->Active = nullptr;
    EXPECT_TRUE(Report()->Form().CheckBox1->isChecked());
}

TEST_F(CompareDetails, TANsAreMatchedByNumberAndOneSidedOnesShowEveryRow)
{
    TTANItem* shared = m_first->TANs().Add();
    shared->SNumber = QStringLiteral("a1");
    shared->SetValue(QStringLiteral("111"));
    TTANItem* changed = m_second->TANs().Add();
    changed->SNumber = QStringLiteral("A1");
    changed->SetValue(QStringLiteral("111"));
    changed->CCode = QStringLiteral("ok");
    TTANItem* only = m_first->TANs().Add();
    only->SNumber = QStringLiteral("b2");
    only->SetValue(QStringLiteral("222"));
    // "a1" and "A1" are matched without regard to case, and their equal value "111" gives no row.
    // "b2" is in the first entry only, so its properties are listed even when empty. The amount is
    // formatted with the current locale, which keeps the expected text independent of the
    // machine's settings.
    EXPECT_EQ(Unmasked(*Report()),
              (QStringList{
                  "TANs||",
                  "  a1||",
                  "    Number|a1|A1",
                  "    Confirmation Code||ok",
                  "  b2||",
                  "    Number|b2|",
                  "    Value|222|",
                  "    Used on||",
                  "    Amount|" + QLocale().toCurrencyString(0.0, QLocale().currencySymbol(), 2) + "|",
                  "    Comments||",
                  "    Confirmation Code||",
              }));
}

TEST_F(CompareDetails, TheProgramInstallsTheReportBehindTheSeam)
{
    // The stand-ins come back for the tests that follow.
    test::TScopedInstall<IPasswordToolDialogs> tools{SetPasswordToolDialogs, nullptr};
    test::TScopedInstall<IPasswordGenerator> password{SetPasswordGenerator, nullptr};
    test::TScopedInstall<IKeyFileGenerator> keyFile{SetKeyFileGenerator, nullptr};
    test::TScopedInstall<IPrimaryPasswordGenerator> primary{SetPrimaryPasswordGenerator, nullptr};
    InstallPasswordToolDialogs();
    m_second->SetLogin(QStringLiteral("bert"));
    QStringList shown;
    // Has to be set up before the call below, which opens the form modally. The rows are read
    // while the form is open, then OK is clicked to end it.
    test::WhenModalOpens<TfrmCompareDetails>([&shown](TfrmCompareDetails& form) {
        shown = Unmasked(form);
        form.Form().bbnOk->click();
    });
    PasswordToolDialogs().ShowCompareDetails(nullptr, *m_first, *m_second, m_view.Icons, m_view.Icons);
    EXPECT_EQ(shown, QStringList{"User Name|anna|bert"});
    EXPECT_TRUE(m_boxes.Shown().empty());
}

} // namespace
} // namespace sv
