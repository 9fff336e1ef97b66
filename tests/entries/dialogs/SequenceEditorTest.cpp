/*
 * Drives the editor for a single auto-complete sequence, the list of sequences around it, and the
 * Compose button of the entry dialog that leads to the editor. A sequence is a string of steps in
 * angle brackets, which the editor splits into numbered rows with descriptions and joins again on
 * OK. Modal dialogs are handled by a callback registered before the call that opens them, and the
 * callback has to close the dialog for the test to go on. The list tests also change the program's
 * default sequence and the installed dialogs, both shared with other tests, and put them back.
 */
#include "tests/entries/dialogs/DialogFixture.h"

#include "ui_AddTemplate.h"
#include "ui_CreateTemplate.h"
#include "ui_NewModPasswd.h"

#include "core/model/PswFields.h"
#include "entries/EntryDialogs.h"
#include "entries/dialogs/EntryDialogRoutines.h"
#include "entries/dialogs/SequenceEditor.h"
#include "services/options/ProgramOptions.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

namespace sv {
namespace {

using test::EntryDialogTest;
using test::TRecordingMessageBoxes;
using test::WhenModalOpens;

// Expected descriptions for the third column, shared by the tests that compare whole rows.
const QString kUserHint = QStringLiteral("Inserts user name into the target edit box.");
const QString kTabHint = QStringLiteral("Jumps to the next input element.");
const QString kPassHint = QStringLiteral("Inserts password into the target edit box.");
const QString kEnterHint = QStringLiteral("Emulates click on the key \"Enter\".");

// The rows as "#|step|description".
QStringList SequenceRows(const TfrmCreateTemplate& editor)
{
    QStringList rows;
    const QTreeWidget& list = *editor.Form().lvTemplate;
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = list.topLevelItem(i);
        rows << row->text(0) + QLatin1Char('|') + row->text(1) + QLatin1Char('|') + row->text(2);
    }
    return rows;
}

// The second column alone, for tests where numbering and descriptions do not matter.
QStringList Steps(const TfrmCreateTemplate& editor)
{
    QStringList steps;
    for (int i = 0; i < editor.Form().lvTemplate->topLevelItemCount(); ++i)
        steps << editor.Form().lvTemplate->topLevelItem(i)->text(1);
    return steps;
}

// findChildren searches below submenus too, so the caption is enough to find a nested item. The
// match is exact, including any doubled "&". A miss is reported with ADD_FAILURE because ASSERT
// macros cannot be used in a function that returns a value.
QAction* MenuItem(const QMenu& menu, const QString& caption)
{
    for (QAction* item : menu.findChildren<QAction*>())
        if (item->text() == caption)
            return item;
    ADD_FAILURE() << "no menu item " << caption.toStdString();
    return nullptr;
}

// Gives -1 both for no selection and for several selected rows.
int SelectedRow(const TfrmCreateTemplate& editor)
{
    const QList<QTreeWidgetItem*> selected = editor.Form().lvTemplate->selectedItems();
    return selected.size() == 1 ? editor.Form().lvTemplate->indexOfTopLevelItem(selected.first()) : -1;
}

// The dialogs need the widgets application before their fixtures make any.
struct WithApplication
{
    WithApplication() { test::EnsureWidgetsApplication(); }
};

// Bases are constructed in the order listed, so WithApplication has to stay first.
class SequenceEditor : public WithApplication, public ::testing::Test
{};

TEST_F(SequenceEditor, OpensTheDefaultSequenceAsFourDescribedRowsAndGivesItBackUnchanged)
{
    QString sequence = QStringLiteral("<USER><TAB><PASS><ENTER>");
    WhenModalOpens<TfrmCreateTemplate>([](TfrmCreateTemplate& editor) {
        EXPECT_EQ(SequenceRows(editor), (QStringList{"1|<USER>|" + kUserHint, "2|<TAB>|" + kTabHint,
                                                     "3|<PASS>|" + kPassHint, "4|<ENTER>|" + kEnterHint}));
        EXPECT_EQ(editor.windowTitle(), QStringLiteral("Auto-complete sequence"));
        EXPECT_EQ(editor.Form().btnCancel->text(), QStringLiteral("Close"));
        EXPECT_FALSE(editor.Form().btnCustom->isEnabled());
        editor.Form().btnOK->click();
    });
    // True means OK was pressed. The string is passed by reference and receives the joined rows,
    // so an unchanged result shows that splitting and joining lose nothing.
    EXPECT_TRUE(ShowSequenceEditor(nullptr, sequence, {}));
    EXPECT_EQ(sequence, QStringLiteral("<USER><TAB><PASS><ENTER>"));
}

// The rows are changed twice before closing, yet the caller's string stays as it was, because it
// is written back on OK only.
TEST_F(SequenceEditor, CloseDiscardsTheChangedRows)
{
    QString sequence = QStringLiteral("<USER><PASS>");
    WhenModalOpens<TfrmCreateTemplate>([](TfrmCreateTemplate& editor) {
        editor.Form().btnTab->click();
        editor.Action("acClear")->trigger();
        editor.Form().btnCancel->click();
    });
    EXPECT_FALSE(ShowSequenceEditor(nullptr, sequence, {}));
    EXPECT_EQ(sequence, QStringLiteral("<USER><PASS>"));
}

struct LoadCase
{
    const char* name;
    QString sequence;
    QStringList rows; // "step|description"
    // What Sequence() returns after loading, which differs from the input where blanks or line
    // breaks are dropped.
    QString result;
};

class SequenceEditorLoading : public WithApplication, public ::testing::TestWithParam<LoadCase>
{};

TEST_P(SequenceEditorLoading, SplitsWithoutSubstitutionAndJoinsTheRowsBack)
{
    const LoadCase& c = GetParam();
    // The custom field PIN gives the editor a menu item from which the <pin> step takes its
    // description.
    TfrmCreateTemplate editor(nullptr, {QStringLiteral("PIN")});
    editor.LoadSequence(c.sequence);
    QStringList rows;
    // Cuts off the row number: "2|<TAB>|hint" becomes "<TAB>|hint".
    for (const QString& row : SequenceRows(editor))
        rows << row.section(QLatin1Char('|'), 1);
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(editor.Sequence(), c.result);
    EXPECT_EQ(editor.Form().btnOK->isEnabled(), !c.rows.isEmpty());
}

// Text in front of a token is not split off, so "john<TAB>" is one row that matches no
// description. Steps keep their own spelling, while the description is looked up without regard to
// case. <delay=500> is described because the menu has a 500 ms item; 250 has none, so that step is
// kept with an empty description, as is the unknown <NOSUCH>.
INSTANTIATE_TEST_SUITE_P(
    Sequences, SequenceEditorLoading,
    ::testing::Values(LoadCase{"FreeTextBeforeATokenStaysOneRow",
                               QStringLiteral("john<TAB>"),
                               {"john<TAB>|"},
                               QStringLiteral("john<TAB>")},
                      LoadCase{"OuterBlanksAreTrimmed",
                               QStringLiteral("  <USER><TAB>  "),
                               {"<USER>|" + kUserHint, "<TAB>|" + kTabHint},
                               QStringLiteral("<USER><TAB>")},
                      LoadCase{"LineBreaksAreDroppedOnOK",
                               QStringLiteral("<USER>\r\n<PASS>\n<ENTER>"),
                               {"<USER>|" + kUserHint, "<PASS>|" + kPassHint, "<ENTER>|" + kEnterHint},
                               QStringLiteral("<USER><PASS><ENTER>")},
                      LoadCase{"DescriptionsIgnoreCaseAndFindMenuItems",
                               QStringLiteral("<user><Arrow_Up><delay=500><pin>"),
                               {"<user>|" + kUserHint, "<Arrow_Up>|Emulates click on the key \"Up Arrow\".",
                                "<delay=500>|Inserts a 500 ms pause in the auto-complete process.",
                                "<pin>|Enters \"PIN\" into the target edit box."},
                               QStringLiteral("<user><Arrow_Up><delay=500><pin>")},
                      LoadCase{"ADelayWithoutAPaletteItemHasNoDescription",
                               QStringLiteral("<DELAY=250><NOSUCH>"),
                               {"<DELAY=250>|", "<NOSUCH>|"},
                               QStringLiteral("<DELAY=250><NOSUCH>")},
                      LoadCase{"EmptyGivesNoRows", QStringLiteral("   "), {}, QString()}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

// A new row becomes the selected one, so repeated clicks build the sequence in order. With the
// selection cleared, <ENTER> goes to the end. With row 0 selected, <TAB> lands at index 1 and the
// rows behind it are renumbered, which turns <ENTER> from 3 into 4.
TEST_F(SequenceEditor, InsertsAfterTheSelectedRowOrAtTheEndAndSelectsTheNewRow)
{
    TfrmCreateTemplate editor(nullptr, {});
    editor.Form().btnUser->click();
    editor.Form().btnPass->click();
    EXPECT_EQ(SelectedRow(editor), 1);
    editor.Form().lvTemplate->clearSelection();
    editor.Form().btnEnter->click();
    EXPECT_EQ(Steps(editor), (QStringList{"<USER>", "<PASS>", "<ENTER>"}));
    editor.Form().lvTemplate->setCurrentItem(editor.Form().lvTemplate->topLevelItem(0));
    editor.Form().btnTab->click();
    EXPECT_EQ(Steps(editor), (QStringList{"<USER>", "<TAB>", "<PASS>", "<ENTER>"}));
    EXPECT_EQ(SelectedRow(editor), 1);
    EXPECT_EQ(SequenceRows(editor).last(), "4|<ENTER>|" + kEnterHint);
}

// Picking a key from the menu inserts it and also makes it the button's text and its next action,
// so <END> appears twice after one pick and one click. A delay is inserted once and clears that
// memory: the caption returns to "Additional" and the last click adds nothing.
TEST_F(SequenceEditor, TheAdditionalButtonRepeatsTheLastKeyButNoDelay)
{
    TfrmCreateTemplate editor(nullptr, {});
    QToolButton* additional = editor.Form().btnAdditional;
    additional->click();
    EXPECT_TRUE(Steps(editor).isEmpty()) << "nothing remembered yet";

    MenuItem(*editor.pmAdditional(), QStringLiteral("<END>"))->trigger();
    additional->click();
    EXPECT_EQ(Steps(editor), (QStringList{"<END>", "<END>"}));
    EXPECT_EQ(additional->text(), QStringLiteral("<END>"));

    MenuItem(*editor.pmAdditional(), QStringLiteral("500 ms"))->trigger();
    EXPECT_EQ(additional->text(), QStringLiteral("Additional"));
    additional->click();
    EXPECT_EQ(Steps(editor), (QStringList{"<END>", "<END>", "<DELAY=500>"}));
}

TEST_F(SequenceEditor, TheCustomMenuOffersTheFieldsInOrderWithTheirDisplayNames)
{
    TfrmCreateTemplate editor(nullptr, {QStringLiteral("Customer number"), QStringLiteral("R&D code")});
    ASSERT_TRUE(editor.Form().btnCustom->isEnabled());
    const QList<QAction*> items = editor.pmCustomFields()->actions();
    // Fatal on a mismatch, because the lines below index both items.
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->text(), QStringLiteral("<Customer number>"));
    EXPECT_EQ(items[0]->statusTip(), QStringLiteral("Enters \"Customer number\" into the target edit box."));
    // The menu shows "&" itself rather than an accelerator, and the step keeps the plain name.
    EXPECT_EQ(items[1]->text(), QStringLiteral("<R&&D code>"));

    // Like the additional button, this one repeats the last picked field and does nothing until
    // one has been picked. The pick and the click after it account for the two steps.
    editor.Form().btnCustom->click();
    EXPECT_TRUE(Steps(editor).isEmpty());
    items[1]->trigger();
    editor.Form().btnCustom->click();
    EXPECT_EQ(Steps(editor), (QStringList{"<R&D code>", "<R&D code>"}));
    EXPECT_EQ(SequenceRows(editor).first(),
              QStringLiteral("1|<R&D code>|Enters \"R&D code\" into the target edit box."));
}

TEST_F(SequenceEditor, RowActionsFollowTheSelectionAndOKNeedsARow)
{
    TfrmCreateTemplate editor(nullptr, {});
    editor.LoadSequence(QStringLiteral("<USER><TAB><PASS>"));
    // One digit for each state, in the order move up, move down, delete, clear, OK. "01111" is
    // therefore the first of several rows: it cannot move up, but everything else is possible.
    const auto enabled = [&editor] {
        QString states;
        for (const char* name : {"acMoveUp", "acMoveDown", "acDelete", "acClear"})
            states += editor.Action(name)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return states + (editor.Form().btnOK->isEnabled() ? QLatin1Char('1') : QLatin1Char('0'));
    };
    // Loading selects no row, so the three row actions are off, while clear and OK need only a row
    // to exist.
    EXPECT_EQ(enabled(), QStringLiteral("00011"));
    editor.Form().lvTemplate->setCurrentItem(editor.Form().lvTemplate->topLevelItem(0));
    EXPECT_EQ(enabled(), QStringLiteral("01111"));
    editor.Action("acMoveDown")->trigger();
    EXPECT_EQ(Steps(editor), (QStringList{"<TAB>", "<USER>", "<PASS>"}));
    EXPECT_EQ(SelectedRow(editor), 1);
    editor.Action("acMoveDown")->trigger();
    EXPECT_EQ(SelectedRow(editor), 2);
    EXPECT_EQ(enabled(), QStringLiteral("10111"));
    // <USER> has gone from index 0 to 2 and now returns to 1. The selection moves with it, which
    // is why the delete below removes <USER> and the two remaining rows are numbered 1 and 2
    // again.
    editor.Action("acMoveUp")->trigger();
    EXPECT_EQ(SequenceRows(editor)[1], "2|<USER>|" + kUserHint);
    editor.Action("acDelete")->trigger();
    EXPECT_EQ(SequenceRows(editor), (QStringList{"1|<TAB>|" + kTabHint, "2|<PASS>|" + kPassHint}));
    editor.Action("acClear")->trigger();
    EXPECT_EQ(enabled(), QStringLiteral("00000"));
}

class SequenceList : public WithApplication, public ::testing::Test
{
protected:
    // ProgramOptions is global, so the value a test puts there would reach later tests without
    // this.
    ~SequenceList() override { ProgramOptions.DefaultSequence = m_savedDefault; }

    QStringList Items() const
    {
        QStringList items;
        for (int i = 0; i < m_list.Form().ListBoxTemplates->count(); ++i)
            items << m_list.Form().ListBoxTemplates->item(i)->text();
        return items;
    }
    // Makes the row current, which is what the edit and delete actions follow.
    void Select(int row) { m_list.Form().ListBoxTemplates->setCurrentRow(row); }
    // The next editor gets steps added with its buttons and is closed with OK.
    static void WhenEditorOpens(std::function<void(TfrmCreateTemplate&)> compose)
    {
        // The callback runs after this function has returned, so it takes over compose instead of
        // referring to the parameter.
        WhenModalOpens<TfrmCreateTemplate>([compose = std::move(compose)](TfrmCreateTemplate& editor) {
            compose(editor);
            editor.Form().btnOK->click();
        });
    }

    // Copied while the fixture is constructed, before a test body can change the option.
    QString m_savedDefault = ProgramOptions.DefaultSequence;
    // Records message boxes and gives the answers set by the test, so no real box blocks the run.
    TRecordingMessageBoxes m_boxes;
    TfrmAddTemplate m_list{nullptr};
};

// The disabled actions are not the only guard. A double click and a direct call of acDeleteExecute
// bypass them, and both must still leave the default alone. A sequence other than the default is
// deleted at once, without a question.
TEST_F(SequenceList, TheDefaultSequenceCanBeNeitherEditedNorDeleted)
{
    m_list.SetSequences({QStringLiteral("<USER><TAB><PASS><ENTER>"), QStringLiteral("<PASS><ENTER>")});
    Select(0);
    EXPECT_FALSE(m_list.Action("acEdit")->isEnabled());
    EXPECT_FALSE(m_list.Action("acDelete")->isEnabled());
    // Counts modal dialogs from here on, so it has to exist before the double click.
    test::TModalDialogCounter noEditor;
    emit m_list.Form().ListBoxTemplates->itemDoubleClicked(m_list.Form().ListBoxTemplates->item(0));
    m_list.acDeleteExecute();
    EXPECT_EQ(noEditor.Opened(), 0);
    EXPECT_EQ(Items().size(), 2);

    Select(1);
    ASSERT_TRUE(m_list.Action("acDelete")->isEnabled());
    m_list.Action("acDelete")->trigger();
    EXPECT_EQ(Items(), QStringList{"<USER><TAB><PASS><ENTER>"});
    EXPECT_TRUE(m_boxes.Shown().empty());
}

// Adding compares without case, so <PASS><ENTER> is refused next to <pass><enter> with one message
// and the list stays at two. Editing the new third line into the same text is accepted, and the
// number of messages stays at one.
TEST_F(SequenceList, AddRefusesASequenceListedInAnyCaseWhileEditTakesAnyResult)
{
    m_list.SetSequences({QStringLiteral("<USER><TAB><PASS><ENTER>"), QStringLiteral("<pass><enter>")});
    WhenEditorOpens([](TfrmCreateTemplate& editor) {
        EXPECT_TRUE(Steps(editor).isEmpty());
        editor.Form().btnPass->click();
        editor.Form().btnEnter->click();
    });
    m_list.acAddExecute();
    EXPECT_EQ(m_boxes.Texts(), QStringList{"This auto-complete sequence already exists!"});
    EXPECT_EQ(Items().size(), 2);

    WhenEditorOpens([](TfrmCreateTemplate& editor) { editor.Form().btnTOTP->click(); });
    m_list.Action("acAdd")->trigger();
    EXPECT_EQ(Items().last(), QStringLiteral("<TOTP>"));
    // The added line is made current, here index 2 behind the two existing ones.
    EXPECT_EQ(m_list.Form().ListBoxTemplates->currentRow(), 2);

    // Edit has no duplicate check: the line may become a copy of another.
    WhenEditorOpens([](TfrmCreateTemplate& editor) {
        EXPECT_EQ(Steps(editor), QStringList{"<TOTP>"});
        editor.Action("acClear")->trigger();
        editor.Form().btnPass->click();
        editor.Form().btnEnter->click();
    });
    emit m_list.Form().ListBoxTemplates->itemDoubleClicked(m_list.Form().ListBoxTemplates->item(2));
    EXPECT_EQ(Items(), (QStringList{"<USER><TAB><PASS><ENTER>", "<pass><enter>", "<PASS><ENTER>"}));
    EXPECT_EQ(m_boxes.Shown().size(), 1u);
}

// The answer has to be set before the action runs, because the question comes up inside trigger().
// After a yes the list is rebuilt with the built-in default first and the program's default
// second, although <USER><ENTER> was not in it before.
TEST_F(SequenceList, ClearAllAsksAndKeepsTheDefaultAndTheProgramsDefaultSequence)
{
    const QStringList sequences{QStringLiteral("<PASS>"), QStringLiteral("<USER><TAB><PASS><ENTER>"),
                                QStringLiteral("<TOTP>")};
    ProgramOptions.DefaultSequence = QStringLiteral("<USER><ENTER>");
    m_list.SetSequences(sequences);
    m_boxes.Answer(false);
    m_list.Action("acClearAll")->trigger();
    EXPECT_EQ(m_boxes.Texts(), QStringList{"Are you sure you want to delete all the sequences?"});
    EXPECT_EQ(Items(), sequences);

    m_boxes.Answer(true);
    m_list.Action("acClearAll")->trigger();
    EXPECT_EQ(Items(), (QStringList{"<USER><TAB><PASS><ENTER>", "<USER><ENTER>"}));

    // With both defaults the same, the sequence is listed once. Nothing is then left to clear, so
    // the action is disabled.
    ProgramOptions.DefaultSequence = QStringLiteral("<USER><TAB><PASS><ENTER>");
    m_boxes.Answer(true);
    m_list.Action("acClearAll")->trigger();
    EXPECT_EQ(Items(), QStringList{"<USER><TAB><PASS><ENTER>"});
    EXPECT_FALSE(m_list.Action("acClearAll")->isEnabled());
}

// Goes through EntryDialogs() instead of the dialog classes, to show that InstallEntryDialogs
// connects both calls. Rejecting the list returns false; OK returns true and hands the dialog's
// sequences back through the reference.
TEST_F(SequenceList, TheInstalledDialogsOpenTheListAndTheEditor)
{
    InstallEntryDialogs();
    QStringList sequences{QStringLiteral("<USER><TAB><PASS><ENTER>")};
    WhenModalOpens<TfrmAddTemplate>([](TfrmAddTemplate& list) { list.reject(); });
    EXPECT_FALSE(EntryDialogs().EditAutoSequences(nullptr, sequences));
    WhenModalOpens<TfrmAddTemplate>([](TfrmAddTemplate& list) {
        list.SetSequences({QStringLiteral("<USER><TAB><PASS><ENTER>"), QStringLiteral("<PASS>")});
        list.Form().btnOK->click();
    });
    EXPECT_TRUE(EntryDialogs().EditAutoSequences(nullptr, sequences));
    EXPECT_EQ(sequences, (QStringList{"<USER><TAB><PASS><ENTER>", "<PASS>"}));

    QString sequence = QStringLiteral("<USER>");
    WhenModalOpens<TfrmCreateTemplate>([](TfrmCreateTemplate& editor) {
        // Enabled because the call below passes the field PIN; with no fields the button is off.
        EXPECT_TRUE(editor.Form().btnCustom->isEnabled());
        editor.Form().btnEnter->click();
        editor.Form().btnOK->click();
    });
    EXPECT_TRUE(EntryDialogs().ShowSequenceEditor(nullptr, sequence, {QStringLiteral("PIN")}));
    EXPECT_EQ(sequence, QStringLiteral("<USER><ENTER>"));
    // Takes the installed dialogs out again so that later tests do not find them in place.
    SetEntryDialogs(nullptr);
}

class EntryCompose : public EntryDialogTest
{};

// Three results of Compose are tried on one open form: a new sequence is appended and selected, a
// known one is selected, and a cancelled one changes nothing. The form is then rejected, so the
// database must keep its two templates.
TEST_F(EntryCompose, ComposeOffersTheEntrysFieldsAndSelectsOrAppendsTheResult)
{
    m_view.Database.Templates = QStringList{QStringLiteral("<USER><TAB><PASS><ENTER>"), QStringLiteral("<PASS>")};
    TInfo2Item* entry = AddEntry(icPassword);
    // Added before the form opens, so that the field is there when Compose collects the names for
    // the editor.
    TPswField* field = entry->OwnFields().Add();
    field->Name = QStringLiteral("PIN");
    Modify(*entry, [](TfrmNewModPasswd& form) {
        auto* box = Find<QComboBox>(form, "cbAutoComplete");
        auto* compose = Find<QPushButton>(form, "btnCompose");
        auto* tick = Find<QCheckBox>(form, "ckbAutoComplete");
        // The tick box governs Compose, so both states are checked before it is used.
        tick->setChecked(false);
        EXPECT_FALSE(compose->isEnabled());
        tick->setChecked(true);
        ASSERT_TRUE(compose->isEnabled());
        // The contents are taken from the box as it stands, so the later counts are relative to
        // them and do not assume which items it was filled with.
        const QStringList before = [box] {
            QStringList items;
            for (int i = 0; i < box->count(); ++i)
                items << box->itemText(i);
            return items;
        }();

        // The editor starts from the text chosen here, as its single <PASS> row shows.
        box->setCurrentIndex(before.indexOf(QStringLiteral("<PASS>")));
        WhenModalOpens<TfrmCreateTemplate>([](TfrmCreateTemplate& editor) {
            EXPECT_EQ(Steps(editor), QStringList{"<PASS>"});
            ASSERT_FALSE(editor.pmCustomFields()->actions().isEmpty());
            // The last custom item is the entry's own field, and its step goes behind <PASS> to
            // make <PASS><PIN>.
            editor.pmCustomFields()->actions().last()->trigger();
            editor.Form().btnOK->click();
        });
        compose->click();
        EXPECT_EQ(box->count(), before.size() + 1);
        EXPECT_EQ(box->currentText(), QStringLiteral("<PASS><PIN>"));

        // A result the box holds in another case is selected, not added again.
        WhenModalOpens<TfrmCreateTemplate>([](TfrmCreateTemplate& editor) {
            editor.LoadSequence(QStringLiteral("<user><tab><pass><enter>"));
            editor.Form().btnOK->click();
        });
        compose->click();
        EXPECT_EQ(box->count(), before.size() + 1);
        EXPECT_EQ(box->currentText(), QStringLiteral("<USER><TAB><PASS><ENTER>"));

        // The editor adds a step and is then rejected, so the selected text of the box must stay
        // as it was.
        WhenModalOpens<TfrmCreateTemplate>([](TfrmCreateTemplate& editor) {
            editor.Form().btnTOTP->click();
            editor.reject();
        });
        compose->click();
        EXPECT_EQ(box->currentText(), QStringLiteral("<USER><TAB><PASS><ENTER>"));
        form.reject();
    });
    EXPECT_EQ(m_view.Database.Templates,
              (QStringList{QStringLiteral("<USER><TAB><PASS><ENTER>"), QStringLiteral("<PASS>")}));
}

} // namespace
} // namespace sv
