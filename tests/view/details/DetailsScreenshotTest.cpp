#include "view/details/DetailsPane.h"

#include "tests/services/support/SandboxedDataModule.h"
#include "tests/view/FakeViewHost.h"

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "services/images/SvgImages.h"
#include "services/options/ProgramOptions.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestApplication.h"
#include "view/MainView.h"

#include <QDir>

#include <QImage>
#include <QLabel>
#include <QTest>
#include <algorithm>

#include <gtest/gtest.h>

namespace sv {
namespace {

std::unique_ptr<TPassFile> PaneDatabase(TInfo2Item*& login, TInfo2Item*& card)
{
    auto file = std::make_unique<TPassFile>();
    TInfo2Items& top = file->Passwords();
    login = top.AddNewItem(icPassword);
    login->ID = QStringLiteral("Mail");
    login->SetLogin(QStringLiteral("ann@example.org"));
    login->SetPass(QStringLiteral("correct horse battery staple"));
    login->SetURL(QStringLiteral("https://mail.example.org"));
    login->Secret = QStringLiteral("JBSWY3DPEHPK3PXP");
    login->Importance = 0;
    login->Category = QStringLiteral("Home");
    login->Tags = QStringLiteral("mail, daily");
    login->SetComment(QStringLiteral("Recovery codes are in the safe.\nSecond line of the note."));
    card = top.AddNewItem(icCreditCard);
    card->ID = QStringLiteral("Visa Gold");
    TPswFields& fields = card->GetFields();
    fields[0]->SetValue(QStringLiteral("2"));
    fields[1]->SetValue(QStringLiteral("Ann Example"));
    fields[2]->SetValue(QStringLiteral("4111111111111111"));
    fields[3]->SetValue(QStringLiteral("12/29"));
    fields[4]->SetValue(QStringLiteral("123"));
    fields[5]->SetValue(QStringLiteral("+1 555 0100"));
    fields[6]->SetValue(QStringLiteral("https://bank.example.net"));
    fields[9]->SetValue(QStringLiteral("4321"));
    card->Author = QStringLiteral("ann");
    return file;
}

// The pane on a real X server, one picture per entry, kept as test artefacts.
TEST(DetailsScreenshot, ShowsAOneTimePasswordEntryAndACreditCard)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    test::EnsureWidgetsApplication();
    test::ProgramSandbox sandbox;
    test::TSandboxedDataModule module(sandbox);
    ProgramOptions.GroupMode = 0;
    test::FakeViewHost host;
    test::TempDir dir;
    const auto tab = std::make_unique<QWidget>();
    TCurFile file;
    file.LocalFileName = file.DisplayFileName = dir.Write(QStringLiteral("Home.vlte"), "db");
    TSharedImages images;
    images.InitImageLists(1.0F);
    images.LoadImageLists(FolderSvgReader(), false);
    auto* view = new TMainView(tab.get(), file, &host);
    view->SetSharedImages(&images);
    TInfo2Item* login = nullptr;
    TInfo2Item* card = nullptr;
    auto database = PaneDatabase(login, card);
    view->LoadWorkingFile(file, database);
    view->DetailsPane().RefreshToolbar();
    tab->resize(1100, 560);
    tab->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tab.get()));
    const QSize wanted(1100, 560);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tab->size() == wanted; }, 10000)) << "the window never got its size";
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(SV_ARTIFACT_DIR)));

    const auto picture = [&](TInfo2Item* item, const char* name) {
        view->SelectEntryRow(item);
        view->DetailsPane().ShowDetails();
        QCoreApplication::processEvents();
        const QImage image = view->DetailsPanel()->grab().toImage();
        EXPECT_TRUE(image.save(QStringLiteral(SV_ARTIFACT_DIR "/") + QString::fromLatin1(name)));
        return image;
    };
    picture(login, "details-otp.png");
    const std::vector<TDetailsPane::TRowText> otpRows = view->DetailsPane().RowTexts();
    const auto totp = std::find_if(otpRows.begin(), otpRows.end(), [](const auto& row) { return row.Kind == 18; });
    ASSERT_NE(totp, otpRows.end());
    EXPECT_EQ(totp->Value.size(), 6);
    picture(card, "details-card.png");
    EXPECT_EQ(view->DetailsPane().lblDetailHeader()->text(), QStringLiteral("Visa Gold"));
}

} // namespace
} // namespace sv
