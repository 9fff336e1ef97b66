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

namespace sv::test {
namespace {

enum class TRoutine { Deletion, Print, Export, ServerRecycle };

struct ReasonCase
{
    const char* name;
    TRoutine routine;
    bool databaseAsks; // the database's ReasonDelete
    bool required;
    const char* title;
    const char* okButton;
    const char* label;
};

int Ask(TRoutine routine, const QString& caption, QString& reason, const TPassFile* database)
{
    switch (routine) {
    case TRoutine::Deletion:
        return AskDeletionReason(caption, reason, database);
    case TRoutine::Print:
        return AskPrintReason(caption, reason);
    case TRoutine::Export:
        return AskExportReason(caption, reason);
    case TRoutine::ServerRecycle:
        return AskServerRecycleReason(caption, reason, database);
    }
    return 0;
}

class ReasonDialogs : public PromptTest, public ::testing::WithParamInterface<ReasonCase>
{};

TEST_P(ReasonDialogs, OkWaitsForARequiredReasonAndGivesItTrimmed)
{
    const ReasonCase& c = GetParam();
    TPassFile database;
    database.ReasonDelete = c.databaseAsks;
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
        seen.focused = dialog.focusWidget() == box || dialog.focusWidget() == box->lineEdit();
        seen.maxLength = box->lineEdit()->maxLength();
        seen.enabled.push_back(ok->isEnabled());
        QTest::keyClicks(box->lineEdit(), QStringLiteral("   "));
        seen.enabled.push_back(ok->isEnabled());
        QTest::keyClicks(box->lineEdit(), QStringLiteral("audit 7 "));
        seen.enabled.push_back(ok->isEnabled());
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    });
    QString reason = QStringLiteral("untouched");
    EXPECT_EQ(Ask(c.routine, QStringLiteral("3 entries"), reason, &database), 6);
    EXPECT_TRUE(WasCountedModal());
    EXPECT_EQ(reason, QStringLiteral("audit 7"));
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
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        stayedOpen = dialog.isVisible();
        QTest::keyClicks(box->lineEdit(), QStringLiteral("typed"));
        QTest::keyClick(box->lineEdit(), Qt::Key_Escape);
    });
    QString reason = QStringLiteral("untouched");
    EXPECT_EQ(AskExportReason(QString(), reason), 2);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(reason, QStringLiteral("untouched"));
}

TEST_F(PromptTest, ADeletionWithoutActiveViewNeedsNoReason)
{
    WhenModalOpens<TfrmConfirmReason>([](TfrmConfirmReason& dialog) {
        EXPECT_TRUE(ChildNamed<QPushButton>(dialog, "btnOK")->isEnabled());
        ChildNamed<QPushButton>(dialog, "btnOK")->click();
    });
    QString reason = QStringLiteral("untouched");
    EXPECT_EQ(AskDeletionReason(QString(), reason, nullptr), 6);
    EXPECT_TRUE(reason.isEmpty());
}

TEST_F(PromptTest, AReasonIsCutAt255Characters)
{
    WhenModalOpens<TfrmConfirmReason>([](TfrmConfirmReason& dialog) {
        auto* box = ChildNamed<QComboBox>(dialog, "cbReason");
        QTest::keyClicks(box->lineEdit(), QString(300, QLatin1Char('r')));
        ChildNamed<QPushButton>(dialog, "btnOK")->click();
    });
    QString reason;
    EXPECT_EQ(AskPrintReason(QString(), reason), 6);
    EXPECT_EQ(reason, QString(255, QLatin1Char('r')));
}

} // namespace
} // namespace sv::test
