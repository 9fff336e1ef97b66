/*
 * Tests the editor for a list of lines, opened through EditStringList with the caption and label
 * used for categories. The fixture runs the modal form with an act and returns its answer, while
 * the caller's list and selected line are passed by reference and checked afterwards. File choices
 * are replaced by a prepared path, so loading and saving work on files in the sandbox. Changes
 * stay inside the form until OK copies them back.
 */
#include "entries/dialogs/IgnoreSites.h"
#include "ui_IgnoreSites.h"

#include "tests/entries/dialogs/DialogFixture.h"

#include "entries/core/ListFile.h"

#include <QAction>
#include <QListWidget>

namespace sv::test {
namespace {

class ListEditorTest : public EntryDialogTest
{
protected:
    // Runs the editor on lines with act, then OK (when act leaves it open); returns its answer.
    bool Edit(QStringList& lines, QString& selected, std::function<void(TfrmIgnoreSites&)> act,
              int answer = QDialog::Accepted)
    {
        // Registered before the editor opens, because EditStringList blocks until the form closes.
        // An act that closes the form itself keeps its own result.
        WhenModalOpens<TfrmIgnoreSites>([act = std::move(act), answer](TfrmIgnoreSites& form) {
            if (act)
                act(form);
            if (form.isVisible())
                form.done(answer);
        });
        return EditStringList(nullptr, lines, QStringLiteral("Edit categories"), QStringLiteral("Categories"), selected,
                              QStringLiteral("edit-categories"));
    }

    static void Type(TfrmIgnoreSites& form, const QString& text) { form.Form().edtSite->setText(text); }
    static void Trigger(TfrmIgnoreSites& form, const char* action) { form.Action(action)->trigger(); }

    // The file dialogs answer with this file (none: cancelled).
    void ChooseFile(const QString& fileName)
    {
        // Must be installed before the form's load or save action runs. It also notes the filters
        // and whether a save was asked for, so a test can check which kind of dialog was
        // requested.
        EntryDialogEnvironment().ChooseFile = [this, fileName](QWidget*, bool save, const QString& filters,
                                                               const QString&) -> std::optional<TFileChoice> {
            m_filters = filters;
            m_saved = save;
            return TFileChoice{fileName, 1};
        };
    }

