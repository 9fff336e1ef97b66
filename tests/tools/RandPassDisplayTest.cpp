/*
 * Checks what the generator window displays: the quality text under a password and the characters
 * of the moving matrix. Unlike a test with scripted tools, it uses the program's own password
 * tools and an opened dictionary, so the ratings are the real ones. The fixture sets both up
 * before a window is opened and closes the dictionary afterwards, because it is shared by the
 * whole program.
 */
#include "tools/RandPass.h"

#include "ui_RandPass.h"

#include "tests/tools/GeneratorFixture.h"

#include "services/options/ProgramOptions.h"
#include "tools/core/Dictionary.h"
#include "tools/core/QualityEstimate.h"

#include <QLabel>
#include <QLineEdit>

namespace sv {
namespace {

// What the generator window shows: the estimate through the program's password tools and the
// dictionary built beside the tests, and the character matrix.
class RandPassDisplayTest : public test::GeneratorTest
{
protected:
    RandPassDisplayTest()
    {
        // The base fixture's install is undone before the program's tools go in, so just one is in
        // force at a time.
        m_toolsInstall.reset();
        m_toolsInstall.emplace(SetPasswordTools, CreatePasswordTools());
        OpenDictionary();
    }
    ~RandPassDisplayTest() override { ProgramDictionary().Close(); }

    // The page is set in the options first, because the window takes its starting page from them.
    // Prepare has to run before the window is shown.
    std::unique_ptr<TfrmRandPass> OpenStandardPage()
    {
        ProgramOptions.DizGeneratorTab = TfrmRandPass::pgStandard;
        auto form = std::make_unique<TfrmRandPass>(nullptr, false, &m_view, nullptr, QString(), m_random);
        form->Prepare();
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return form;
    }
};

// The rating does not follow the bits alone: "P@ssw0rd" has 52 bits and is very weak, while
// "qwxzkjvb" has 38 and is weak. Sixteen equal letters and sixteen consecutive ones both count as
// 9 bits.
TEST_F(RandPassDisplayTest, RunsAndStandInsAreRatedWeak)
{
    ASSERT_TRUE(ProgramDictionary().Available());
    auto form = OpenStandardPage();
    const struct
    {
        const char* password;
        const char* shown;
    } cases[] = {{"aaaaaaaaaaaaaaaa", "Very weak (Length: 16 chars; Entropy: 9 bits)"},
                 {"abcdefghijklmnop", "Very weak (Length: 16 chars; Entropy: 9 bits)"},
                 {"P@ssw0rd", "Very weak (Length: 8 chars; Entropy: 52 bits)"},
                 {"Tr0ub4dor&3", "Strong (Length: 11 chars; Entropy: 72 bits)"},
                 {"qwxzkjvb", "Weak (Length: 8 chars; Entropy: 38 bits)"}};
    for (const auto& c : cases) {
        form->Form().edtPassword->setText(QString::fromLatin1(c.password));
        EXPECT_EQ(form->Form().lblPQual->text().toStdString(), c.shown) << c.password;
    }
}

// The codes 127 to 159 are control codes without a picture. Both ends count, so at least 33
// characters must have been checked.
TEST_F(RandPassDisplayTest, TheMatrixShowsNoControlCodes)
{
    auto form = OpenStandardPage();
    EXPECT_GE(ExpectNoBoxesThroughTheRain(form->MatrixGenerator()), 159 - 127 + 1);
}

} // namespace
} // namespace sv
