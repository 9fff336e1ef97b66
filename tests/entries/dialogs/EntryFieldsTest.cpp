/*
 * Tests the custom fields of an entry as the entry dialog lists them, the elements of a template,
 * and the small editor that changes one field. The list tests build an entry or template, open it
 * through Modify and work on the dialog's copy, FTempItem, which reaches the entry when the dialog
 * is accepted. The editor tests mostly skip the entry dialog: they load a field from a bare
 * collection into the editor, change its controls and save back. Where an action opens the editor
 * modally, its handler must be set beforehand, because the action does not return until the editor
 * closes. The sort direction outlives a dialog, so the tests compare it with an earlier reading
 * instead of a fixed value.
 */
#include "tests/entries/dialogs/DialogFixture.h"

#include "ui_EditCustomField.h"

#include "core/common/FormatSettings.h"
#include "core/model/PassFile.h"
#include "core/model/PswFields.h"
#include "entries/dialogs/DatePicker.h"
#include "entries/dialogs/EditCustomField.h"
#include "services/options/ProgramOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include <cmath>

namespace sv {
namespace {

using test::Column;
using test::EntryDialogTest;
using test::WhenModalOpens;

// The field editor, opened from the lists by the next action; edit changes it before OK or Cancel.
void WhenEditorOpens(std::function<void(TfrmEditCustomField&)> edit, int answer = QDialog::Accepted)
{
    // The handler is moved into the closure because it runs later, when the dialog opens, after
    // this function has returned. An empty edit accepts or cancels the editor with its defaults
    // untouched.
    WhenModalOpens<TfrmEditCustomField>([edit = std::move(edit), answer](TfrmEditCustomField& editor) {
        if (edit)
            edit(editor);
        // Accepting still runs the editor's name check, so edit has to leave a valid name. With a
        // refused name the editor would stay open and the action that opened it would not return.
        editor.done(answer);
    });
}

// Entries here belong to the fixture's database, so the dialog can be opened on them more than
// once within a test, and a link can find its target.
class EntryFields : public EntryDialogTest
{
protected:
    // The masking tests expect stars before the mask button is pressed, so the remembered show
    // state is put to a known value before a dialog opens.
    EntryFields() { m_view.Database.LastShowEditPass = false; }

    // Writes straight to the entry's own collection, past the dialog's copy, so it has to be
    // called before Modify opens the dialog.
    TPswField* AddField(TInfo2Item& entry, const QString& name, TFieldType type, const QString& value)
    {
        TPswField* field = entry.OwnFields().Add();
        field->Name = name;
        field->Type_ = type;
        field->SetValue(value);
        return field;
    }

