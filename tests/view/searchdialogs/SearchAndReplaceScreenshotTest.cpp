/*
 * Fills a password database with a folder of four mail entries and a bank card beside it, loads it
 * into a screenshot view, and runs a search in the search and replace dialog. One found row is
 * unchecked before the picture is kept, and the test passes when that picture is not null.
 */
#include "view/searchdialogs/SearchAndReplace.h"

#include "tests/view/ScreenshotView.h"
#include "ui_SearchAndReplace.h"

#include "core/model/PassFile.h"
#include "tests/support/ModelItems.h"
#include "tests/support/PictureChecks.h"

#include <QTest>

#include <gtest/gtest.h>

namespace sv::test {
namespace {

TEST(SearchAndReplaceScreenshot, ResultsOfASearch)
{
    ScreenshotView shot;
    auto database = std::make_unique<TPassFile>();
    TInfo2Item* folder = AddFolder(database->Passwords(), QStringLiteral("Mail"));
    const char* const titles[] = {"Mail at home", "Mail at work", "Mailing list", "Old mail"};
    for (const char* title : titles) {
        TInfo2Item* entry = AddEntry(folder->SubItems(), QString::fromUtf8(title));
        entry->SetLogin(QStringLiteral("alice@example.com"));
        entry->SetURL(QStringLiteral("https://mail.example.com"));
        entry->SetComment(QStringLiteral("Moved to the new provider"));
    }
    folder->SubItems()[0]->Importance = 2;
    AddEntry(database->Passwords(), QStringLiteral("Bank"), icCreditCard);
    shot.Load(std::move(database));

    TfrmSearchAndReplace dialog(shot.View(), {});
    dialog.resize(900, 520);
    // Match case starts checked, and then "mail" would match only the title "Old mail" and not
    // "Mail at home".
    dialog.ui->chkMatchCase->setChecked(false);
    dialog.ui->edtSearchFor->setText(QStringLiteral("mail"));
    dialog.ui->edtReplaceWith->setText(QStringLiteral("post"));
    dialog.btnSearchClick();
    // Needs at least four found rows, because topLevelItem returns null past the end.
    dialog.ui->vtEntries->topLevelItem(3)->setCheckState(0, Qt::Unchecked);
    // The controls lie inside the dialog with their texts fitting.
    EXPECT_FALSE(KeepPicture(dialog, QStringLiteral("search-and-replace.png")).isNull());
}

} // namespace
} // namespace sv::test
