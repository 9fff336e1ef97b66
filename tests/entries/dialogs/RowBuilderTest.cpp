/*
 * Builds rows of the entry dialog one at a time and checks the control, size, text, buttons and
 * locking that AddFieldRow gives each kind. The fixture owns the parent widget, the entry and a
 * list of clicked handlers, and Builder() ties them to a new builder with a fixed date. After a
 * row is added, the tests read it back through CurrentPanel, CurrentLabel and LastButton, which
 * refer to the latest row. The free functions for label text, label width and scaled sizes are
 * checked directly with numbers.
 */
#include "entries/dialogs/RowBuilder.h"

#include "core/model/Info2Item.h"
#include "entries/dialogs/DatePicker.h"
#include "tests/support/TestApplication.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace sv {
namespace {

// A fixed day stands in for the clock, so rows that fall back to today give the same text on any
// date.
const QDate kToday(2026, 12, 16);

class RowBuilder : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Qt reads the platform name while the application object is constructed, so this has to
        // come before EnsureWidgetsApplication. It lets the widgets run without a display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        test::EnsureWidgetsApplication();
    }

    // The handler captures this fixture and appends to m_clicked, so a builder must not be used
    // after its test. The entry is consulted when a row is added, not when the builder is made:
    // the link test changes IsLink between two rows of one builder.
    TGeneralRowBuilder Builder(float scale = 1.0F)
    {
        TRowEnvironment environment;
        environment.Today = kToday;
        environment.Handler = [this](TRowHandler handler, QWidget*) { m_clicked.push_back(handler); };
        return TGeneralRowBuilder(m_rows, m_entry, scale, environment);
    }

    QWidget m_rows;
    TInfo2Item m_entry;
    std::vector<TRowHandler> m_clicked;
};

// One row kind at s = 1.5: its control, its height and what the value shows.
struct TKindCase
{
    const char* Name;
    int Kind;
    QVariant Value;
    // Compared with inherits(), so a subclass passes too. A class of this program needs its
    // namespace in the name, as in "sv::TDatePicker".
    const char* ControlClass;
    // Pixels at scale 1.5, so 60 is a row of 40, 180 one of 120 and 270 one of 180.
    int PanelHeight;
    // Written in the form that ShownValue returns, not necessarily as the plain value.
    QString Shown;
    // Tool buttons placed directly on the panel, leaving out the extend button of an expiry row.
    int SpeedButtons;
    bool RightButton;
};

// RowBuilder already derives from Test, so the parameter comes from WithParamInterface.
// TestWithParam would bring in a second Test base.
class RowKinds : public RowBuilder, public ::testing::WithParamInterface<TKindCase>
{};

// Turns a control into comparable text. A combo that cannot be typed into gives its index, so "-1"
// means nothing is picked. A date picker gives the ISO date, followed by "+" or "-" for its box if
// it has one. An unlisted control gives an empty string.
QString ShownValue(QWidget* control)
{
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return edit->text();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(control))
        return memo->toPlainText();
    if (auto* editor = qobject_cast<QTextEdit*>(control))
        return editor->toPlainText();
    if (auto* combo = qobject_cast<QComboBox*>(control))
        return combo->isEditable() ? combo->currentText() : QString::number(combo->currentIndex());
    if (auto* picker = qobject_cast<TDatePicker*>(control))
        return picker->date().toString(Qt::ISODate) + (picker->CheckBox() ? (picker->Checked() ? "+" : "-") : "");
    return {};
}

TEST_P(RowKinds, BuildTheControlOfTheKindAtTheScale)
{
    const TKindCase& c = GetParam();
    TGeneralRowBuilder builder = Builder(1.5F);
    QWidget* control =
        builder.AddFieldRow(QStringLiteral("Caption"), c.Value, c.Kind, QStringLiteral("one\r\ntwo\r\nthree"), false);
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(control->inherits(c.ControlClass)) << control->metaObject()->className();
    EXPECT_EQ(builder.CurrentPanel()->height(), c.PanelHeight);
    EXPECT_EQ(ShownValue(control), c.Shown);
    // Direct children only, because the edit holds tool buttons of its own for its actions. An
    // expiry row also has btnExtend on the panel, which is taken off so that the table can say 0
    // for it.
    EXPECT_EQ(builder.CurrentPanel()->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly).size() -
                  (c.Kind == rkExpiry ? 1 : 0),
              c.SpeedButtons);
    EXPECT_EQ(control->findChild<QAction*>(QStringLiteral("RightButton")) != nullptr, c.RightButton);
    if (qobject_cast<TDatePicker*>(control)) {
        EXPECT_EQ(control->width(), 300);
    }
}