    // The item goes into the database's template collection and is flagged as a template as well;
    // the tests then find its fields in lvElements instead of lvFields.
    TInfo2Item* AddTemplate()
    {
        TInfo2Item* entryTemplate = m_view.Database.InfoTemplates().AddNewItem(icCustom);
        entryTemplate->IsTemplate = true;
        entryTemplate->ID = QStringLiteral("Shop login");
        return entryTemplate;
    }
};

// The first new field takes the plain name and later ones count from 2, so three accepted editors
// give "New field", "New field (2)" and "New field (3)".
TEST_F(EntryFields, NewFieldsAreNumberedPasswordsAndACancelledOneLeavesNothing)
{
    TInfo2Item* entry = AddEntry(icPassword);
    Modify(*entry, [](TfrmNewModPasswd& form) {
        auto* list = Find<QTreeWidget>(form, "lvFields");
        for (int i = 0; i < 3; ++i) {
            WhenEditorOpens(nullptr);
            form.acAddFieldExecute();
        }
        // The fourth editor is cancelled: neither the list nor the copy's collection may keep a
        // row for it, so both still hold three.
        WhenEditorOpens(nullptr, QDialog::Rejected);
        form.acAddFieldExecute();
        EXPECT_EQ(Column(*list, 0), (QStringList{"New field", "New field (2)", "New field (3)"}));
        EXPECT_EQ(Column(*list, 1), (QStringList{"Password", "Password", "Password"}));
        EXPECT_EQ(form.FTempItem->GetFields().Count(), 3);
        form.done(QDialog::Accepted);
    });
    ASSERT_EQ(entry->OwnFields().Count(), 3);
    EXPECT_EQ(entry->OwnFields()[2]->Type_, ftPassword);
}

// The stars say nothing about the length of the secret: "1234" and "k" both appear as eight stars.
// Password and protected fields are masked, the text field is not.
TEST_F(EntryFields, MaskedSecretsShowStarsAndTheMaskButtonShowsThem)
{
    TInfo2Item* entry = AddEntry(icPassword);
    AddField(*entry, QStringLiteral("PIN"), ftPassword, QStringLiteral("1234"));
    AddField(*entry, QStringLiteral("Note"), ftText, QStringLiteral("plain"));
    AddField(*entry, QStringLiteral("Key"), ftProtected, QStringLiteral("k"));
    Modify(*entry, [](TfrmNewModPasswd& form) {
        auto* list = Find<QTreeWidget>(form, "lvFields");
        EXPECT_EQ(Column(*list, 2), (QStringList{"********", "plain", "********"}));
        Find<QToolButton>(form, "btnMaskField")->click();
        EXPECT_EQ(Column(*list, 2), (QStringList{"1234", "plain", "k"}));
    });
}

TEST_F(EntryFields, SortingKeepsEveryNameWithItsValueWhenTheRowsAreStoredAgain)
{
    TInfo2Item* entry = AddEntry(icPassword);
    AddField(*entry, QStringLiteral("a"), ftText, QStringLiteral("3"));
    AddField(*entry, QStringLiteral("b"), ftText, QStringLiteral("1"));
    AddField(*entry, QStringLiteral("c"), ftText, QStringLiteral("2"));
    Modify(*entry, [](TfrmNewModPasswd& form) {
        auto* list = Find<QTreeWidget>(form, "lvFields");
        // The direction is 1 or -1 and shared by all dialogs, so an earlier test may have left
        // either. It is read first and the expected order chosen from it.
        const int before = TfrmNewModPasswd::FieldSortDirection();
        form.SortFieldRows(2);
        EXPECT_EQ(TfrmNewModPasswd::FieldSortDirection(), -before);
        const QStringList names = Column(*list, 0);
        // Sorting flips the direction before it is used. With 1 before, the values 3, 1, 2 of a,
        // b, c go descending as 3, 2, 1, giving a, c, b; with -1 before they go ascending, giving
        // b, c, a.
        EXPECT_EQ(names, before == 1 ? (QStringList{"a", "c", "b"}) : (QStringList{"b", "c", "a"}));
        // The rows are stored while they stand in sorted order. Pairing them with the fields by
        // position would hand a value to the wrong name, which the checks on the entry below would
        // catch.
        form.StoreFieldRows();
        form.done(QDialog::Accepted);
    });
    // The collection keeps its order and each name its value.
    ASSERT_EQ(entry->OwnFields().Count(), 3);
    EXPECT_EQ(entry->OwnFields()[0]->Name, QStringLiteral("a"));
    EXPECT_EQ(entry->OwnFields()[0]->GetValue(), QStringLiteral("3"));
    EXPECT_EQ(entry->OwnFields()[1]->GetValue(), QStringLiteral("1"));
    EXPECT_EQ(entry->OwnFields()[2]->GetValue(), QStringLiteral("2"));
}

// The first dialog leaves its direction in first; one sort in a second dialog must give the
// opposite sign. A direction kept per dialog would start afresh and come out equal to first.
TEST_F(EntryFields, TheDirectionIsKeptFromOneDialogToTheNext)
{
    TInfo2Item* entry = AddEntry(icPassword);
    int first = 0;
    Modify(*entry, [&](TfrmNewModPasswd& form) {
        form.SortFieldRows(0);
        first = TfrmNewModPasswd::FieldSortDirection();
    });
    Modify(*entry, [&](TfrmNewModPasswd& form) {
        form.SortFieldRows(0);
        EXPECT_EQ(TfrmNewModPasswd::FieldSortDirection(), -first);
    });
}

TEST_F(EntryFields, MovesDeletesAndTheCheckBoxChangeTheCopyOnly)
{
    TInfo2Item* entry = AddEntry(icPassword);
    AddField(*entry, QStringLiteral("a"), ftText, QStringLiteral("1"));
    AddField(*entry, QStringLiteral("b"), ftText, QStringLiteral("2"));
    Modify(*entry, [this](TfrmNewModPasswd& form) {
        auto* list = Find<QTreeWidget>(form, "lvFields");
        list->setCurrentItem(list->topLevelItem(1));
        form.Action("acFieldUp")->trigger();
        EXPECT_EQ(Column(*list, 0), (QStringList{"b", "a"}));
        EXPECT_EQ(list->currentItem()->text(0), QStringLiteral("b")) << "the moved row stays selected";
        // After the move, row 1 is "a". The copy's field at index 1 must be the one that turns
        // invisible, which shows that the rows and the collection were reordered together.
        list->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
        EXPECT_FALSE(form.FTempItem->GetFields()[1]->Visible);
        // The answer is set before the action because the question is asked during trigger.
        // Refused, it leaves both rows; accepted below, it removes "b", which is still the current
        // row.
        m_boxes.Answer(false);
        form.Action("acDeleteField")->trigger();
        EXPECT_EQ(list->topLevelItemCount(), 2);
        m_boxes.Answer(true);
        form.Action("acDeleteField")->trigger();
        EXPECT_EQ(Column(*list, 0), QStringList{"a"});
        EXPECT_EQ(m_boxes.Texts().last(), QStringLiteral("This will delete the selected custom field (b). Continue?"));
    });
    // Cancelled: the entry keeps both fields, visible.
    ASSERT_EQ(entry->OwnFields().Count(), 2);
    // The entry's own order was not touched, so index 0 is still "a", the very field whose box was
    // unticked in the copy.
    EXPECT_TRUE(entry->OwnFields()[0]->Visible);
}

TEST_F(EntryFields, InReadOnlyModeAndForLinksTheCheckBoxSnapsBack)
{
    TInfo2Item* target = AddEntry(icPassword, QStringLiteral("Target"));
    AddField(*target, QStringLiteral("a"), ftText, QStringLiteral("1"));
    TInfo2Item* link = AddEntry(icPassword);
    link->IsLink = true;
    // A link refers to its target by fingerprint. It has no fields of its own, so the single row
    // expected in its dialog is the target's, and a change there would reach another entry.
    link->LinkedItem = target->FingerPrint;
    TInfo2Item* plain = AddEntry(icPassword);
    AddField(*plain, QStringLiteral("a"), ftText, QStringLiteral("1"));
    const auto untick = [](TfrmNewModPasswd& form) {
        auto* list = Find<QTreeWidget>(form, "lvFields");
        ASSERT_EQ(list->topLevelItemCount(), 1);
        // The box is unticked from code, and the dialog puts the tick back before setCheckState
        // returns, so the next line can check it without running the event loop.
        list->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        EXPECT_EQ(list->topLevelItem(0)->checkState(0), Qt::Checked);
        // Adding does nothing either.
        form.acAddFieldExecute();
        EXPECT_EQ(list->topLevelItemCount(), 1);
    };
    Modify(
        *plain,
        [&](TfrmNewModPasswd& form) {
            auto* list = Find<QTreeWidget>(form, "lvFields");
            list->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
            EXPECT_EQ(list->topLevelItem(0)->checkState(0), Qt::Checked);
        },
        true);
    Modify(*link, untick);
    EXPECT_TRUE(target->OwnFields()[0]->Visible);
}

// The first of two rows is current, so there is nowhere to move up and one place to move down.
// UpdateActions is called directly so that the states are fresh when they are read.
TEST_F(EntryFields, TheActionStatesFollowTheFilledList)
{
    TInfo2Item* entry = AddEntry(icPassword);
    AddField(*entry, QStringLiteral("a"), ftText, QStringLiteral("1"));
    AddField(*entry, QStringLiteral("b"), ftText, QStringLiteral("2"));
    for (const bool readOnly : {false, true}) {
        Modify(
            *entry,
            [readOnly](TfrmNewModPasswd& form) {
                auto* list = Find<QTreeWidget>(form, "lvFields");
                list->setCurrentItem(list->topLevelItem(0));
                form.UpdateActions();
                EXPECT_EQ(form.Action("acAddField")->isEnabled(), !readOnly);
                EXPECT_EQ(form.Action("acEDitField")->isEnabled(), !readOnly);
                EXPECT_FALSE(form.Action("acFieldUp")->isEnabled());
                // Moving stays possible in read-only mode.
                EXPECT_TRUE(form.Action("acFieldDown")->isEnabled());
            },
            readOnly);
    }
}

// ---- Template elements

TEST_F(EntryFields, ElementsGetTheirKindsDefaultsAndNumberedNames)
{
    TInfo2Item* entryTemplate = AddTemplate();
    Modify(*entryTemplate, [](TfrmNewModPasswd& form) {
        auto* list = Find<QTreeWidget>(form, "lvElements");
        // The two custom elements show the numbering of names: "Field", then "Field (2)". The
        // other kinds are checked by index below, importance at 2 and password at 3, so the order
        // of this list matters.
        for (int kind : {int(fkCustom), int(fkCustom), int(fkImportance), int(fkPass)}) {
            WhenEditorOpens(nullptr);
            form.AddTemplateElement(kind);
        }
        EXPECT_EQ(Column(*list, 0).mid(0, 2), (QStringList{"Field", "Field (2)"}));
        TPswFields& fields = form.FTempItem->GetFields();
        ASSERT_EQ(fields.Count(), 4);
        EXPECT_EQ(fields[2]->GetValue(), QStringLiteral("1"));
        // A password element without a default shows an empty cell while masked.
        EXPECT_EQ(fields[3]->Type_, ftPassword);
        // Stars in this cell would suggest a stored default where there is none.
        EXPECT_EQ(list->topLevelItem(3)->text(3), QString());
        EXPECT_TRUE(form.IsElementKindUsed(fkPass));
        EXPECT_FALSE(form.IsElementKindUsed(fkUser));
        // The Add menu's items add elements.
        QMenu menu;
        form.popAddPopup(menu);
        WhenEditorOpens(nullptr);
        // The kind's value serves as the index into the menu, so the menu's items must stand in
        // the order of TFieldKind, with nothing put in between before fkUser.
        menu.actions()[fkUser]->trigger();
        EXPECT_EQ(fields.Count(), 5);
        EXPECT_EQ(fields[4]->Kind(), fkUser);
    });
}

// The selection has a gap on purpose. Once "a" is gone, "c" slides from 2 to 1 and "d" from 3 to
// 2, so deleting from the top by the old indexes would miss "c". Only "b" may remain, in the list
// and in the copy alike.
TEST_F(EntryFields, DeletingElementsTakesEverySelectedRow)
{
    TInfo2Item* entryTemplate = AddTemplate();
    for (const char* name : {"a", "b", "c", "d"})
        AddField(*entryTemplate, QString::fromLatin1(name), ftText, QString());
    Modify(*entryTemplate, [this](TfrmNewModPasswd& form) {
        auto* list = Find<QTreeWidget>(form, "lvElements");
        list->topLevelItem(0)->setSelected(true);
        list->topLevelItem(2)->setSelected(true);
        list->topLevelItem(3)->setSelected(true);
        m_boxes.Answer(true);
        form.acDeleteElementExecute();
        EXPECT_EQ(Column(*list, 0), QStringList{"b"});
        ASSERT_EQ(form.FTempItem->GetFields().Count(), 1);
        EXPECT_EQ(form.FTempItem->GetFields()[0]->Name, QStringLiteral("b"));
    });
}

// ---- The field editor

class FieldEditor : public EntryDialogTest
{
protected:
    // "Other" is the sibling that the duplicate check must find.
    FieldEditor() { m_fields.Add()->Name = QStringLiteral("Other"); }

