/*
 * Checks how a phrase becomes a password, how the table of leet characters is read and saved, and
 * how the generator window ties the two together. The conversion tests call the function directly
 * with scripted random draws, so their results are exact. The table tests write or edit the
 * configuration file, let the window load it, close the window and then read the file again. The
 * last test goes through the installed generator, as a caller elsewhere in the program would.
 */
#include "tools/EasyDizGenerator.h"

#include "ui_EasyDizGenerator.h"

#include "tests/tools/GeneratorFixture.h"

#include "core/common/WipingString.h"
#include "services/globals/XmlCfgFile.h"
#include "services/neighbours/PasswordGenerators.h"

#include <QFile>

namespace sv {
namespace {

// One row of the table test: the input phrase and style, the numbers the random source hands out
// in order, and the expected password with its template. The template has one character per
// password character and records how it was made.
struct TConversionCase
{
    const char16_t* Phrase;
    int Style;
    std::vector<std::uint32_t> Draws;
    const char16_t* Password;
    const char* Template;
};

class ConvertPhraseTest : public ::testing::TestWithParam<TConversionCase>
{};

// Runs one row and also checks the use of the random source: a draw asks for a number below 2, and
// the fixed styles draw nothing. "7 seas" in the random style has one scripted draw for two words,
// because the digit is taken over without a draw.
TEST_P(ConvertPhraseTest, BuiltInTable)
{
    const TConversionCase& c = GetParam();
    test::ScriptedRandom random;
    random.Script.assign(c.Draws.begin(), c.Draws.end());
    const TConvertedPhrase converted =
        ConvertPhraseToPassword(QString::fromUtf16(c.Phrase), c.Style, BuiltInLeetTable(), random);
    EXPECT_EQ(converted.Password, QString::fromUtf16(c.Password));
    EXPECT_EQ(converted.Template, QString::fromLatin1(c.Template));
    for (const std::uint32_t bound : random.Bounds)
        EXPECT_EQ(bound, 2u);
    EXPECT_EQ(random.Bounds.size(), c.Style == csRandomLeets ? c.Draws.size() : 0u);
}

INSTANTIATE_TEST_SUITE_P(Styles, ConvertPhraseTest,
                         ::testing::Values(TConversionCase{u"Hello world 42 Times", csOriginal, {}, u"Hw4T", "OOOO"},
                                           TConversionCase{u"apple mango", csLeet1, {}, u"4m", "1O"},
                                           TConversionCase{u"apple mango", csLeet2, {}, u"@m", "2O"},
                                           TConversionCase{u"Ice", csRandomLeets, {0}, u"!", "1"},
                                           TConversionCase{u"ice", csRandomLeets, {1}, u"1", "2"},
                                           TConversionCase{u"Fox", csRandomLeets, {0}, u"F", "G"},
                                           TConversionCase{u"fox", csRandomLeets, {1}, u"f", "k"},
                                           TConversionCase{u"Bear", csRandomLeets, {0}, u"b", "k"},
                                           TConversionCase{u"bear", csRandomLeets, {1}, u"8", "1"},
                                           TConversionCase{u"7 seas", csRandomLeets, {1}, u"7$", "O2"},
                                           TConversionCase{u"7 seas", csLeet1, {}, u"75", "O1"},
                                           TConversionCase{u"7 seas", csLeet2, {}, u"7$", "O2"},
                                           TConversionCase{u"7 seas", csOriginal, {}, u"7s", "OO"},
                                           TConversionCase{u"  a   b\n\nc\r\nd\t ", csOriginal, {}, u"abcd", "OOOO"},
                                           TConversionCase{u"über ärger ,komma", csOriginal, {}, u"", ""}));

// The letter A is left with a second leet but no first one. The draws 0 and 1 then give "A" and
// "a", as for a letter without leets, and the @ does not appear.
TEST(ConvertPhrase, LeetTwoWithoutLeetOneIsNotUsedAtRandom)
{
    TLeetTable table = BuiltInLeetTable();
    table[0] = TLeet{QChar(), QChar(u'@')};
    test::ScriptedRandom random;
    random.Script = {0, 1};
    const TConvertedPhrase converted =
        ConvertPhraseToPassword(QStringLiteral("Anna anna"), csRandomLeets, table, random);
    EXPECT_EQ(converted.Password, QStringLiteral("Aa"));
    EXPECT_EQ(converted.Template, QStringLiteral("Gk"));
}

// Works on the leet table file. Its helper saves a file holding just the keys a test writes, so
// the absent keys show the fallback.
class LeetTableTest : public test::GeneratorTest
{
protected:
    void WriteFile(const std::function<void(TXMLCfgFile&)>& fill)
    {
        TXMLCfgFile file(LeetTableFileName());
        fill(file);
        file.Save();
    }
};

// A key that is present but empty switches that leet off, while an absent key falls back to the
// built-in character: A loses its first leet and keeps @. From " \tqz " the blanks are skipped and
// the first remaining character, q, is taken. A file that does not exist yields the whole built-in
// table.
TEST_F(LeetTableTest, EmptyKeyMeansNoneAndMissingKeyBuiltIn)
{
    WriteFile([](TXMLCfgFile& file) {
        file.WriteString(QStringLiteral("LEETS"), QStringLiteral("A1"), QString());
        file.WriteString(QStringLiteral("LEETS"), QStringLiteral("B2"), QStringLiteral(" \tqz "));
    });
    const TLeetTable table = LoadLeetTable(LeetTableFileName());
    EXPECT_TRUE(table[0].Leet1.isNull());
    EXPECT_EQ(table[0].Leet2, QChar(u'@'));
    EXPECT_EQ(table[1].Leet1, QChar(u'8'));
    EXPECT_EQ(table[1].Leet2, QChar(u'q'));
    EXPECT_EQ(LoadLeetTable(m_sandbox.Path(QStringLiteral("missing.cfg"))), BuiltInLeetTable());
}

// The grid has two halves of three columns, letter, first leet and second leet, with the letters
// starting in row 1. Cell (1, 1) is therefore the first leet of A, and cell (13, 5) the second
// leet of Z, table index 25. Cancelling discards the password but still saves the table.
TEST_F(LeetTableTest, EditedCellIsSavedOnCancel)
{
    {
        TfrmEasyDizGenerator form(nullptr, m_random);
        QTableWidget& grid = *form.Form().grdLeet;
        ASSERT_EQ(grid.rowCount(), 14);
        ASSERT_EQ(grid.columnCount(), 6);
        EXPECT_EQ(grid.item(1, 0)->text(), QStringLiteral("A"));
        EXPECT_EQ(grid.item(1, 3)->text(), QStringLiteral("N"));
        EXPECT_FALSE(grid.item(1, 0)->flags() & Qt::ItemIsEditable);
        grid.item(1, 1)->setText(QStringLiteral(" qx"));
        grid.item(13, 5)->setText(QString());
        form.reject();
    }
    // The window is gone by the end of the inner block, so this reads what really reached the
    // file.
    const TLeetTable table = LoadLeetTable(LeetTableFileName());
    EXPECT_EQ(table[0].Leet1, QChar(u'q'));
    EXPECT_TRUE(table[25].Leet2.isNull());
    EXPECT_EQ(table[25].Leet1, QChar(u'2'));
}

// The file starts with x as the first leet of A, so the test can tell a restored table from one
// that was never changed. After the restore and a cancel, the file must load as the built-in
// table.
TEST_F(LeetTableTest, RestoreThenCancelSavesBuiltInTable)
{
    WriteFile([](TXMLCfgFile& file) {
        file.WriteString(QStringLiteral("LEETS"), QStringLiteral("A1"), QStringLiteral("x"));
    });
    {
        TfrmEasyDizGenerator form(nullptr, m_random);
        EXPECT_EQ(form.LeetTable()[0].Leet1, QChar(u'x'));
        form.Form().PageControl1->setCurrentIndex(1);
        // The window is not shown here, so isVisible would be false in either case; isHidden tells
        // the button's own state.
        EXPECT_FALSE(form.Form().btnRestore->isHidden());
        form.Form().btnRestore->click();
        EXPECT_EQ(form.Form().grdLeet->item(1, 1)->text(), QStringLiteral("4"));
        form.reject();
    }
    EXPECT_EQ(LoadLeetTable(LeetTableFileName()), BuiltInLeetTable());
}

TEST_F(LeetTableTest, GenerateKeepsPreviousPasswordWhenNothingConverts)
{
    TfrmEasyDizGenerator form(nullptr, m_random);
    Ui::TfrmEasyDizGenerator& ui = form.Form();
    EXPECT_FALSE(ui.btnGenerate->isEnabled());
    EXPECT_FALSE(ui.btnOK->isEnabled());
    EXPECT_TRUE(ui.btnRestore->isHidden());
    ui.cbTemplateStyle->setCurrentIndex(csOriginal);
    ui.edtPhrase->setPlainText(QStringLiteral("My dog eats 3 bones"));
    ui.btnGenerate->click();
    EXPECT_EQ(ui.edtPassword->text(), QStringLiteral("Mde3b"));
    EXPECT_EQ(ui.edtTemplate->text(), QStringLiteral("OOOOO"));
    EXPECT_TRUE(ui.btnOK->isEnabled());
    EXPECT_FALSE(ui.lblQuality->text().isEmpty());
    // Neither word here starts with a character the conversion accepts, so the result is empty.
    // The window then leaves the earlier password and its template in place instead of clearing
    // them.
    ui.edtPhrase->setPlainText(QStringLiteral(u"ärger ,komma"));
    ui.btnGenerate->click();
    EXPECT_EQ(ui.edtPassword->text(), QStringLiteral("Mde3b"));
    EXPECT_EQ(ui.edtTemplate->text(), QStringLiteral("OOOOO"));
}

TEST_F(LeetTableTest, SeamReturnsPasswordOnOkOnly)
{
    test::TScopedInstall<IPrimaryPasswordGenerator> install(SetPrimaryPasswordGenerator,
                                                            CreatePrimaryPasswordGenerator(m_random));
    // The handler has to be set before the call below, which does not return until the dialog is
    // closed. With the first leet, a, m, c and s become 4, m, [ and 5.
    test::WhenModalOpens<TfrmEasyDizGenerator>([](TfrmEasyDizGenerator& form) {
        form.Form().cbTemplateStyle->setCurrentIndex(csLeet1);
        form.Form().edtPhrase->setPlainText(QStringLiteral("all my cats sleep"));
        form.Form().btnGenerate->click();
        form.Form().btnOK->click();
    });
    TWipingString password;
    ASSERT_TRUE(ExecutePrimaryPasswordGenerator(nullptr, password));
    EXPECT_EQ(password.Text(), QStringLiteral("4m[5"));
    // On cancel the call returns false and must leave the caller's password from the first run
    // untouched.
    test::WhenModalOpens<TfrmEasyDizGenerator>([](TfrmEasyDizGenerator& form) { form.reject(); });
    EXPECT_FALSE(ExecutePrimaryPasswordGenerator(nullptr, password));
    EXPECT_EQ(password.Text(), QStringLiteral("4m[5"));
    EXPECT_TRUE(QFile::exists(LeetTableFileName()));
}

} // namespace
} // namespace sv
