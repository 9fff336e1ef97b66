/*
 * Checks the fixed table of import formats and the wizard steps that depend on it. A format is
 * known by its index, and the captions, filter lines and file patterns all follow that index.
 * ImportNextStep and ImportBackStep turn a page and a format into the number of pages to move, and
 * ImportStartHint picks the hint from the file name.
 */
#include "exchange/core/wizard/ImportFormats.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace sv {
namespace {

// Formats are addressed by number, so one inserted in the middle would shift all those after it.
// Indices just outside the list give an empty caption.
TEST(ImportFormatsTest, TheListKeepsItsFixedIndices)
{
    const QStringList captions = ImportFormatCaptions();
    ASSERT_EQ(captions.size(), kImportFormatCount);
    EXPECT_EQ(captions[0], u"Sentrova Vault XML Format (*.xml)"_s);
    EXPECT_EQ(captions[kCsvImportFormat], u"CSV Files (*.csv)"_s);
    EXPECT_EQ(captions[9], u"LastPass CSV Format (*.csv)"_s);
    EXPECT_EQ(captions[18], u"Zoho Vault CSV Format (*.csv)"_s);
    EXPECT_EQ(captions[23], u"BitDefender (*.csv)"_s);
    EXPECT_EQ(captions[25], u"MS Edge Password Manager (*.csv)"_s);
    EXPECT_EQ(ImportFormatCaption(-1), QString());
    EXPECT_EQ(ImportFormatCaption(kImportFormatCount), QString());
}

TEST(ImportFormatsTest, TheFilterHasOneLinePerFormatAndTheThirdSelectsFormatTwo)
{
    const QStringList lines = ImportFilterLines();
    ASSERT_EQ(lines.size(), kImportFormatCount);
    EXPECT_EQ(lines[2], u"Sentrova Vault Format (*.vlte *.vltd *.vlt8 *.vlt7 *.vlt6 *.vlt *.vltx *.vlbk *.vlbx)"_s);
    // The same patterns as in the filter line above, but joined with semicolons instead of blanks.
    EXPECT_EQ(ImportFormatPatterns(2), u"*.vlte;*.vltd;*.vlt8;*.vlt7;*.vlt6;*.vlt;*.vltx;*.vlbk;*.vlbx"_s);
    EXPECT_EQ(ImportFormatOfFilter(lines[2]), 2);
    EXPECT_EQ(ImportFormatOfFilter(lines[4]), 4);
    // A filter line that belongs to no format gives -1, which the step functions treat as no
    // format chosen.
    EXPECT_EQ(ImportFormatOfFilter(u"All files (*)"_s), -1);
}

struct TStepCase
{
    int Page;
    int Format;
    // Next and Back are distances, not page numbers: CSV moves by 1 from page 0 to page 1, other
    // formats by 2 straight to page 2. A distance of 0 stays on the page.
    int Next;
    int Back;
};

class ImportStepTest : public ::testing::TestWithParam<TStepCase>
{};

TEST_P(ImportStepTest, MovesByThePagesOfTheFormat)
{
    EXPECT_EQ(ImportNextStep(GetParam().Page, GetParam().Format), GetParam().Next);
    // There is nothing to go back to from page 0, so the Back value of those cases is not checked.
    if (GetParam().Page > 0)
        EXPECT_EQ(ImportBackStep(GetParam().Page, GetParam().Format), GetParam().Back);
}

// CSV goes 0, 1, 2 and back the same way; every other format 0, 2 and back; no format stays.
INSTANTIATE_TEST_SUITE_P(Pages, ImportStepTest,
                         ::testing::Values(TStepCase{0, -1, 0, 0}, TStepCase{0, kCsvImportFormat, 1, 0},
                                           TStepCase{0, 0, 2, 0}, TStepCase{0, 25, 2, 0},
                                           TStepCase{0, kImportFormatCount, 0, 0}, TStepCase{1, kCsvImportFormat, 1, 1},
                                           TStepCase{2, kCsvImportFormat, 0, 1}, TStepCase{2, 2, 0, 2}));

TEST(ImportFormatsTest, TheStartHintNamesXmlFilesIgnoringCase)
{
    EXPECT_EQ(ImportStartHint(u"/home/ann/EXPORT.XML"_s), u"Click Next to start the import."_s);
    EXPECT_EQ(ImportStartHint(u"/home/ann/export.xml"_s), u"Click Next to start the import."_s);
    EXPECT_EQ(ImportStartHint(u"/home/ann/export.csv"_s), u"Click Next to continue."_s);
    // A file merely called xml has no extension and gets the general hint.
    EXPECT_EQ(ImportStartHint(u"/home/ann/xml"_s), u"Click Next to continue."_s);
}

} // namespace
} // namespace sv
