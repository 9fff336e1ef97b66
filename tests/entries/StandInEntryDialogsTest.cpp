#include "entries/StandInEntryDialogs.h"

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PswFields.h"
#include "tests/support/TestApplication.h"

#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace sv {
namespace {

class StandInDialog : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Qt reads this variable while the application object is built, so it must be set first;
        // offscreen needs no display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        test::EnsureWidgetsApplication();
    }

    TInfo2Item* Entry(TInfoClass infoClass)
    {
        TInfo2Item* item = m_items.AddNewItem(infoClass);
        item->ID = QStringLiteral("Mail");
        return item;
    }

    // ASSERT_NE needs a void function and leaves just this helper: with a wrong name the calling
    // test fails but runs on.
    static void Type(const TEntryStandInDialog& dialog, const char* name, const QString& text)
    {
        auto* edit = dialog.findChild<QLineEdit*>(QString::fromLatin1(name));
        ASSERT_NE(edit, nullptr) << name;
        edit->setText(text);
    }

    TInfo2Items m_items;
};

TEST_F(StandInDialog, OkWritesTheEditedCopyBackAndCancelLeavesTheEntryAlone)
{
    TInfo2Item* entry = Entry(icPassword);
    entry->SetPass(QStringLiteral("old"));
    // Cancel comes first, so that the title check in the second round also shows that the rejected
    // round wrote nothing.
    for (const bool confirm : {false, true}) {
        TEntryStandInDialog dialog(nullptr, *entry, false);
        Type(dialog, "edtTitle", QStringLiteral("Shop"));
        Type(dialog, "edtUserName", QStringLiteral("ann"));
        Type(dialog, "edtPassword", QStringLiteral("new"));
        Type(dialog, "edtURL", QStringLiteral("https://shop.example"));
        Type(dialog, "edtCategory", QStringLiteral("Web"));
        dialog.findChild<QPlainTextEdit*>(QStringLiteral("memComments"))->setPlainText(QStringLiteral("note"));
        EXPECT_EQ(entry->ID, QStringLiteral("Mail"));
        confirm ? dialog.accept() : dialog.reject();
    }
    EXPECT_EQ(entry->ID, QStringLiteral("Shop"));
    EXPECT_EQ(entry->GetLogin(), QStringLiteral("ann"));
    EXPECT_EQ(entry->GetPass(), QStringLiteral("new"));
    EXPECT_EQ(entry->GetURL(), QStringLiteral("https://shop.example"));
    EXPECT_EQ(entry->Category, QStringLiteral("Web"));
    EXPECT_EQ(entry->GetComment(), QStringLiteral("note"));
}

TEST_F(StandInDialog, TheTypesFieldsAreOfferedAndSecretsAreMaskedWithAShowButton)
{
    TInfo2Item* card = Entry(icCreditCard);
    TEntryStandInDialog dialog(nullptr, *card, false);
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("edtPassword")), nullptr);
    const TPswFields& fields = card->GetFields();
    // The edits are numbered like the fields, from 0: edtField4 belongs to fields[4], hence at
    // least five.
    ASSERT_GE(fields.Count(), 5);
    auto* holder = dialog.findChild<QLineEdit*>(QStringLiteral("edtField1"));
    auto* code = dialog.findChild<QLineEdit*>(QStringLiteral("edtField4")); // the card's protected code
    ASSERT_NE(holder, nullptr);
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(holder->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(code->echoMode(), QLineEdit::Password);
    auto* show = code->findChild<QAction*>(QStringLiteral("edtField4Show"));
    ASSERT_NE(show, nullptr);
    show->toggle();
    EXPECT_EQ(code->echoMode(), QLineEdit::Normal);

    code->setText(QStringLiteral("123"));
    dialog.accept();
    EXPECT_EQ(fields[4]->GetValue(), QStringLiteral("123"));
}

TEST_F(StandInDialog, AFolderHasTitleCategoryAndCommentsAndAReadOnlyEntryCannotBeChanged)
{
    TInfo2Item* folder = Entry(icPassword);
    // A folder keeps the class it was created with; this flag alone takes the password and address
    // edits away.
    folder->IsGroup = true;
    {
        TEntryStandInDialog dialog(nullptr, *folder, false);
        EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("edtPassword")), nullptr);
        EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("edtURL")), nullptr);
        Type(dialog, "edtCategory", QStringLiteral("Home"));
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    EXPECT_EQ(folder->Category, QStringLiteral("Home"));

    TInfo2Item* entry = Entry(icPassword);
    TEntryStandInDialog dialog(nullptr, *entry, true);
    EXPECT_TRUE(dialog.findChild<QLineEdit*>(QStringLiteral("edtTitle"))->isReadOnly());
    // A read-only dialog ends as Rejected even when accept() is called, so a caller testing the
    // result sees no change.
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(entry->ID, QStringLiteral("Mail"));
}

} // namespace
} // namespace sv