    // The field is added to m_fields, next to "Other". The editor receives just this field, so its
    // siblings can be reached only through it.
    TPswField& Field(const QString& name, TFieldType type, const QString& value)
    {
        TPswField* field = m_fields.Add();
        field->Name = name;
        field->Type_ = type;
        field->SetValue(value);
        return *field;
    }

    TPswFields m_fields;
};

struct TNameCase
{
    // Becomes the test's name in GoogleTest, so it must be unique and made of letters, digits or
    // underscores.
    const char* Name;
    const char* Typed;
    TFieldKind Kind;
    const char* Refusal; // empty: accepted
};

class FieldNames : public FieldEditor, public ::testing::WithParamInterface<TNameCase>
{};

TEST_P(FieldNames, AreTrimmedAndRefusedInOrder)
{
    const TNameCase& c = GetParam();
    TPswField& field = Field(QStringLiteral("Mine"), ftText, QString());
    if (c.Kind != fkCustom)
        field.SetKind(c.Kind);
    TfrmEditCustomField form(nullptr, nullptr);
    form.LoadField(field);
    form.Form().edtName->setEditText(QString::fromUtf8(c.Typed));
    const bool valid = form.ValidateName();
    // An empty refusal has the terminating zero as its first character, so this expects acceptance
    // exactly when no message is given.
    EXPECT_EQ(valid, *c.Refusal == 0);
    if (!valid) {
        // The whole list of messages is compared, so a name may raise one refusal and no second
        // one.
        EXPECT_EQ(m_boxes.Texts(), QStringList{QString::fromUtf8(c.Refusal)});
    } else {
        form.SaveField(field);
        EXPECT_EQ(field.Name, QString::fromUtf8(c.Typed).trimmed());
    }
}

// Names are trimmed and compared without regard to case: " other" collides with "Other", and the
// message quotes the trimmed input. "mine" is accepted for the field "Mine", since a field does
// not collide with itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldNames,
    ::testing::Values(TNameCase{"Trimmed", "  PIN  ", fkCustom, ""},
                      TNameCase{"Equals", "a=b", fkCustom, "The \"=\" sign is not allowed for field names!"},
                      TNameCase{"OtherInOtherCase", " other", fkCustom, "Field \"other\" already exists."},
                      TNameCase{"OwnName", "mine", fkCustom, ""},
                      TNameCase{"Reserved", "User", fkCustom,
                                "\"User\" is a reserved word and cannot be used as a custom field name."},
                      TNameCase{"ReservedTotp", "totp ", fkCustom,
                                "\"totp\" is a reserved word and cannot be used as a custom field name."},
                      // The equals sign is tested first.
                      TNameCase{"EqualsBeforeDuplicate", "Other=", fkCustom,
                                "The \"=\" sign is not allowed for field names!"}),
    [](const ::testing::TestParamInfo<TNameCase>& info) { return std::string(info.param.Name); });

TEST_F(FieldEditor, ARefusedNameKeepsTheDialogOpenAndAnEmptyOneDisablesOK)
{
    TPswField& field = Field(QStringLiteral("Mine"), ftText, QString());
    TfrmEditCustomField form(nullptr, nullptr);
    form.LoadField(field);
    // The form has to be shown first; otherwise isVisible would be false whatever done decides.
    form.show();
    form.Form().edtName->setEditText(QStringLiteral("tab"));
    form.done(QDialog::Accepted);
    EXPECT_TRUE(form.isVisible());
    // Blanks alone count as no name. The button follows the text as it changes, with no attempt to
    // accept needed.
    form.Form().edtName->setEditText(QStringLiteral("   "));
    EXPECT_FALSE(form.Form().btnOK->isEnabled());
}

TEST_F(FieldEditor, ATypeChangeShowsTheStoredValueInTheTypesControl)
{
    TPswField& field = Field(QStringLiteral("When"), ftText, QStringLiteral("abc"));
    TfrmEditCustomField form(nullptr, nullptr);
    form.LoadField(field);
    EXPECT_EQ(form.FControl(), form.Form().edtValue);
    form.Form().edtValue->setText(QStringLiteral("typed"));
    // The field type's value is used as the row of the combo box, so its rows must stand in the
    // order of TFieldType.
    form.Form().cbFieldType->setCurrentIndex(ftDate);
    EXPECT_EQ(form.FControl(), form.Form().dtValue);
    const QDate today = DayNumberToDate(test::kFixedNow);
    // The stored "abc" is no date, so the picker falls back to today, taken from the tests' fixed
    // clock.
    EXPECT_EQ(form.Form().dtValue->date(), today);
    form.SaveField(field);
    EXPECT_EQ(field.Type_, ftDate);
    // A date is stored as a whole day number in text; floor drops the time of day from the fixed
    // clock.
    EXPECT_EQ(field.GetValue(), QString::number(qint64(std::floor(test::kFixedNow))));
    // Back to text: the stored value, not what was typed before.
    form.Form().cbFieldType->setCurrentIndex(ftText);
    // SaveField replaced "abc" with the day number, so that number is what the text box shows now.
    EXPECT_EQ(form.Form().edtValue->text(), field.GetValue());
}

struct TValueCase
{
    const char* Name;
    TFieldType Type;
    const char* Stored;
    // May be empty; the case then checks that loading and saving alone turn Stored into Saved.
    std::function<void(Ui::TfrmEditCustomField&)> Edit;
    const char* Saved;
};

class FieldValues : public FieldEditor, public ::testing::WithParamInterface<TValueCase>
{};

TEST_P(FieldValues, AreReadAndStoredInTheirTypesText)
{
    const TValueCase& c = GetParam();
    TPswField& field = Field(QStringLiteral("Value"), c.Type, QString::fromUtf8(c.Stored));
    TfrmEditCustomField form(nullptr, nullptr);
    form.LoadField(field);
    if (c.Edit)
        c.Edit(form.Form());
    form.SaveField(field);
    EXPECT_EQ(field.GetValue(), QString::fromUtf8(c.Saved));
}

// Text that cannot be read falls back to zero or off: "12a" gives 0, not 12, and "yes" is off,
// while "TRUE" is on in any case. Decimals are written with a comma. The value -4000000000 lies
// below the 32-bit minimum of -2147483648, so it would be damaged by a plain int on the way.
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldValues,
    ::testing::Values(TValueCase{"BooleanOn", ftBoolean, "0", [](auto& f) { f.tsValue->setChecked(true); }, "1"},
                      TValueCase{"BooleanWordTrue", ftBoolean, "TRUE", nullptr, "1"},
                      TValueCase{"BooleanWordFalse", ftBoolean, "false", nullptr, "0"},
                      TValueCase{"BooleanOtherIsOff", ftBoolean, "yes", nullptr, "0"},
                      TValueCase{"DecimalWithComma", ftDecimal, "", [](auto& f) { f.nbValue->setValue(3.5); }, "3,5"},
                      TValueCase{"DecimalReadWithComma", ftDecimal, "2,25", nullptr, "2,25"},
                      TValueCase{"DecimalNoNumber", ftDecimal, "x", nullptr, "0"},
                      TValueCase{"NumberNoNumber", ftNumber, "12a", nullptr, "0"},
                      TValueCase{"NumberLarge", ftNumber, "-4000000000", nullptr, "-4000000000"},
                      TValueCase{"DateDayNumber", ftDate, "45000", nullptr, "45000"},
                      TValueCase{"MemoKeepsLines", ftMemo, "a\nb", nullptr, "a\nb"}),
    [](const ::testing::TestParamInfo<TValueCase>& info) { return std::string(info.param.Name); });

