// The dialogs that act on several entries or on the database's fields, as the user sees them on the X
// server, kept as test artefacts.
#include "entries/dialogs/ChangeType.h"
#include "entries/dialogs/GlobalFields.h"
#include "entries/dialogs/MultipleObjects.h"
#include "ui_ChangeType.h"
#include "ui_GlobalFields.h"
#include "ui_MultipleObjects.h"

#include "tests/support/ModalDialogs.h"
#include "tests/support/PictureChecks.h"
#include "tests/view/ScreenshotView.h"

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "core/model/PswFields.h"
#include "services/datamodule/DmStorage.h"
#include "services/images/EntryImages.h"
#include "view/MainView.h"

#include <QTest>

#include <gtest/gtest.h>

namespace sv {
namespace {

// The entry belongs to the database; the returned pointer only lets the caller fill in more
// values. The title is read as Latin-1, so keep it to plain ASCII.
TInfo2Item* AddEntry(TPassFile& database, TInfoClass type, const char* title)
{
    TInfo2Item* entry = database.Passwords().AddNewItem(type);
    entry->ID = QString::fromLatin1(title);
    ResetItemImage(*entry);
    return entry;
}

// Shows the database, then keeps the picture of the dialog that open() opens, after prepare.
template <class Dialog>
void SeveralEntriesScreenshot(std::unique_ptr<TPassFile> database, const char* artifact,
                              const std::function<void(Dialog&)>& prepare,
                              const std::function<void(TMainView&, QWidget&)>& open)
{
    // An ASSERT here leaves only this helper, not the test that called it, so the tests make this
    // call their last statement.
    test::ScreenshotView screen;
    ASSERT_TRUE(dmStorage().RebuildImageLists(FolderSvgReader()));
    // The database moves into the view, so from here on open() has to reach the entries through
    // TMainView.
    ASSERT_TRUE(screen.Show(std::move(database), QSize(900, 700)));
    bool saved = false;
    // Registered before open(), which blocks while the modal dialog runs. The lambda may capture
    // locals by reference because the dialog is done before this function returns.
    test::WhenModalOpens<Dialog>([&](Dialog& form) {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        if (prepare)
            prepare(form);
        // Lets pending layout and paint events from prepare run, so that the picture shows its
        // changes.
        QCoreApplication::processEvents();
        saved = test::ScreenshotView::SaveArtifact(form.grab().toImage(), artifact);
        // Comparing the joined list with an empty string makes a failure print every fault by its
        // text.
        EXPECT_EQ(test::LayoutFaults(form).join(u'\n').toStdString(), std::string()) << artifact;
        // Ends the modal loop so that open() can return, and does so without accepting the dialog.
        form.reject();
    });
    open(screen.View(), screen.Window());
    // Still false if the dialog never opened, as well as when the picture could not be written.
    EXPECT_TRUE(saved);
}

// Collects pointers to the working file's own entries, not copies, in the order of the list. They
// must not outlive those entries.
std::vector<TInfo2Item*> TopEntries(const TMainView& view)
{
    std::vector<TInfo2Item*> entries;
    for (TInfo2Item& item : view.WorkingFile()->Passwords())
        entries.push_back(&item);
    return entries;
}

// The two entries share a category but differ in tags, so one dialog shows both cases: "bank" and
// "card" give the "Multiple tags" text, while the common "Finance" appears as it is.
TEST(SeveralEntriesScreenshot, SeveralEntriesWithMixedValues)
{
    auto database = std::make_unique<TPassFile>();
    database->Categories.Add(QStringLiteral("Finance"));
    TInfo2Item* bank = AddEntry(*database, icPassword, "Online banking");
    bank->Category = QStringLiteral("Finance");
    bank->Tags = QStringLiteral("bank");
    bank->SetURL(QStringLiteral("https://bank.example"));
    TInfo2Item* card = AddEntry(*database, icCreditCard, "Credit card");
    card->Category = QStringLiteral("Finance");
    card->Tags = QStringLiteral("card");
    card->Importance = 0;
    card->SetComment(QStringLiteral("Blocked abroad."));
    SeveralEntriesScreenshot<TfrmMultipleObjects>(
        std::move(database), "several-entries-mixed.png",
        [](TfrmMultipleObjects& form) {
            EXPECT_EQ(form.Form().edtTags->text(), QStringLiteral("Multiple tags"));
            EXPECT_EQ(form.Form().cbCategory->currentText(), QStringLiteral("Finance"));
        },
        [](TMainView& view, QWidget& owner) { ShowMultipleEntriesDialog(&owner, view, TopEntries(view)); });
}

TEST(SeveralEntriesScreenshot, ChangeOfTypeWithItsFieldMap)
{
    auto database = std::make_unique<TPassFile>();
    TInfo2Item* entry = AddEntry(*database, icPassword, "Router");
    for (const char* name : {"Serial number", "Admin PIN", "Firmware"})
        entry->OwnFields().Add()->Name = QString::fromLatin1(name);
    SeveralEntriesScreenshot<TfrmChangeType>(
        std::move(database), "change-entry-type.png",
        [](TfrmChangeType& form) {
            // The enum value serves as the row number, so the box has to list the types in the
            // order of TInfoClass.
            form.Form().cbNewType->setCurrentIndex(icLicense);
            // Rows 0 and 2 are mapped and row 1 is left as the dialog set it. Both cells must
            // already exist, as the pointers are used unchecked.
            form.Form().vleFieldNames->item(0, 1)->setText(QStringLiteral("Password"));
            form.Form().vleFieldNames->item(2, 1)->setText(QStringLiteral("License Key"));
            EXPECT_TRUE(form.Form().btnOK->isEnabled());
        },
        [](TMainView& view, QWidget& owner) { ShowChangeTypeDialog(&owner, view, TopEntries(view)); });
}

TEST(SeveralEntriesScreenshot, GlobalFields)
{
    auto database = std::make_unique<TPassFile>();
    // std::pair turns both literals into const char*, so the three pairs have one type despite
    // their different lengths, as the braced list requires.
    for (const auto& [name, value] : {std::pair{"Licence key", "ABCD-EFGH-1234"}, std::pair{"Proxy", "proxy:3128"},
                                      std::pair{"Support phone", "+49 30 1234567"}}) {
        TPswField* field = database->GlobalFields().Add();
        field->Name = QString::fromLatin1(name);
        field->SetValue(QString::fromLatin1(value));
    }
    // Index 1 is "Proxy", the second field added above.
    database->GlobalFields()[1]->Visible = false;
    SeveralEntriesScreenshot<TfrmGlobalFields>(
        std::move(database), "global-fields.png",
        [](TfrmGlobalFields& form) {
            form.Form().acHide->trigger();
            // The item is looked up after the action has run, so a list rebuilt by it cannot leave
            // a stale pointer here.
            form.Form().lvFields->setCurrentItem(form.Form().lvFields->topLevelItem(1));
        },
        [](TMainView& view, QWidget& owner) { ShowGlobalFieldsDialog(&owner, view); });
}

} // namespace
} // namespace sv
