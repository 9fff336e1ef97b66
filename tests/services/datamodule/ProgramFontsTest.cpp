/*
 * Checks how font names from the options become usable fonts: an installed family is kept, a
 * missing one is replaced by the system's font of the same kind, and the size stays in both cases.
 * The last test follows this through the data module's password and view fonts.
 */
#include "services/datamodule/ProgramFonts.h"

#include "services/datamodule/DmStorage.h"
#include "services/options/ProgramOptions.h"
#include "tests/services/support/SandboxedDataModule.h"
#include "tests/support/TestApplication.h"

#include <QFontDatabase>
#include <QFontInfo>

#include <gtest/gtest.h>

namespace sv {
namespace {

class ProgramFonts : public ::testing::TestWithParam<QFontDatabase::SystemFont>
{
protected:
    static void SetUpTestSuite()
    {
        // Has to be set before the application object exists, as Qt picks its platform then;
        // "offscreen" needs no display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        test::EnsureWidgetsApplication();
    }
};

TEST_P(ProgramFonts, AMissingFamilyBecomesTheSystemsFontOfItsKindInItsSize)
{
    const QFont font = ProgramFont(QStringLiteral("No Such Family 7f3a"), 13, GetParam());
    EXPECT_EQ(font.family(), QFontDatabase::systemFont(GetParam()).family());
    EXPECT_EQ(font.pointSize(), 13);
}

TEST_P(ProgramFonts, AnInstalledFamilyIsKept)
{
    // Which families exist depends on the machine, so one is taken from its own list, after making
    // sure that there is one.
    const QStringList families = QFontDatabase::families();
    ASSERT_FALSE(families.isEmpty());
    const QFont font = ProgramFont(families.last(), 11, GetParam());
    EXPECT_EQ(font.family(), families.last());
    EXPECT_EQ(font.pointSize(), 11);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ProgramFonts, ::testing::Values(QFontDatabase::FixedFont, QFontDatabase::GeneralFont));

// Runs once and without a parameter, so GetParam() may not be used here; the kinds come from the
// rows.
TEST_F(ProgramFonts, TheModulesFontsAreOfTheirKindAndTheStoredNamesStay)
{
    test::ProgramSandbox sandbox;
    test::TSandboxedDataModule module{sandbox};
    struct Row
    {
        QFont font;
        QString name;
        QFontDatabase::SystemFont kind;
    };
    for (const Row& row : {Row{dmStorage().PasswordFont(), QStringLiteral("Consolas"), QFontDatabase::FixedFont},
                           Row{dmStorage().ViewFont(), QStringLiteral("Segoe UI"), QFontDatabase::GeneralFont}}) {
        // Both outcomes are right, depending on whether the machine has the family.
        const QString expected =
            QFontDatabase::hasFamily(row.name) ? row.name : QFontDatabase::systemFont(row.kind).family();
        EXPECT_EQ(row.font.family(), expected);
        EXPECT_EQ(row.font.pointSize(), 10);
    }
    EXPECT_TRUE(QFontInfo(dmStorage().PasswordFont()).fixedPitch()) << "passwords are shown in a fixed-width font";
    // The replacement affects only the font in use. If it reached the options, the user's choice
    // would be lost.
    EXPECT_EQ(ProgramOptions.GlobalPassFontName, QStringLiteral("Consolas"));
    EXPECT_EQ(ProgramOptions.GlobalViewFontName, QStringLiteral("Segoe UI"));
}

} // namespace
} // namespace sv
