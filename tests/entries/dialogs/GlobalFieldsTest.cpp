/*
 * Drives the dialog for a database's global custom fields through its actions and checks the field
 * list after OK or Cancel. Tests start with two fields, Licence at index 0 and Server at index 1,
 * and address rows by position. Run registers the callback first and then opens the dialog. The
 * dialog's edits must reach the database only on OK, so the tests read Fields and Names after Run
 * has returned.
 */
#include "tests/entries/dialogs/DialogFixture.h"

#include "ui_GlobalFields.h"

#include "core/model/PswFields.h"
#include "entries/dialogs/EditCustomField.h"
#include "entries/dialogs/GlobalFields.h"

#include <QToolBar>

namespace sv::test {
namespace {

class GlobalFields : public EntryDialogTest
{
protected:
    GlobalFields()
    {
        AddField(QStringLiteral("Licence"), QStringLiteral("ABC-123"));
        AddField(QStringLiteral("Server"), QStringLiteral("db.example"));
    }

    // Goes through SetValue because the stored form of a value differs from its plain text, as the
    // test for masked values relies on.
    void AddField(const QString& name, const QString& value)
    {
        TPswField* field = Fields().Add();
        field->Name = name;
        field->SetValue(value);
    }
    TPswFields& Fields() { return m_view.Database.GlobalFields(); }
    QStringList Names() const
    {
        QStringList names;
        for (const TPswField& field : m_view.Database.GlobalFields())
            names << field.Name;
        return names;
    }

