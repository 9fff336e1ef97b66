#include "entries/dialogs/EntryDialogRoutines.h"
#include "entries/dialogs/NewModPasswd.h"
#include "entries/dialogs/SelectEntry.h"

#include "tests/support/ModalDialogs.h"
#include "tests/view/ScreenshotView.h"

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "services/datamodule/DmStorage.h"
#include "services/globals/Globals.h"
#include "services/images/EntryImages.h"

#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace sv {
namespace {

// The General tab of an entry as the user sees it on the X server, kept as a test artefact.
void Screenshot(TInfoClass type, const char* artifact, const std::function<void(TInfo2Item&)>& fill,
                const std::function<void(TfrmNewModPasswd&)>& prepare = {})
{
    test::ScreenshotView screen;
    ASSERT_TRUE(dmStorage().RebuildImageLists(FolderSvgReader()));
    auto database = std::make_unique<TPassFile>();
    TInfo2Item* entry = database->Passwords().AddNewItem(type);
    ResetItemImage(*entry);
    fill(*entry);
    ASSERT_TRUE(screen.Show(std::move(database), QSize(900, 700)));
    TInfo2Item* shown = screen.View().WorkingFile()->Passwords()[0];

    bool saved = false;
    test::WhenModalOpens<TfrmNewModPasswd>([&](TfrmNewModPasswd& form) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        QCoreApplication::processEvents();
        if (prepare)
            prepare(form);
        const QImage picture = form.grab().toImage();
        EXPECT_GT(picture.width(), 300);
        saved = test::ScreenshotView::SaveArtifact(picture, artifact);
        // Closed as the lock closes it: nothing is asked and nothing kept.
        SetClosingModalDialogs(true);
        form.reject();
    });
    entrydialog::ShowModifyEntryDialog(&screen.Window(), screen.View(), *shown, false);
    SetClosingModalDialogs(false);
    EXPECT_TRUE(saved);
}

TEST(EntryDialogScreenshot, PasswordEntry)
{
    Screenshot(
        icPassword, "entry-dialog-password.png",
        [](TInfo2Item& entry) {
            entry.ID = QStringLiteral("Online banking");
            entry.SetLogin(QStringLiteral("anna.berg"));
            entry.SetPass(QStringLiteral("correct horse"));
            entry.SetURL(QStringLiteral("https://bank.example/login"));
            entry.Category = QStringLiteral("Finance");
            entry.Tags = QStringLiteral("bank, daily");
            entry.EDate = 46500;
            entry.SetComment(QStringLiteral("Second factor on the phone."));
        },
        [](TfrmNewModPasswd& form) {
            // The strength shows once the timer has scored the password.
            const QDeadlineTimer deadline(3000);
            while (form.lblSecsToCrack->text().isEmpty() && !deadline.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            EXPECT_FALSE(form.lblSecsToCrack->text().isEmpty());
        });
}

TEST(EntryDialogScreenshot, PasswordEntryAdditionalTabWithOneTimeCode)
{
    Screenshot(
        icPassword, "entry-dialog-password-additional.png",
        [](TInfo2Item& entry) {
            entry.ID = QStringLiteral("Online banking");
            entry.SetLogin(QStringLiteral("anna.berg"));
            entry.Secret = QStringLiteral("JBSWY3DPEHPK3PXP");
            entry.Template = QStringLiteral("<USER><TAB><PASS><ENTER>");
        },
        [](TfrmNewModPasswd& form) {
            form.PageControl1()->setCurrentWidget(form.Page("tsAdditional"));
            QCoreApplication::processEvents();
            EXPECT_EQ(form.findChild<QLineEdit*>(QStringLiteral("edtTOTP"))->text().size(), 6);
        });
}

TEST(EntryDialogScreenshot, CreditCard)
{
    Screenshot(icCreditCard, "entry-dialog-credit-card.png", [](TInfo2Item& entry) {
        entry.ID = QStringLiteral("Travel card");
        TPswFields& fields = entry.GetFields();
        fields[0]->SetValue(QStringLiteral("2"));
        fields[1]->SetValue(QStringLiteral("Anna Berg"));
        fields[2]->SetValue(QStringLiteral("4111 1111 1111 1111"));
        fields[4]->SetValue(QStringLiteral("123"));
        fields[5]->SetValue(QStringLiteral("+46 8 123 456"));
        fields[6]->SetValue(QStringLiteral("https://card.example"));
        entry.EDate = 46600;
    });
}

TEST(EntryDialogScreenshot, EntryPickerWithAPreselectedEntry)
{
    test::ScreenshotView screen;
    ASSERT_TRUE(dmStorage().RebuildImageLists(FolderSvgReader()));
    auto database = std::make_unique<TPassFile>();
    auto add = [](TInfo2Items& items, const char* title, bool folder) {
        TInfo2Item* item = items.AddNewItem(icPassword);
        item->ID = QString::fromLatin1(title);
        item->IsGroup = folder;
        ResetItemImage(*item);
        return item;
    };
    TInfo2Items& top = database->Passwords();
    add(top, "Mail", false);
    add(top, "Shop", false);
    TInfo2Item* work = add(top, "Work", true);
    add(top, "Private", true);
    add(work->SubItems(), "Intranet", false);
    TInfo2Item* servers = add(work->SubItems(), "Servers", true);
    add(servers->SubItems(), "Build server", false);
    // The view takes the database whole; its entries stay where they are.
    TInfo2Item* target = add(servers->SubItems(), "Database server", false);
    ASSERT_TRUE(screen.Show(std::move(database), QSize(900, 700)));

    TfrmSelectEntry form(screen.View(), &screen.Window());
    form.Preselect(target);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QCoreApplication::processEvents();
    EXPECT_EQ(form.SelectedEntry(), target);
    const QImage picture = form.grab().toImage();
    EXPECT_GT(picture.width(), 200);
    EXPECT_TRUE(test::ScreenshotView::SaveArtifact(picture, "entry-picker-preselected.png"));
}

} // namespace
} // namespace sv
