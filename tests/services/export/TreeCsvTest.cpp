/*
 * Checks the text that a tree model becomes when it is written as CSV, first for single lines
 * through DelimitedText and then for whole files through ExportTreeToCSV. The quoting rules are
 * tested on lists of texts alone, so the file tests need only a few quoted items to show that the
 * same rules apply there. The file tests compare raw bytes, which fixes the line ends and the
 * encoding as well.
 */
#include "services/export/TreeCsv.h"

#include "core/common/Exceptions.h"

#include "tests/support/TempDir.h"

#include <QFile>
#include <QStandardItemModel>

#include <gtest/gtest.h>

namespace sv {
namespace {

// A missing file and an empty one both read as empty here, so a test for absence has to ask
// QFile::exists.
QByteArray Read(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The new items have no owner until appendRow hands them to a model or a parent item, so every row
// made here must be appended.
QList<QStandardItem*> Row(const QStringList& texts)
{
    QList<QStandardItem*> items;
    for (const QString& text : texts)
        items.append(new QStandardItem(text));
    return items;
}

struct QuoteCase
{
    const char* item;
    const char* written;
};

class CsvQuoting : public ::testing::TestWithParam<QuoteCase>
{};

TEST_P(CsvQuoting, EnclosesOnlyItemsThatNeedIt)
{
    // The "x" in front keeps the tested item from being the only one, since a single empty item is
    // written differently.
    const QStringList items{QStringLiteral("x"), QString::fromUtf8(GetParam().item)};
    EXPECT_EQ(DelimitedText(items), QStringLiteral("x;") + QString::fromUtf8(GetParam().written));
}

// A separator, a blank, a tab or a quote leads to enclosing, and a quote inside is doubled. A
// comma, a full stop or a letter outside ASCII does not.
INSTANTIATE_TEST_SUITE_P(Items, CsvQuoting,
                         ::testing::Values(QuoteCase{"plain", "plain"}, QuoteCase{"a;b", "\"a;b\""},
                                           QuoteCase{"two words", "\"two words\""},
                                           QuoteCase{"say \"hi\"", "\"say \"\"hi\"\"\""},
                                           QuoteCase{"tab\there", "\"tab\there\""}, QuoteCase{"", ""},
                                           QuoteCase{"\u00e4,.", "\u00e4,."}));

TEST(CsvQuoting, ASingleEmptyItemIsTwoQuotes)
{
    // Without the quotes the line would be empty and could not be told from a list without items.
    EXPECT_EQ(DelimitedText({QString()}), QStringLiteral("\"\""));
}

class TreeExport : public ::testing::Test
{
protected:
    test::TempDir m_dir;
    // Built from m_dir, so it has to stay declared after it.
    QString m_file = m_dir.File(QStringLiteral("history.csv"));
};

TEST_F(TreeExport, AnEmptyTreeWritesTheHeaderFromTheSecondColumn)
{
    QStandardItemModel model(0, 2);
    model.setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Value")});
    ExportTreeToCSV(&model, m_file);
    // The first column is left out, and the header line ends in CR LF even when no row follows.
    EXPECT_EQ(Read(m_file), QByteArray("Value\r\n"));
}

TEST_F(TreeExport, RowsFollowInTreeOrderInUtf8WithoutSignature)
{
    QStandardItemModel model(0, 3);
    model.setHorizontalHeaderLabels({QStringLiteral("#"), QStringLiteral("Date"), QStringLiteral("Hash value")});
    QList<QStandardItem*> first = Row({QStringLiteral("1"), QStringLiteral("2024"), QStringLiteral("a;b")});
    model.appendRow(first);
    // The model owns the items by now, but the pointers in "first" stay valid. The child is added
    // below row 1 and must come out between rows 1 and 2.
    first[0]->appendRow(Row({QStringLiteral("1.1"), QStringLiteral("child"), QString::fromUtf8("\u00fc")}));
    model.appendRow(Row({QStringLiteral("2"), QStringLiteral("x"), QStringLiteral("y")}));
    ExportTreeToCSV(&model, m_file);
    // C3 BC is the UTF-8 form of the last letter, and the file begins directly with "Date", so no
    // byte order mark may precede it.
    EXPECT_EQ(Read(m_file), QByteArray("Date;\"Hash value\"\r\n2024;\"a;b\"\r\nchild;\xC3\xBC\r\nx;y\r\n"));
}

TEST_F(TreeExport, ATreeWithoutTextsRaisesAndWritesNothing)
{
    try {
        ExportTreeToCSV(nullptr, m_file);
        FAIL();
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("OnGetText not assigned."));
    }
    // The missing model must be noticed before the file is created.
    EXPECT_FALSE(QFile::exists(m_file));
}

} // namespace
} // namespace sv
