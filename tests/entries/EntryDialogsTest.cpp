/*
 * Drives the entry dialog routines through a fake editor view and checks what reaches the item.
 * Each dialog call blocks until its dialog closes, so a test first queues an answer with
 * WhenDialogOpens and then makes the call. The parameterised test runs the same cancel and confirm
 * steps for three routines, while the last test expects an exception instead of a dialog.
 */
#include "entries/EntryDialogs.h"

#include "core/files/CurFile.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "entries/StandInEntryDialogs.h"
#include "services/neighbours/FeatureNotAvailable.h"
#include "tests/entries/FakeEditorView.h"
#include "tests/support/TestApplication.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace sv {
namespace {

// Once the modal dialog is open, types the title and confirms or cancels it.
void WhenDialogOpens(const QString& title, bool confirm)
{
    // The zero timer fires only once an event loop runs, normally the dialog's own. Title and
    // confirm are captured by value because this function has returned by then.
    QTimer::singleShot(0, [title, confirm] {
        const QDeadlineTimer deadline(5000);
        auto* dialog = qobject_cast<TEntryStandInDialog*>(QApplication::activeModalWidget());
        // Covers the timer firing before the dialog is the active modal widget; gives up after
        // 5000 ms.
        while (dialog == nullptr && !deadline.hasExpired()) {
            QApplication::processEvents();
            dialog = qobject_cast<TEntryStandInDialog*>(QApplication::activeModalWidget());
        }
        // A failure here leaves only the lambda, not the test that queued it.
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QLineEdit*>(QStringLiteral("edtTitle"))->setText(title);
        confirm ? dialog->accept() : dialog->reject();
    });
}

class EntryDialogRoutines : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Must precede creation of the application, since Qt chooses its platform plugin at that
        // point.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        test::EnsureWidgetsApplication();
    }

    // Googletest builds a new fixture for each test, so this reset runs before every one.
    EntryDialogRoutines() { SetEntryDialogs(nullptr); }

    test::TFakeEditorView m_view;
};

using TOpen = std::function<bool(IEntryEditorView&, TInfo2Item&)>;

struct OpenCase
{
    // Becomes the test name suffix, so it must be unique and hold only letters, digits or
    // underscores.
    const char* Name;
    bool Folder;
    TOpen Open;
};

class StandInsThroughTheInterface : public EntryDialogRoutines, public ::testing::WithParamInterface<OpenCase>
{};

TEST_P(StandInsThroughTheInterface, OpenWithAViewThatIsNoDatabaseViewAndKeepOnlyWhatWasConfirmed)
{
    TInfo2Item* item = m_view.Database.Passwords().AddNewItem(icPassword);
    item->IsGroup = GetParam().Folder;
    item->ID = QStringLiteral("Mail");

    // Cancelling comes first: while the ID is still "Mail", a wrongly stored "Shop" would show.
    WhenDialogOpens(QStringLiteral("Shop"), false);
    EXPECT_FALSE(GetParam().Open(m_view, *item));
    EXPECT_EQ(item->ID, QStringLiteral("Mail"));

    WhenDialogOpens(QStringLiteral("Shop"), true);
    EXPECT_TRUE(GetParam().Open(m_view, *item));
    EXPECT_EQ(item->ID, QStringLiteral("Shop"));
    // Even a confirmed edit leaves the view's flag unset; the caller learns of it from the
    // returned true.
    EXPECT_FALSE(m_view.IsModified);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, StandInsThroughTheInterface,
                         ::testing::Values(OpenCase{"New", false,
                                                    [](IEntryEditorView& view, TInfo2Item& item) {
                                                        return ShowNewEntryDialog(nullptr, view, item);
                                                    }},
                                           OpenCase{"Modify", false,
                                                    [](IEntryEditorView& view, TInfo2Item& item) {
                                                        return ShowModifyEntryDialog(nullptr, view, item, false);
                                                    }},
                                           OpenCase{"Folder", true,
                                                    [](IEntryEditorView& view, TInfo2Item& item) {
                                                        return ShowGroupPropertiesDialog(nullptr, view, item);
                                                    }}),
                         [](const ::testing::TestParamInfo<OpenCase>& info) { return std::string(info.param.Name); });

TEST_F(EntryDialogRoutines, TheDocumentDialogIsNotAvailableYet)
{
    TInfo2Item* document = m_view.Database.Passwords().AddNewItem(icDocument);
    // No answer is queued, because the exception must come before any dialog could block.
    EXPECT_THROW(ShowDocumentEntryDialog(m_view, *document, false), EFeatureNotAvailable);
}

} // namespace
} // namespace sv