// Relies on kToday standing above it, since globals of one file are initialised from top to
// bottom.
const QString kTodayText = kToday.toString(Qt::ISODate);

// Dates are day numbers counted from 1899-12-30, so 2 is 1900-01-01 and 46000 is 2025-12-09; the
// fraction in 46000.75 is dropped. A null or non-numeric date shows today. For an expiry, 0, 1 and
// anything from 2147483647 up mean no date: the picker shows today with its box cleared, while 2
// is the first value that ticks it. Codes 0, 18 and 22 have no control of their own and fall back
// to a plain edit.
INSTANTIATE_TEST_SUITE_P(
    AtOneAndAHalf, RowKinds,
    ::testing::Values(
        TKindCase{"Plain", rkText, QStringLiteral("abc"), "QLineEdit", 60, "abc", 0, false},
        TKindCase{"UnknownCodeIsPlain", 18, QStringLiteral("abc"), "QLineEdit", 60, "abc", 0, false},
        TKindCase{"CodeZeroIsPlain", 0, 42, "QLineEdit", 60, "42", 0, false},
        TKindCase{"CodeAboveTheTableIsPlain", 22, QVariant(), "QLineEdit", 60, "", 0, false},
        TKindCase{"Masked", rkMasked, QStringLiteral("pw"), "QLineEdit", 60, "pw", 0, true},
        TKindCase{"Password", rkPassword, QStringLiteral("pw"), "QLineEdit", 60, "pw", 1, true},
        TKindCase{"File", rkFile, QStringLiteral("a.txt"), "QLineEdit", 60, "a.txt", 1, true},
        TKindCase{"Address", rkAddress, QStringLiteral("x.org"), "QLineEdit", 60, "x.org", 1, true},
        TKindCase{"KeyFile", rkKeyFile, QStringLiteral("k.pem"), "QLineEdit", 60, "k.pem", 3, false},
        TKindCase{"Link", rkLink, QStringLiteral("Mail"), "QLineEdit", 60, "Mail", 0, true},
        TKindCase{"Memo", rkMemo, QStringLiteral("a\nb"), "QPlainTextEdit", 180, "a\nb", 0, false},
        TKindCase{"RichText", rkRichText, QStringLiteral("{\\rtf1 a\\par b}"), "QTextEdit", 270, "a\nb", 0, false},
        TKindCase{"RichTextNull", rkRichText, QVariant(), "QTextEdit", 270, "", 0, false},
        TKindCase{"ComboNull", rkCombo, QVariant(), "QComboBox", 60, "", 0, false},
        TKindCase{"ComboTyped", rkCombo, QStringLiteral("free"), "QComboBox", 60, "free", 0, false},
        TKindCase{"PickListNull", rkPickList, QVariant(), "QComboBox", 60, "-1", 0, false},
        TKindCase{"PickList", rkPickList, 2, "QComboBox", 60, "2", 0, false},
        TKindCase{"DateNull", rkDate, QVariant(), "sv::TDatePicker", 60, kTodayText, 0, false},
        TKindCase{"DateText", rkDate, QStringLiteral("46000"), "sv::TDatePicker", 60, "2025-12-09", 0, false},
        TKindCase{"DateNotANumber", rkDate, QStringLiteral(""), "sv::TDatePicker", 60, kTodayText, 0, false},
        TKindCase{"Month", rkMonth, 46000.75, "sv::TDatePicker", 60, "2025-12-09", 0, false},
        TKindCase{"ExpiryZero", rkExpiry, 0, "sv::TDatePicker", 60, kTodayText + "-", 0, false},
        TKindCase{"ExpiryOne", rkExpiry, 1, "sv::TDatePicker", 60, kTodayText + "-", 0, false},
        TKindCase{"ExpiryTwo", rkExpiry, 2, "sv::TDatePicker", 60, "1900-01-01+", 0, false},
        TKindCase{"ExpiryNever", rkExpiry, 2147483647.0, "sv::TDatePicker", 60, kTodayText + "-", 0, false},
        TKindCase{"ExpiryAboveNever", rkExpiry, 3e9, "sv::TDatePicker", 60, kTodayText + "-", 0, false},
        // The picker ends with the year 9999; the box still says that a date is set.
        TKindCase{"CheckedDateLast", rkCheckedDate, 2147483646.0, "sv::TDatePicker", 60, "9999-12-31+", 0, false}),
    [](const ::testing::TestParamInfo<TKindCase>& info) { return std::string(info.param.Name); });

