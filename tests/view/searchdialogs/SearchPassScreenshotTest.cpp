#include "view/searchdialogs/SearchPassDialog.h"

#include "tests/services/support/SandboxedDataModule.h"
#include "tests/view/FakeViewHost.h"

#include "core/model/PassFile.h"
#include "services/images/SvgImages.h"
#include "services/options/ProgramOptions.h"
#include "tests/support/ModelItems.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestApplication.h"
#include "view/MainView.h"

#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace sv {
namespace {

using test::AddEntry;
using test::AddFolder;

void FillDatabase(TPassFile& database)
{
    TInfo2Items& top = database.Passwords();
    TInfo2Item* bank = AddFolder(top, QStringLiteral("Bank accounts"));
    TInfo2Item* savings = AddEntry(bank->SubItems(), QStringLiteral("Savings account"), icECCard);
    savings->SetLogin(QStringLiteral("ann.k"));
    savings->SetURL(QStringLiteral("https://bank.example.net"));
    savings->Importance = 0;
    TInfo2Item* mail = AddEntry(top, QStringLiteral("Mail account"));
    mail->SetLogin(QStringLiteral("ann@example.org"));
    mail->SetURL(QStringLiteral("https://mail.example.org"));
    mail->SetComment(QStringLiteral("work and family"));
    mail->Tags = QStringLiteral("mail,private");
    TInfo2Item* card = AddEntry(top, QStringLiteral("Travel card"), icCreditCard);
    card->Importance = 2;
    card->EDate = FromQDateTime(QDateTime(QDate(2027, 6, 30), QTime(0, 0)));
    AddEntry(top, QStringLiteral("Router"))->SetLogin(QStringLiteral("admin"));
}

TEST(SearchPassScreenshot, ShowsTheFiltersAndTheResultsWithTheirPictures)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    test::EnsureWidgetsApplication();
    test::ProgramSandbox sandbox;
    test::TSandboxedDataModule module(sandbox);
    test::FakeViewHost host;
    test::TempDir dir;
    const auto tab = std::make_unique<QWidget>();
    TCurFile file;
    file.LocalFileName = file.DisplayFileName = dir.Write(QStringLiteral("Home.vltd"), "db");
    TSharedImages images;
    images.InitImageLists(1.0F);
    images.LoadImageLists(FolderSvgReader(), false);
    auto* view = new TMainView(tab.get(), file, &host);
    view->SetSharedImages(&images);
    auto database = std::make_unique<TPassFile>();
    FillDatabase(*database);
    view->LoadWorkingFile(file, database);

    TfrmSearchPass dialog({*view, nullptr, {}});
    dialog.Prepare(&view->WorkingFile()->Passwords());
    dialog.resize(900, 820);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.findChild<QLineEdit*>(QStringLiteral("edtDescription"))->setText(QStringLiteral("*a*"));
    dialog.bbnSearchClick();
    QCoreApplication::processEvents();

    auto* list = dialog.findChild<QTreeWidget*>(QStringLiteral("vtEntries"));
    ASSERT_EQ(list->topLevelItemCount(), 4);
    EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("Bank accounts"));
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        EXPECT_FALSE(list->topLevelItem(row)->icon(1).isNull()) << row;
    const QImage picture = dialog.grab().toImage();
    ASSERT_FALSE(picture.isNull());
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(SV_ARTIFACT_DIR)));
    EXPECT_TRUE(picture.save(QStringLiteral(SV_ARTIFACT_DIR "/advanced-search.png")));
    dialog.hide();
}

} // namespace
} // namespace sv
