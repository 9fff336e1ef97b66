/*
 * Tests the parts of the entry dialog that deal with web addresses, the parameter menu, warnings,
 * web form data and one-time codes, together with two small dialogs it opens. Most tests let
 * Modify open the entry dialog and check its widgets while it is open, with handlers for nested
 * dialogs set up before the action that opens them. The last two build their dialog directly
 * without showing it. The clipboard and the scale factor are shared by the whole process, so tests
 * set a known clipboard text first and restore the scale afterwards.
 */
#include "tests/entries/dialogs/DialogFixture.h"

#include "ui_AddURLTemplate.h"
#include "ui_TotpSettings.h"

#include "entries/dialogs/TotpSettings.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

namespace sv {
namespace {

using test::EntryDialogTest;
using test::WhenModalOpens;

// Gives the texts from top to bottom, so that content and order are checked in one comparison.
QStringList Items(const QListWidget& list)
{
    QStringList texts;
    for (int i = 0; i < list.count(); ++i)
        texts << list.item(i)->text();
    return texts;
}

class EntryURLs : public EntryDialogTest
{};

// Adding trims the text, ignores blank input and skips what the list already holds in any case.
// Editing applies none of this and even takes an empty text.
TEST_F(EntryURLs, AddSkipsAnAddressTheListHoldsInAnyCaseAndEditTakesAnyText)
{
    TInfo2Item* entry = AddEntry(icPassword);
    entry->URLs.Add(QStringLiteral("*Shop.example*"));
    Modify(*entry, [](TfrmNewModPasswd& form) {
        auto* list = Find<QListWidget>(form, "lbURLs");
        // Adds one custom mask through the address dialog. The handler has to be set before
        // acAddURLExecute, which opens the dialog, and it keeps its own copy of the text.
        const auto associate = [&form](const QString& custom) {
            WhenModalOpens<TfrmAddURLTemplate>([custom](TfrmAddURLTemplate& dialog) {
                dialog.Form().rbCustomMask->setChecked(true);
                EXPECT_TRUE(dialog.Form().edtCustomMask->isEnabled());
                dialog.Form().edtCustomMask->setText(custom);
                dialog.accept();
            });
            form.acAddURLExecute();
        };
        associate(QStringLiteral("*shop.EXAMPLE*"));
        associate(QStringLiteral("   "));
        EXPECT_EQ(Items(*list), QStringList{"*Shop.example*"});
        // The spaces at both ends are dropped before the mask is stored.
        associate(QStringLiteral(" *bank.example* "));
        EXPECT_EQ(Items(*list), (QStringList{"*Shop.example*", "*bank.example*"}));
        // Editing works on the current row, here the bank's mask.
        list->setCurrentRow(1);
        WhenModalOpens<QInputDialog>([](QInputDialog& input) {
            EXPECT_EQ(input.textValue(), QStringLiteral("*bank.example*"));
            input.setTextValue(QString());
            input.accept();
        });
        form.acEditURLExecute();
        EXPECT_EQ(Items(*list), (QStringList{"*Shop.example*", ""}));
        form.Action("acClearURLs")->trigger();
        EXPECT_EQ(list->count(), 0);
        form.done(QDialog::Accepted);
    });
    EXPECT_TRUE(entry->URLs.Items().isEmpty());
}

// The parameter is the program's scale factor.
class ParameterMenuPlaces : public EntryURLs, public ::testing::WithParamInterface<float>
{};

TEST_P(ParameterMenuPlaces, DropsDownUnderTheRightEndOfTheBoxWhereverThePointerIs)
{
    const float savedScale = ProgramScaleFactor();
    // Set before the dialog is built, so that its layout already uses this scale.
    SetProgramScaleFactor(GetParam());
    TInfo2Item* entry = AddEntry(icPassword);
    Modify(*entry, [](TfrmNewModPasswd& form) {
        form.move(0, 0);
        auto* pages = Find<QTabWidget>(form, "PageControl1");
        // The box's page has to be in front before its place on the screen is measured.
        pages->setCurrentWidget(Find<QWidget>(form, "tsAdditional"));
        auto* box = Find<QLineEdit>(form, "edtParamStr");
        // The pointer rests near the box's upper left corner, so a menu opened at the pointer
        // would miss the expected place.
        QCursor::setPos(box->mapToGlobal(QPoint(2, 2)));
        // Stays at this value if no popup appears, which then fails the comparison.
        QPoint shownAt(-1, -1);
        // A menu run modally would stop the test: the popup is looked at and closed from the event loop.
        QTimer::singleShot(0, [&shownAt] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                shownAt = popup->pos();
                popup->close();
            }
        });
        box->findChild<QAction*>(QStringLiteral("acInsertField"))->trigger();
        // Lets the timer run if the menu did not do so itself. It has to fire before shownAt goes
        // out of scope, since the handler holds a reference to it.
        QCoreApplication::processEvents();
        // The distance from the right end grows with the scale: 20 pixels at 1.0 and 30 at 1.5.
        const int fromRight = qRound(20 * GetParam());
        EXPECT_EQ(shownAt, box->mapToGlobal(QPoint(box->width() - fromRight, box->height())));
        form.done(QDialog::Rejected);
    });
    SetProgramScaleFactor(savedScale);
}