    QString m_filters;
    bool m_saved = false;
};

// " b", "a", "B" and "" open as "a" and "b"; OK without a selection keeps the caller's line.
TEST_F(ListEditorTest, OpensNormalisedAndOkWithoutSelectionKeepsTheSelectedLine)
{
    QStringList lines{" b", "a", "B", ""};
    QString selected = QStringLiteral("kept");
    QStringList shown;
    QString caption;
    EXPECT_TRUE(Edit(lines, selected, [&](TfrmIgnoreSites& form) {
        shown = form.Lines();
        caption = form.windowTitle();
        EXPECT_EQ(form.Form().Label1->text(), "Categories");
        EXPECT_EQ(form.property("helpKeyword").toString(), "edit-categories");
    }));
    EXPECT_EQ(shown, QStringList({"a", "b"}));
    EXPECT_EQ(caption, "Edit categories");
    // OK writes the normalised lines back even though nothing was edited: blanks trimmed, the
    // empty line dropped, and B left out as a repeat of b.
    EXPECT_EQ(lines, QStringList({"a", "b"}));
    EXPECT_EQ(selected, "kept");
}

// Normalising happens only on opening and loading: an added line keeps its blanks and its place.
TEST_F(ListEditorTest, AddedLineKeepsTrailingBlanksStaysLastAndIsTheSelectedLine)
{
    QStringList lines{"b", "c"};
    QString selected;
    EXPECT_TRUE(Edit(lines, selected, [](TfrmIgnoreSites& form) {
        Type(form, QStringLiteral("a  "));
        Trigger(form, "acAdd");
        EXPECT_TRUE(form.Form().edtSite->text().isEmpty());
    }));
    // Sorting or trimming on Add would give "a" in first place here. The new line also counts as
    // the selected one without a click.
    EXPECT_EQ(lines, QStringList({"b", "c", "a  "}));
    EXPECT_EQ(selected, "a  ");
}

TEST_F(ListEditorTest, CancelLeavesTheListAndTheSelectedLine)
{
    QStringList lines{"b", "a"};
    QString selected = QStringLiteral("x");
    EXPECT_FALSE(Edit(
        lines, selected,
        [](TfrmIgnoreSites& form) {
            Trigger(form, "acClear");
            Type(form, QStringLiteral("new"));
            Trigger(form, "acAdd");
        },
        QDialog::Rejected));
    // The caller's list keeps its unsorted order too, so neither the edits nor the normalising
    // done on opening reach it after Cancel.
    EXPECT_EQ(lines, QStringList({"b", "a"}));
    EXPECT_EQ(selected, "x");
}

TEST_F(ListEditorTest, ActionsFollowTheEditBoxTheSelectionAndTheList)
{
    QStringList lines{"Work"};
    QString selected;
    Edit(lines, selected, [](TfrmIgnoreSites& form) {
        // Looks the action up again for each check, so it reads the state after the latest edit.
        const auto enabled = [&form](const char* name) { return form.Action(name)->isEnabled(); };
        EXPECT_FALSE(enabled("acAdd"));
        EXPECT_FALSE(enabled("acDelete"));
        EXPECT_TRUE(enabled("acSave"));
        Type(form, QStringLiteral("WORK"));
        EXPECT_FALSE(enabled("acAdd")) << "a line already there in other letter case";
        EXPECT_FALSE(enabled("acReplace"));
        // Replace is enabled by the text alone, with no line selected; triggering it in that state
        // must leave the list alone.
        Type(form, QStringLiteral("Home"));
        EXPECT_TRUE(enabled("acAdd"));
        EXPECT_TRUE(enabled("acReplace"));
        // Replace needs a selection.
        Trigger(form, "acReplace");
        EXPECT_EQ(form.Lines(), QStringList({"Work"}));
        // A click on a line copies it into the edit box.
        form.Form().lbList->item(0)->setSelected(true);
        EXPECT_EQ(form.Form().edtSite->text(), "Work");
        EXPECT_TRUE(enabled("acDelete"));
        Type(form, QStringLiteral("Office"));
        Trigger(form, "acReplace");
        EXPECT_EQ(form.Lines(), QStringList({"Office"}));
        // Deleting the last line empties the edit box as well and disables the actions that need
        // lines. Loading stays possible on an empty list.
        Trigger(form, "acDelete");
        EXPECT_TRUE(form.Form().edtSite->text().isEmpty());
        EXPECT_TRUE(form.Lines().isEmpty());
        EXPECT_FALSE(enabled("acSave")) << "nothing to save";
        EXPECT_FALSE(enabled("acClear"));
        EXPECT_TRUE(enabled("acLoad"));
    });
}

TEST_F(ListEditorTest, LoadReplacesTheListWithTheFilesLinesNormalised)
{
    // The byte e9 before a line end is not valid UTF-8, yet it has to arrive as é. Of alpha and
    // ALPHA the first spelling stays, and the order ignores letter case: a plain comparison would
    // put Zed before alpha.
    ChooseFile(WriteFile(QStringLiteral("list.txt"), QByteArray(" Zed\r\nalpha\r\n\r\nALPHA\r\nCaf\xe9\r\n")));
    QStringList lines{"old"};
    QString selected;
    EXPECT_TRUE(Edit(lines, selected, [](TfrmIgnoreSites& form) { Trigger(form, "acLoad"); }));
    EXPECT_EQ(lines, QStringList({"alpha", QStringLiteral(u"Café"), "Zed"}));
    EXPECT_FALSE(m_saved);
    EXPECT_EQ(m_filters, "Text Files (*.txt *.dat);;Any Files (*)");
}

TEST_F(ListEditorTest, FileOverTheLimitOrUnreadableIsShownAndTheListStays)
{
    // Growing the file with resize passes the limit by one byte without writing the content. The
    // inner block closes it before the editor tries to read it.
    const QString large = m_sandbox.Path(QStringLiteral("large.txt"));
    {
        QFile file(large);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(kMaxListFileSize + 1));
    }
    for (const QString& path : {large, m_sandbox.Path(QStringLiteral("missing.txt"))}) {
        ChooseFile(path);
        QStringList lines{"kept"};
        QString selected;
        // A failed load does not close the form or block OK, so Edit still returns true with the
        // old line.
        EXPECT_TRUE(Edit(lines, selected, [](TfrmIgnoreSites& form) { Trigger(form, "acLoad"); }));
        EXPECT_EQ(lines, QStringList({"kept"}));
    }
    // One warning per path, in the order of the loop, so the first belongs to the file that is too
    // large.
    ASSERT_EQ(m_boxes.Shown().size(), 2U);
    for (const TShownMessage& shown : m_boxes.Shown()) {
        EXPECT_EQ(shown.Type, mtWarning);
        EXPECT_TRUE(shown.Caption.isEmpty()) << "the application's title";
    }
    EXPECT_TRUE(m_boxes.Shown()[0].Text.contains(QStringLiteral("16 MiB")));
}

TEST_F(ListEditorTest, SaveWritesUtf8CrLfLinesUnderTheDefaultExtension)
{
    const QString chosen = m_sandbox.Path(QStringLiteral("sites"));
    ChooseFile(chosen);
    QStringList lines{QStringLiteral(u"bänk"), "example.com"};
    QString selected;
    EXPECT_TRUE(Edit(lines, selected, [](TfrmIgnoreSites& form) { Trigger(form, "acSave"); }));
    EXPECT_TRUE(m_saved);
    // The chosen name has no extension, so .txt is added to it.
    QFile file(chosen + QStringLiteral(".txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The letter ä takes the two bytes c3 a4. The last line ends with CR LF as well, and no byte
    // order mark comes first.
    EXPECT_EQ(file.readAll(), QByteArray("b\xc3\xa4nk\r\nexample.com\r\n"));
}

TEST_F(ListEditorTest, SaveIntoAFolderThatCannotBeWrittenShowsTheErrorAndKeepsTheDialog)
{
    // The folders in this path do not exist, so the file cannot be created. OK afterwards still
    // returns the unchanged list.
    ChooseFile(m_sandbox.Path(QStringLiteral("no/such/folder/list.txt")));
    QStringList lines{"a"};
    QString selected;
    EXPECT_TRUE(Edit(lines, selected, [](TfrmIgnoreSites& form) { Trigger(form, "acSave"); }));
    ASSERT_EQ(m_boxes.Shown().size(), 1U);
    EXPECT_EQ(m_boxes.Shown()[0].Type, mtWarning);
    EXPECT_EQ(lines, QStringList({"a"}));
}

} // namespace
} // namespace sv::test
