/*
 * Checks the reason prompt through the four routines that open it: its texts, when OK can be
 * pressed, and the reason it gives back. A table runs one script for each combination of routine
 * and database setting; Ask picks the routine, and a handler types into the open dialog and notes
 * what it sees. The remaining tests cover cancelling, a missing database and the length limit.
 * Throughout, a cancelled prompt gives std::nullopt, while an accepted one without text gives an
 * empty string.
 */
#include "databases/prompts/ConfirmReasonDialog.h"

#include "tests/databases/prompts/PromptFixture.h"

#include "core/model/PassFile.h"
#include "services/globals/ProgramTitle.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <optional>

namespace sv::test {
namespace {

enum class TRoutine { Deletion, Print, Export, ServerRecycle };

// One way of opening the prompt, with the texts expected from it.
struct ReasonCase
{
    const char* name;
    TRoutine routine;
    bool databaseAsks; // the database's ReasonDelete
    // Kept apart from databaseAsks because the two differ for printing and exporting: there a
    // reason is required although the flag is false.
    bool required;
    const char* title;
    const char* okButton;
    const char* label;
};

// Printing and exporting take no database, so for them the flag set on it cannot have an effect.
std::optional<QString> Ask(TRoutine routine, const QString& caption, const TPassFile* database)
{
    switch (routine) {
    case TRoutine::Deletion:
        return AskDeletionReason(caption, database);
    case TRoutine::Print:
        return AskPrintReason(caption);
    case TRoutine::Export:
        return AskExportReason(caption);
    case TRoutine::ServerRecycle:
        return AskServerRecycleReason(caption, database);
    }
    // Not reached for the four enumerators; it gives the function a return value on the path after
    // the switch.
    return std::nullopt;
}

class ReasonDialogs : public PromptTest, public ::testing::WithParamInterface<ReasonCase>
{};

TEST_P(ReasonDialogs, OkWaitsForARequiredReasonAndGivesItTrimmed)
{
    const ReasonCase& c = GetParam();
    TPassFile database;
    database.ReasonDelete = c.databaseAsks;
    // Filled by the handler while the dialog is open and compared after the call has returned, so
    // the expectations do not touch widgets of a closed dialog.
    struct Seen
    {
        QString title, okButton, label, caption, windowTitle;
        bool bold = false;
        bool focused = false;
        std::vector<bool> enabled;
        int maxLength = 0;
    } seen;
    WhenModalOpens<TfrmConfirmReason>([&](TfrmConfirmReason& dialog) {
        NoteModalCount();
        auto* ok = ChildNamed<QPushButton>(dialog, "btnOK");
        auto* box = ChildNamed<QComboBox>(dialog, "cbReason");
        seen.title = ChildNamed<QLabel>(dialog, "lblTitle")->text();
        seen.caption = ChildNamed<QLabel>(dialog, "lblCaption")->text();
        seen.label = ChildNamed<QLabel>(dialog, "lblReason")->text();
        seen.bold = ChildNamed<QLabel>(dialog, "lblReason")->font().bold();
        seen.okButton = ok->text();
        seen.windowTitle = dialog.windowTitle();
        // With an editable combo box the focus may be reported for the box or for its inner line
        // edit, so either one counts.
        seen.focused = dialog.focusWidget() == box || dialog.focusWidget() == box->lineEdit();
        seen.maxLength = box->lineEdit()->maxLength();
        // OK is sampled three times: with an empty box, after three blanks, and after real text. A
        // required reason gives false, false, true, because blanks do not count as a reason; an
        // optional one gives true each time.
        seen.enabled.push_back(ok->isEnabled());
        QTest::keyClicks(box->lineEdit(), QStringLiteral("   "));
        seen.enabled.push_back(ok->isEnabled());
        QTest::keyClicks(box->lineEdit(), QStringLiteral("audit 7 "));
        seen.enabled.push_back(ok->isEnabled());
        // Return closes the dialog and so has to follow the last sample. The box then holds three
        // blanks, "audit 7" and one more blank, and the caller gets "audit 7".
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    });
    EXPECT_EQ(Ask(c.routine, QStringLiteral("3 entries"), &database),
              std::optional<QString>(QStringLiteral("audit 7")));
    EXPECT_TRUE(WasCountedModal());
    EXPECT_EQ(seen.title, QString::fromUtf8(c.title));
    EXPECT_EQ(seen.okButton, QString::fromUtf8(c.okButton));
    EXPECT_EQ(seen.label, QString::fromUtf8(c.label));
    EXPECT_EQ(seen.bold, c.required);
    EXPECT_EQ(seen.caption, QStringLiteral("3 entries"));
    EXPECT_EQ(seen.windowTitle, kProgramTitle);
    EXPECT_TRUE(seen.focused);
    EXPECT_EQ(seen.maxLength, 255);
    EXPECT_EQ(seen.enabled, (std::vector<bool>{!c.required, !c.required, true}));
}

// Deletion and the server's recycle bin appear twice, since there the database flag decides
// between optional and required. Printing and exporting appear once, with the flag off and the
// reason still required.
INSTANTIATE_TEST_SUITE_P(
    Modes, ReasonDialogs,
    ::testing::Values(ReasonCase{"DeletionOptional", TRoutine::Deletion, false, false, "Confirm deletion.", "Delete",
                                 "Reason of deletion (optional):"},
                      ReasonCase{"DeletionRequired", TRoutine::Deletion, true, true, "Confirm deletion.", "Delete",
                                 "Reason of deletion (required):"},
                      ReasonCase{"Print", TRoutine::Print, false, true, "Confirm printing entries.", "Print",
                                 "Reason of printing (required):"},
                      ReasonCase{"Export", TRoutine::Export, false, true, "Confirm exporting entries.", "Export",
                                 "Reason of exporting (required):"},
                      ReasonCase{"ServerRecycleOptional", TRoutine::ServerRecycle, false, false,
                                 "Confirm moving to Recycle Bin on the Sentrova Vault Enterprise Server.", "Move to",
                                 "Reason of deletion (optional):"},
                      ReasonCase{"ServerRecycleRequired", TRoutine::ServerRecycle, true, true,
                                 "Confirm moving to Recycle Bin on the Sentrova Vault Enterprise Server.", "Move to",
                                 "Reason of deletion (required):"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PromptTest, EnterDoesNothingWhileARequiredReasonIsMissingAndEscapeCancels)
{
    bool stayedOpen = false;
    WhenModalOpens<TfrmConfirmReason>([&](TfrmConfirmReason& dialog) {
        auto* box = ChildNamed<QComboBox>(dialog, "cbReason");
        // The box is empty and exporting requires a reason, so Return must leave the dialog open;
        // otherwise the keys below would go to a closed one.
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        stayedOpen = dialog.isVisible();
        QTest::keyClicks(box->lineEdit(), QStringLiteral("typed"));
        QTest::keyClick(box->lineEdit(), Qt::Key_Escape);
    });
    // Text had been typed before Escape, so the missing value shows that cancelling discards it.
    EXPECT_EQ(AskExportReason(QString()), std::nullopt) << "a cancelled prompt gives no reason";
    EXPECT_TRUE(stayedOpen);
}

TEST_F(PromptTest, ADeletionWithoutActiveViewNeedsNoReason)
{
    WhenModalOpens<TfrmConfirmReason>([](TfrmConfirmReason& dialog) {
        EXPECT_TRUE(ChildNamed<QPushButton>(dialog, "btnOK")->isEnabled());
        ChildNamed<QPushButton>(dialog, "btnOK")->click();
    });
    // An accepted prompt without text: the optional holds an empty string, which is not the same
    // as the std::nullopt of a cancel. Callers have to test the optional, not the text.
    EXPECT_EQ(AskDeletionReason(QString(), nullptr), std::optional<QString>(QString()));
}

TEST_F(PromptTest, AReasonIsCutAt255Characters)
{
    WhenModalOpens<TfrmConfirmReason>([](TfrmConfirmReason& dialog) {
        auto* box = ChildNamed<QComboBox>(dialog, "cbReason");
        // Typed key by key, so the box's own limit applies: of 300 characters the first 255 are
        // kept and the other 45 are dropped.
        QTest::keyClicks(box->lineEdit(), QString(300, QLatin1Char('r')));
        ChildNamed<QPushButton>(dialog, "btnOK")->click();
    });
    EXPECT_EQ(AskPrintReason(QString()), std::optional<QString>(QString(255, QLatin1Char('r'))));
}

} // namespace
} // namespace sv::test