INSTANTIATE_TEST_SUITE_P(Scales, ParameterMenuPlaces, ::testing::Values(1.0F, 1.5F));

// Level 4 is chosen while the warning is on, because the check needs a verification box that was
// enabled before the tick is removed.
TEST_F(EntryURLs, UntickingTheWarningDisablesEveryWarningControl)
{
    TInfo2Item* entry = AddEntry(icPassword);
    Modify(*entry, [](TfrmNewModPasswd& form) {
        auto* warn = Find<QCheckBox>(form, "chkShowWarning");
        warn->setChecked(true);
        Find<QRadioButton>(form, "rbWarningLevel4")->setChecked(true);
        EXPECT_TRUE(Find<QLineEdit>(form, "edtWarningVerification")->isEnabled());
        warn->setChecked(false);
        for (const char* name :
             {"memWarningMessage", "rbWarningLevel1", "rbWarningLevel3", "rbWarningLevel4", "edtWarningVerification"})
            EXPECT_FALSE(Find<QWidget>(form, name)->isEnabled()) << name;
    });
}

// The box is given a stale text on purpose: copying has to work out the code afresh. A second item
// with the same secret supplies the expected code.
TEST_F(EntryURLs, TheCopyButtonCopiesTheCodeOfTheSecretNotTheBox)
{
    TInfo2Item* entry = AddEntry(icPassword);
    entry->Secret = QStringLiteral("JBFHX9CSUMMI2IFV");
    QApplication::clipboard()->setText(QStringLiteral("before"));
    Modify(*entry, [](TfrmNewModPasswd& form) {
        auto* code = Find<QLineEdit>(form, "edtTOTP");
        QAction* copy = nullptr;
        // The copy button is an action attached to the line edit, so it is looked up among the
        // edit's own actions.
        for (QAction* action : code->actions())
            if (action->objectName() == QStringLiteral("acCopyTOTP"))
                copy = action;
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->property("imageIndex").toInt(), 20);
        // The box may be a period behind: what is copied comes from the secret.
        code->setText(QStringLiteral("stale"));
        TInfo2Item probe;
        probe.Secret = QStringLiteral("JBFHX9CSUMMI2IFV");
        const QString before = probe.GetOTP();
        copy->trigger();
        const QString copied = QApplication::clipboard()->text();
        // A period may end between the two readings of the clock.
        EXPECT_TRUE(copied == before || copied == probe.GetOTP()) << copied.toStdString();
        EXPECT_EQ(copied.size(), 6);
        form.done(QDialog::Rejected);
    });
}

// The editor fills in the title both times but first returns false. The dialog must then show
// nothing and stay unmodified, which proves that the returned value decides and not the changed
// copy.
TEST_F(EntryURLs, WebFormDataShowTheEditorsWindowTitleAndMarkTheDialogChanged)
{
    TInfo2Item* entry = AddEntry(icPassword);
    bool accept = false;
    int opened = 0;
    EntryDialogEnvironment().EditWebFormData = [&](QWidget*, TInfo2Item& copy) {
        ++opened;
        EXPECT_NE(&copy, entry) << "the editor works on the dialog's copy";
        copy.WndTitle = QStringLiteral("Shop - Sign in");
        return accept;
    };
    Modify(*entry, [&](TfrmNewModPasswd& form) {
        auto* button = Find<QPushButton>(form, "btnWebFormData");
        auto* title = Find<QComboBox>(form, "cbWndTitle");
        ASSERT_TRUE(button->isEnabled());
        button->click();
        EXPECT_FALSE(form.FModified);
        EXPECT_TRUE(title->currentText().isEmpty());
        accept = true;
        button->click();
        EXPECT_TRUE(form.FModified);
        EXPECT_EQ(title->currentText(), QStringLiteral("Shop - Sign in"));
        form.done(QDialog::Rejected);
    });
    EXPECT_EQ(opened, 2);
}