// An importance field accepts values up to 2 and has its name and type locked; the input panel is
// hidden for it but offered for a user field. The checks use isHidden because the forms are never
// shown, and isVisible would be false for every child.
TEST_F(FieldEditor, TheKindDecidesWhatMayChange)
{
    TPswField& importance = Field(QString(), ftText, QStringLiteral("1"));
    importance.SetKind(fkImportance);
    TfrmEditCustomField form(nullptr, nullptr);
    form.LoadField(importance);
    EXPECT_EQ(form.Form().nbValue->maximum(), 2);
    EXPECT_FALSE(form.Form().edtName->isEnabled());
    EXPECT_FALSE(form.Form().cbFieldType->isEnabled());
    EXPECT_TRUE(form.Form().pnlInput->isHidden());

    TPswField& user = Field(QString(), ftText, QString());
    user.SetKind(fkUser);
    TfrmEditCustomField userForm(nullptr, nullptr);
    userForm.LoadField(user);
    EXPECT_FALSE(userForm.Form().pnlInput->isHidden());
}

TEST_F(FieldEditor, SuggestionsHoldTheDatabasesFieldNamesAndTheStandardLabels)
{
    // Without a database the standard labels remain, 30 of them.
    EXPECT_EQ(CustomFieldNameSuggestions(nullptr).size(), 30);
    TPassFile database;
    TInfo2Item* folder = database.Passwords().AddNewItem(icPassword);
    // The entry is placed inside a folder, so its names are found only if the search goes down
    // into groups.
    folder->IsGroup = true;
    TInfo2Item* entry = folder->SubItems().AddNewItem(icPassword);
    entry->OwnFields().Add()->Name = QStringLiteral("PIN");
    entry->OwnFields().Add()->Name = QStringLiteral("pin");
    entry->OwnFields().Add()->Name = QStringLiteral("city");
    TInfo2Item* card = database.Passwords().AddNewItem(icCreditCard);
    card->OwnFields().Add()->Name = QStringLiteral("Not offered");
    const QStringList names = CustomFieldNameSuggestions(&database);
    // Of "PIN", "pin" and "city" just one adds to the 30, because names differing only in case
    // count once. The credit card's field name is left out.
    EXPECT_EQ(names.size(), 31);
    EXPECT_TRUE(names.contains(QStringLiteral("PIN")));
    EXPECT_FALSE(names.contains(QStringLiteral("Not offered")));
    EXPECT_EQ(names.filter(QStringLiteral("city"), Qt::CaseInsensitive).size(), 1);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    }));
}

TEST_F(FieldEditor, CancelLeavesTheFieldAsItWas)
{
    TPswField& field = Field(QStringLiteral("PIN"), ftText, QStringLiteral("1"));
    WhenEditorOpens([](TfrmEditCustomField& editor) { editor.Form().edtValue->setText(QStringLiteral("2")); },
                    QDialog::Rejected);
    // The result tells whether the editor was accepted, and the field is written only then: "1"
    // survives the cancelled edit, and the second, accepted one stores "2".
    EXPECT_FALSE(EditCustomField(nullptr, field, nullptr));
    EXPECT_EQ(field.GetValue(), QStringLiteral("1"));
    WhenEditorOpens([](TfrmEditCustomField& editor) { editor.Form().edtValue->setText(QStringLiteral("2")); });
    EXPECT_TRUE(EditCustomField(nullptr, field, nullptr));
    EXPECT_EQ(field.GetValue(), QStringLiteral("2"));
}

} // namespace
} // namespace sv
