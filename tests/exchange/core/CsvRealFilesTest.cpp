// CSV files as programs on the desktop write them (see tests/data/exchange/make-csv-fixtures.sh).
#include "core/model/Info2Items.h"
#include "exchange/core/readers/CsvImport.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace Qt::StringLiterals;

namespace sv {
namespace {

QByteArray Fixture(const char* name)
{
    // SV_TEST_DATA_DIR is a macro holding a string literal, so it joins the folder part at compile
    // time; the build has to define it.
    QFile file(QStringLiteral(SV_TEST_DATA_DIR "/exchange/") + QString::fromLatin1(name));
    // ADD_FAILURE records the failure but does not leave the function, so a file that cannot be
    // opened gives an empty array and the calling test goes on with it.
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "missing fixture " << name;
    return file.readAll();
}

struct TRealFileCase
{
    const char* File;
    const char* Delimiter;
    // One target per column in file order, so the length of the list also fixes how many columns
    // must be found.
    std::vector<TImportField> Guesses;
};

class CsvRealFileTest : public ::testing::TestWithParam<TRealFileCase>
{};

TEST_P(CsvRealFileTest, ImportsEveryEntryWhole)
{
    const QByteArray bytes = Fixture(GetParam().File);
    const TDelimitedSettings settings = CsvSplitSettings(QString::fromLatin1(GetParam().Delimiter), u"\"");
    const std::vector<TCsvColumn> columns = LoadCsvColumns(bytes, settings, true);
    std::vector<TImportField> guesses;
    for (const TCsvColumn& column : columns)
        guesses.push_back(column.Target);
    // The same columns are handed to ImportCsv below, so a wrong guess here also explains wrong
    // fields in the entries.
    EXPECT_EQ(guesses, GetParam().Guesses);

    TInfo2Items items;
    TCsvImportOptions options;
    options.Settings = settings;
    options.FirstLineNames = true;
    ASSERT_EQ(ImportCsv(bytes, columns, options, items), ImportedText());
    // Two entries, so the header line must not come through as a third.
    ASSERT_EQ(items.Count(), 2);
    const TInfo2Item* bank = items.Find(u"Первый банк 銀行"_s);
    ASSERT_TRUE(bank);
    EXPECT_EQ(bank->GetLogin(), u"ivan"_s);
    // The value holds both the qualifier and the delimiter, so it survives only if the doubled
    // quote is undone and the quoted comma does not split.
    EXPECT_EQ(bank->GetPass(), u"pa\"ss,word"_s);
    EXPECT_EQ(bank->GetURL(), u"https://bank.example"_s);
    EXPECT_EQ(bank->GetComment(), u"line one\nline two"_s);
    const TInfo2Item* mail = items.Find(u"Mail"_s);
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->GetPass(), u"simple"_s);
    EXPECT_EQ(mail->GetComment(), QString());
}

// The test name is the file name up to its first dot, as gtest takes no dots in names:
// keepassxc.csv runs as keepassxc.
INSTANTIATE_TEST_SUITE_P(
    Writers, CsvRealFileTest,
    ::testing::Values(TRealFileCase{"keepassxc.csv",
                                    ",",
                                    {ifUndefined, ifDescription, ifLogin, ifPassword, ifURL, ifComments, ifUndefined,
                                     ifUndefined, ifModified, ifUndefined}},
                      TRealFileCase{"python.csv", ",", {ifDescription, ifLogin, ifPassword, ifURL, ifComments}}),
    [](const auto& info) { return std::string(info.param.File).substr(0, std::string(info.param.File).find('.')); });

} // namespace
} // namespace sv