// The colon is added only if the caption has none anywhere, not just at its end, which is why
// "a:b" stays as it is.
TEST_F(RowBuilder, ACaptionGetsExactlyOneColon)
{
    EXPECT_EQ(RowLabelText(QStringLiteral("Port:")), QStringLiteral("Port:"));
    EXPECT_EQ(RowLabelText(QStringLiteral("a:b")), QStringLiteral("a:b"));
    EXPECT_EQ(RowLabelText(QStringLiteral("User")), QStringLiteral("User:"));
    TGeneralRowBuilder builder = Builder();
    builder.AddFieldRow(QStringLiteral("Host"), QVariant(), rkText, QVariant(), false);
    EXPECT_EQ(builder.CurrentLabel()->text(), QStringLiteral("Host:"));
}

// The last argument of AddFieldRow is the read-only flag. On a line edit it sets readOnly and
// disables the button inside. Memos, rich text, combos and pickers stay usable, and only their
// dimmed label shows the state.
TEST_F(RowBuilder, ReadOnlyLocksOnlyTheEditsAndDimsEveryLabel)
{
    TGeneralRowBuilder builder = Builder();
    // All three kinds carry a RightButton in the table above, so the lookup below has an action to
    // return.
    for (int kind : {rkMasked, rkFile, rkLink}) {
        auto* edit =
            qobject_cast<QLineEdit*>(builder.AddFieldRow(QStringLiteral("x"), QStringLiteral("v"), kind, {}, true));
        ASSERT_NE(edit, nullptr);
        EXPECT_TRUE(edit->isReadOnly()) << kind;
        EXPECT_FALSE(edit->findChild<QAction*>(QStringLiteral("RightButton"))->isEnabled()) << kind;
        EXPECT_FALSE(builder.CurrentLabel()->isEnabled());
    }
    for (int kind : {rkMemo, rkRichText, rkCombo, rkPickList, rkDate, rkExpiry}) {
        QWidget* control = builder.AddFieldRow(QStringLiteral("x"), QVariant(), kind, QStringLiteral("a"), true);
        EXPECT_TRUE(control->isEnabled()) << kind;
        if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) {
            EXPECT_FALSE(memo->isReadOnly());
        }
        if (auto* editor = qobject_cast<QTextEdit*>(control)) {
            EXPECT_FALSE(editor->isReadOnly());
        }
        EXPECT_FALSE(builder.CurrentLabel()->isEnabled()) << kind;
    }
}

