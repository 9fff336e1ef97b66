#include "services/warnings/WarningStorage.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

TEST(WarningCatalogue, HoldsThirteenWarningsAllSwitchedOn)
{
    const TWarningStorage storage;
    ASSERT_EQ(storage.Warnings.Count(), 13);
    for (int n = 0; n < storage.Warnings.Count(); ++n) {
        EXPECT_FALSE(storage.Warnings[n].FChecked) << n;
        EXPECT_TRUE(storage.Warnings[n].FCheckBoxText.isEmpty()) << n;
        EXPECT_EQ(storage.Warnings[n].FImageIndex, 0) << n;
    }
    EXPECT_EQ(storage.Warnings[1].FTitle, QStringLiteral("Weak Password."));
    EXPECT_EQ(storage.Warnings[1].FHelpContext, 200);
    EXPECT_EQ(storage.Warnings[2].FDelay, 10);
    EXPECT_EQ(storage.Warnings[9].FText, storage.Warnings[9].FTitle);
    EXPECT_EQ(storage.Warnings[8].FDescription, QStringLiteral("Sentrova Vault is running in locked state."));
    EXPECT_TRUE(storage.Warnings[0].FShowCheckBox);
    EXPECT_FALSE(storage.Warnings[7].FShowCheckBox);
}

TEST(WarningCatalogue, AssignKeepsTheTargetsDescription)
{
    TWarningStorage storage;
    TWarningEntry source = storage.Warnings[2];
    source.FChecked = true;
    source.FDescription = QStringLiteral("other");
    storage.Warnings.SetItem(5, source);
    EXPECT_EQ(storage.Warnings[5].FTitle, QStringLiteral("FTP Security."));
    EXPECT_TRUE(storage.Warnings[5].FChecked);
    EXPECT_EQ(storage.Warnings[5].FDescription, QStringLiteral("Too many entries in the root folder."));
}

TEST(WarningCatalogue, AnEmptyTitleShowsTheDefaultDisplayName)
{
    TWarningEntry entry;
    EXPECT_EQ(entry.GetDisplayName(), QStringLiteral("TWarningEntry"));
    entry.FTitle = QStringLiteral("x");
    EXPECT_EQ(entry.GetDisplayName(), QStringLiteral("x"));
}

TEST(WarningCatalogue, ANewLanguageReplacesTheTextsAndKeepsTheSwitches)
{
    TWarningStorage storage;
    storage.Warnings[9].FChecked = true;
    storage.RetranslateTexts([](const QString& text) { return QStringLiteral("de:") + text; });
    EXPECT_EQ(storage.Warnings[9].FTitle, QStringLiteral("de:Disconnected from Sentrova Vault Enterprise Server."));
    EXPECT_TRUE(storage.Warnings[9].FDescription.startsWith(QStringLiteral("de:")));
    EXPECT_TRUE(storage.Warnings[9].FChecked);
    EXPECT_FALSE(storage.Warnings[8].FChecked);
}

} // namespace
} // namespace sv