    bool Run(std::function<void(TfrmGlobalFields&)> act, int answer = QDialog::Accepted)
    {
        AnswerNextDialog<TfrmGlobalFields>(std::move(act), answer);
        return ShowGlobalFieldsDialog(nullptr, m_view);
    }
    // Adds a field in the open dialog; the field editor closes with answer.
    static void Add(TfrmGlobalFields& form, int answer)
    {
        // The editor is modal and opens inside trigger, so its answer has to be registered
        // beforehand.
        WhenModalOpens<TfrmEditCustomField>([answer](TfrmEditCustomField& editor) { editor.done(answer); });
        form.Form().acAdd->trigger();
    }
    static void Select(TfrmGlobalFields& form, int row)
    {
        form.Form().lvFields->setCurrentItem(form.Form().lvFields->topLevelItem(row));
    }
};

TEST_F(GlobalFields, NewFieldsGetUniqueNamesAndACancelledOneLeavesNoTrace)
{
    // Counted inside the callback, since the form is not available after Run.
    int rows = 0;
    ASSERT_TRUE(Run([&](TfrmGlobalFields& form) {
        Add(form, QDialog::Accepted);
        Add(form, QDialog::Rejected);
        Add(form, QDialog::Accepted);
        rows = form.Form().lvFields->topLevelItemCount();
    }));
    EXPECT_EQ(rows, 4);
    // The cancelled field must not use up a name: the third attempt becomes "New field (2)", not
    // "(3)".
    EXPECT_EQ(Names(), (QStringList{"Licence", "Server", "New field", "New field (2)"}));
    const TPswField& added = *Fields()[2];
    EXPECT_TRUE(added.Visible);
    EXPECT_EQ(added.Type_, ftText);
    EXPECT_EQ(added.Kind(), fkCustom);
}

TEST_F(GlobalFields, CancelDiscardsAddedDeletedAndHiddenFields)
{
    // Answers the question that deleting asks; the editor and the dialog get their answers
    // separately.
    m_boxes.Answer(true);
    EXPECT_FALSE(Run(
        [](TfrmGlobalFields& form) {
            Add(form, QDialog::Accepted);
            Select(form, 0);
            form.Form().acDelete->trigger();
            // Licence was just deleted, so row 0 is Server by now. Both starting fields are thus
            // touched before the cancel.
            form.Form().lvFields->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        },
        QDialog::Rejected));
    EXPECT_EQ(Names(), (QStringList{"Licence", "Server"}));
    EXPECT_TRUE(Fields()[0]->Visible);
    EXPECT_TRUE(Fields()[1]->Visible);
}

TEST_F(GlobalFields, AnUncheckedRowHidesItsFieldAfterOk)
{
    ASSERT_TRUE(
        Run([](TfrmGlobalFields& form) { form.Form().lvFields->topLevelItem(1)->setCheckState(0, Qt::Unchecked); }));
    EXPECT_TRUE(Fields()[0]->Visible);
    EXPECT_FALSE(Fields()[1]->Visible);
}

TEST_F(GlobalFields, DeleteAsksFirstAndNoKeepsTheField)
{
    // The answers are used in order: the first delete is refused, the second goes through. The
    // same question appearing twice shows that the refusal kept the field.
    m_boxes.Answer(false);
    m_boxes.Answer(true);
    ASSERT_TRUE(Run([](TfrmGlobalFields& form) {
        Select(form, 0);
        form.Form().acDelete->trigger();
        Select(form, 0);
        form.Form().acDelete->trigger();
    }));
    EXPECT_EQ(m_boxes.Texts(), (QStringList{"This will delete the selected custom field (Licence). Continue?",
                                            "This will delete the selected custom field (Licence). Continue?"}));
    EXPECT_EQ(Names(), QStringList{QStringLiteral("Server")});
}

TEST_F(GlobalFields, MaskedValuesShowAsManyStarsAsTheStoredFormAndHideTogglesThem)
{
    // If both lengths were equal, the star count below could not tell the stored form from the
    // plain text.
    ASSERT_NE(Fields()[0]->Value.size(), QStringLiteral("ABC-123").size());
    QString masked;
    QString shown;
    QString maskedAgain;
    ASSERT_TRUE(Run([&](TfrmGlobalFields& form) {
        masked = form.Form().lvFields->topLevelItem(0)->text(1);
        form.Form().acHide->trigger();
        shown = form.Form().lvFields->topLevelItem(0)->text(1);
        form.Form().acHide->trigger();
        maskedAgain = form.Form().lvFields->topLevelItem(0)->text(1);
    }));
    EXPECT_EQ(masked, QString(Fields()[0]->Value.size(), QLatin1Char('*')));
    EXPECT_EQ(shown, QStringLiteral("ABC-123"));
    EXPECT_EQ(maskedAgain, masked);
    // Two toggles end where they began, so the remembered state must be off again.
    EXPECT_FALSE(m_view.Database.LastShowEditPass);
}

TEST_F(GlobalFields, TheRememberedShowPasswordsStateShowsThePlainValues)
{
    m_view.Database.LastShowEditPass = true;
    QString shown;
    ASSERT_TRUE(Run([&](TfrmGlobalFields& form) { shown = form.Form().lvFields->topLevelItem(1)->text(1); }));
    EXPECT_EQ(shown, QStringLiteral("db.example"));
}

TEST_F(GlobalFields, UpAndDownMoveWithinTheListAndAreDisabledAtItsEnds)
{
    AddField(QStringLiteral("Third"), QString());
    bool upAtFirst = true;
    bool downAtFirst = false;
    bool downAtLast = true;
    bool upAtLast = false;
    ASSERT_TRUE(Run([&](TfrmGlobalFields& form) {
        Select(form, 0);
        upAtFirst = form.Form().acUp->isEnabled();
        downAtFirst = form.Form().acDown->isEnabled();
        // Calls the handler directly because triggering a disabled action does nothing. The
        // handler itself must leave the first row where it is, just as acDownExecute must for the
        // last.
        form.acUpExecute();
        Select(form, 2);
        downAtLast = form.Form().acDown->isEnabled();
        upAtLast = form.Form().acUp->isEnabled();
        form.acDownExecute();
        form.acUpExecute();
    }));
    EXPECT_FALSE(upAtFirst);
    EXPECT_TRUE(downAtFirst);
    EXPECT_FALSE(downAtLast);
    EXPECT_TRUE(upAtLast);
    // Only the final move has an effect: Third goes from index 2 to 1 and pushes Server down.
    EXPECT_EQ(Names(), (QStringList{"Licence", "Third", "Server"}));
}

TEST_F(GlobalFields, OkWritesTheWholeCopyBack)
{
    ASSERT_TRUE(Run([](TfrmGlobalFields& form) {
        Select(form, 1);
        form.acUpExecute();
    }));
    EXPECT_EQ(Names(), (QStringList{"Server", "Licence"}));
    // The value has to travel with its name, so Licence is still "ABC-123" at its new index 1.
    EXPECT_EQ(Fields()[1]->GetValue(), QStringLiteral("ABC-123"));
}

} // namespace
} // namespace sv::test