// The same password row is built twice by one builder, first for a link and then for a normal
// entry, and only the second gets a button on its panel. NoFocus keeps a click from taking the
// keyboard focus out of the edit.
TEST_F(RowBuilder, ALinkGetsNoGenerateButtonAndTheSpeedButtonsTakeNoFocus)
{
    m_entry.IsLink = true;
    TGeneralRowBuilder builder = Builder();
    builder.AddFieldRow(QStringLiteral("Password"), QStringLiteral("x"), rkPassword, {}, false);
    EXPECT_TRUE(builder.CurrentPanel()->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly).isEmpty());
    m_entry.IsLink = false;
    builder.AddFieldRow(QStringLiteral("Password"), QStringLiteral("x"), rkPassword, {}, false);
    ASSERT_NE(builder.LastButton(), nullptr);
    EXPECT_EQ(builder.LastButton()->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(builder.LastButton()->width(), builder.LastButton()->height());
    builder.AddFieldRow(QStringLiteral("Expires"), 46000, rkExpiry, {}, false);
    auto* extend = builder.CurrentPanel()->findChild<QToolButton*>(QStringLiteral("btnExtend"));
    ASSERT_NE(extend, nullptr);
    EXPECT_EQ(extend->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(extend->popupMode(), QToolButton::MenuButtonPopup);
    // With MenuButtonPopup a click on the button itself runs its handler and leaves the menu
    // closed. It is the one click in this test, so exactly one handler is expected in m_clicked.
    extend->click();
    builder.LastButton();
    EXPECT_EQ(m_clicked, std::vector<TRowHandler>{TRowHandler::InsertExpireClick});
}

TEST_F(RowBuilder, MaskingFollowsTheDatabaseSetting)
{
    // Built by hand instead of through Builder(), because ShowPasswords has to be set before the
    // environment reaches the builder. The second builder keeps the default of that flag and masks
    // its text.
    TRowEnvironment shown;
    shown.ShowPasswords = true;
    TGeneralRowBuilder plain(m_rows, m_entry, 1.0F, shown);
    auto* visible =
        static_cast<QLineEdit*>(plain.AddFieldRow(QStringLiteral("P"), QStringLiteral("x"), rkMasked, {}, false));
    EXPECT_EQ(visible->echoMode(), QLineEdit::Normal);
    TGeneralRowBuilder masked = Builder();
    auto* hidden =
        static_cast<QLineEdit*>(masked.AddFieldRow(QStringLiteral("P"), QStringLiteral("x"), rkMaskedCode, {}, false));
    EXPECT_EQ(hidden->echoMode(), QLineEdit::Password);
    EXPECT_EQ(hidden->findChild<QAction*>(QStringLiteral("RightButton"))->data().toInt(), 54);
}

TEST_F(RowBuilder, TheDescriptionRowCarriesTheEntryIcon)
{
    TGeneralRowBuilder builder = Builder(1.5F);
    builder.AddFieldRow(QStringLiteral("Description"), QStringLiteral("Mail"), rkDescription, {}, false);
    auto* icon = builder.CurrentPanel()->findChild<QLabel*>(QStringLiteral("imgEntryIcon"));
    ASSERT_NE(icon, nullptr);
    // The row is 60 high at scale 1.5 and the icon takes that less 12, which makes 48.
    EXPECT_EQ(icon->width(), 60 - 12);
    EXPECT_EQ(icon->cursor().shape(), Qt::PointingHandCursor);
}

struct TWidthCase
{
    float G;
    int Widest;
    int Expected;
};

class LabelWidths : public ::testing::TestWithParam<TWidthCase>
{};

// The result is the widest label plus a margin of 24, held between 100 and 400, with all three
// numbers multiplied by the scale. At 1.5 a label of 140 gives 140 + 36 = 176, one of 50 is raised
// to 150 and one of 900 is cut to 600.
TEST_P(LabelWidths, StayBetweenTheBounds)
{
    EXPECT_EQ(FittedLabelWidth(GetParam().Widest, GetParam().G), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Scales, LabelWidths,
                         ::testing::Values(TWidthCase{1.0F, 50, 100}, TWidthCase{1.0F, 100, 124},
                                           TWidthCase{1.0F, 376, 400}, TWidthCase{1.0F, 900, 400},
                                           TWidthCase{1.5F, 50, 150}, TWidthCase{1.5F, 140, 176},
                                           TWidthCase{1.5F, 900, 600}));

// WidestLabel is a running maximum that begins at 50, so the short caption leaves it alone. The
// long one is measured in the label's own font and with the added colon, since that is the text on
// screen.
TEST_F(RowBuilder, TheWidestLabelStartsAtFiftyAndGrowsWithALongerCaption)
{
    TGeneralRowBuilder builder = Builder();
    EXPECT_EQ(builder.WidestLabel(), 50);
    builder.AddFieldRow(QStringLiteral("a"), QVariant(), rkText, {}, false);
    EXPECT_EQ(builder.WidestLabel(), 50);
    const QString caption(60, QLatin1Char('W'));
    builder.AddFieldRow(caption, QVariant(), rkText, {}, false);
    EXPECT_EQ(builder.WidestLabel(), builder.CurrentLabel()->fontMetrics().horizontalAdvance(caption + ':'));
}

// A plain round-half-up would give 5 for 4.5 and 3 for 2.5. The 7.5 case rounds up under both
// rules, because 8 is the even neighbour.
TEST_F(RowBuilder, SizesRoundHalvesToEven)
{
    EXPECT_EQ(ScaledSize(5, 1.5F), 8); // 7.5
    EXPECT_EQ(ScaledSize(3, 1.5F), 4); // 4.5
    EXPECT_EQ(ScaledSize(40, 1.25F), 50);
    EXPECT_EQ(ScaledSize(2, 1.25F), 2); // 2.5
}

} // namespace
} // namespace sv