// Without a secret the code box is empty and its timer rests. Accepting the settings fills the box
// and starts the timer at once, and accepting the entry dialog stores the secret.
TEST_F(EntryURLs, TotpSettingsRefreshTheCodeAndItsTimer)
{
    TInfo2Item* entry = AddEntry(icPassword);
    QApplication::clipboard()->setText(QStringLiteral("before"));
    Modify(*entry, [](TfrmNewModPasswd& form) {
        auto* code = Find<QLineEdit>(form, "edtTOTP");
        EXPECT_TRUE(code->text().isEmpty());
        EXPECT_FALSE(form.TimerTOTP()->isActive());
        // An empty box copies nothing.
        form.edtTOTPRightButtonClick();
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
        WhenModalOpens<TfrmTotpSettings>([](TfrmTotpSettings& dialog) {
            dialog.Form().edtSecret->setText(QStringLiteral("JBFHX9CSUMMI2IFV"));
            dialog.accept();
        });
        form.btnTotpSettingsClick();
        EXPECT_FALSE(code->text().isEmpty());
        EXPECT_TRUE(form.TimerTOTP()->isActive());
        form.done(QDialog::Accepted);
    });
    EXPECT_EQ(entry->Secret, QStringLiteral("JBFHX9CSUMMI2IFV"));
}

// Loading brings values into the range of the boxes, 0 digits to 4 and a period of 600 to 300, and
// saving writes the corrected values back. The defaults reset algorithm, digits and period but
// leave the secret as typed.
TEST(TotpSettings, ClampDigitsAndPeriodAndDefaultsKeepTheSecret)
{
    // Widgets need a running QApplication, and this test has no fixture that provides one.
    test::EnsureWidgetsApplication();
    TInfo2Item entry;
    entry.Secret = QStringLiteral("old");
    entry.TotpAlg = 2;
    entry.TotpDigits = 0;
    entry.TotpPeriod = 600;
    TfrmTotpSettings dialog(nullptr);
    dialog.Load(entry);
    EXPECT_EQ(dialog.Form().nbDigits->value(), 4);
    EXPECT_EQ(dialog.Form().nbPeriod->value(), 300);
    dialog.Save(entry);
    EXPECT_EQ(entry.TotpDigits, 4);
    EXPECT_EQ(entry.TotpPeriod, 300);
    EXPECT_EQ(entry.TotpAlg, 2);
    dialog.Form().edtSecret->setText(QStringLiteral("edited"));
    dialog.btnDefaultsClick();
    dialog.Save(entry);
    EXPECT_EQ(entry.Secret, QStringLiteral("edited"));
    EXPECT_EQ(entry.TotpAlg, 0);
    EXPECT_EQ(entry.TotpDigits, 6);
    EXPECT_EQ(entry.TotpPeriod, 30);
}

// The first choice drops the scheme, the query and the last path segment, which leaves
// "mail.example.com/account"; the second keeps only the site, "example.com", and is the one
// preselected.
TEST(URLAssociation, OffersTheFolderAndTheSiteAndHidesTheFolderWhenBothAreEqual)
{
    test::EnsureWidgetsApplication();
    TfrmAddURLTemplate deep(nullptr, QStringLiteral("https://mail.example.com/account/login?x=1"));
    EXPECT_EQ(deep.Form().rbExact->text(), QStringLiteral("*mail.example.com/account*"));
    EXPECT_EQ(deep.Form().rbMask->text(), QStringLiteral("*example.com*"));
    // isHidden is asked instead of isVisible because this dialog is not shown, and isVisible would
    // then be false for every widget in it.
    EXPECT_FALSE(deep.Form().rbExact->isHidden());
    EXPECT_TRUE(deep.Form().rbMask->isChecked());
    EXPECT_FALSE(deep.Form().edtCustomMask->isEnabled());
    EXPECT_EQ(deep.Result(), QStringLiteral("*example.com*"));
    deep.Form().rbExact->setChecked(true);
    EXPECT_EQ(deep.Result(), QStringLiteral("*mail.example.com/account*"));

    // Here "login" is the only path segment, so no folder remains and that choice is hidden.
    TfrmAddURLTemplate flat(nullptr, QStringLiteral("https://www.example.com/login"));
    EXPECT_TRUE(flat.Form().rbExact->isHidden());
    EXPECT_EQ(flat.Form().edtCustomMask->text(), QStringLiteral("https://www.example.com/login"));
    flat.Form().rbCustomMask->setChecked(true);
    // A blank custom mask gives an empty result, not a mask of spaces.
    flat.Form().edtCustomMask->setText(QStringLiteral("   "));
    EXPECT_EQ(flat.Result(), QString());
}

} // namespace
} // namespace sv
