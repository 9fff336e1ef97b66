/*
 * Covers the entry dialog's icon commands, its second password and the loading of a text file into
 * an information entry. Fakes for the icon selector, the icon download, the file chooser and the
 * password question record what the dialog passes them and return preset answers. The dialog edits
 * a copy, FTempItem; the tests look at that copy while the form is open and at the entry itself
 * after it has closed. Changes to the icon lists are different, as they mark the database modified
 * even when the dialog is cancelled. The favicon service base is global, so tests that change it
 * put the old value back.
 */
#include "tests/entries/dialogs/DialogFixture.h"

#include "core/model/PswFields.h"
#include "core/model/UnlockedKeys.h"
#include "entries/EntryIconDownload.h"
#include "entries/EntryIconSelector.h"
#include "services/net/Favicon.h"
#include "tests/support/ScopedInstall.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

namespace sv {
namespace {

using test::EntryDialogTest;

// Stores the arguments of the last call and returns a preset answer. Set Chosen to false to play a
// cancelled selector.
class FakeIconSelector : public IEntryIconSelector
{
public:
    int Calls = 0;
    TEntryIconChoice Offered;
    TEntryIconChoice Answer{12, false, QString()};
    bool Chosen = true;
    bool ListsChanged = false;
    // Starts as true so that a test expecting false can pass only if the dialog really passed
    // false.
    bool HideCustomTab = true;
    QString EntryAddress;
    bool SelectEntryIcon(QWidget*, IEntryEditorView&, TEntryIconChoice& choice, bool& listsChanged, bool hideCustomTab,
                         const QString& entryAddress) override
    {
        ++Calls;
        // Copied before choice is overwritten below; afterwards the offered value would be lost.
        Offered = choice;
        HideCustomTab = hideCustomTab;
        EntryAddress = entryAddress;
        listsChanged = ListsChanged;
        // On a cancelled selection the caller's choice stays as it was.
        if (Chosen)
            choice = Answer;
        return Chosen;
    }
};

// Installs the fake selector and answers the second password question from m_newPassword.
class EntrySecurity : public EntryDialogTest
{
protected:
    EntrySecurity()
    {
        auto selector = std::make_unique<FakeIconSelector>();
        m_selector = selector.get();
        m_selectorInstall.emplace(SetEntryIconSelector, std::move(selector));
        EntryDialogEnvironment().ChangeSecondPassword = [this](const QString& hash, TWipingString& password) {
            m_askedWithHash << hash;
            // An empty m_newPassword plays the user cancelling the question. The hash is recorded
            // before this check, so cancelled questions are listed too.
            if (m_newPassword.isEmpty())
                return false;
            password.Assign(m_newPassword);
            return true;
        };
    }

    FakeIconSelector* m_selector = nullptr;
    std::optional<test::TScopedInstall<IEntryIconSelector>> m_selectorInstall;
    QString m_newPassword;
    QStringList m_askedWithHash;
};

struct TCardCase
{
    const char* Name;
    // The last index is worked out from the box's count, so the case holds if kinds are added
    // before it.
    int Index; // -1: the last kind, "other"
    bool CustomIcon;
    int Expected;
};

class CardIcons : public EntrySecurity, public ::testing::WithParamInterface<TCardCase>
{};

TEST_P(CardIcons, FollowTheChosenCardKind)
{
    const TCardCase& c = GetParam();
    TInfo2Item* card = AddEntry(icCreditCard);
    // A start value that none of the card kinds here produces, so an untouched icon can be told
    // from a changed one.
    card->ImageIndex = 7;
    card->ImageCustom = c.CustomIcon;
    Modify(*card, [&c](TfrmNewModPasswd& form) {
        auto* kinds = Find<QComboBox>(form, "cbCreditCard");
        const int index = c.Index < 0 ? kinds->count() - 1 : c.Index;
        kinds->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so the
        // test emits it by hand.
        emit kinds->activated(index);
        EXPECT_EQ(form.FTempItem->ImageIndex, c.Expected);
    });
}

// Index 0 gives icon 54, index 2 gives 56 and the last kind 126. With a custom icon the same index
// 2 leaves the 7 alone.
INSTANTIATE_TEST_SUITE_P(Cases, CardIcons,
                         ::testing::Values(TCardCase{"Visa", 2, false, 56}, TCardCase{"MasterCard", 0, false, 54},
                                           TCardCase{"Other", -1, false, 126}, TCardCase{"CustomIcon", 2, true, 7}),
                         [](const ::testing::TestParamInfo<TCardCase>& info) { return std::string(info.param.Name); });

TEST_F(EntrySecurity, TheSelectorsChoiceGoesToTheCopyAndChangedIconsMarkTheDatabase)
{
    TInfo2Item* entry = AddEntry(icPassword);
    entry->ImageIndex = -1;
    m_selector->ListsChanged = true;
    // Differs from the text typed below, which shows that the selector is given the box's content
    // and not the stored address.
    entry->SetURL(QStringLiteral("https://stored.example.org"));
    Modify(*entry, [this](TfrmNewModPasswd& form) {
        ASSERT_NE(form.edtURL, nullptr);
        form.edtURL->setText(QStringLiteral("https://www.typed.example.co.uk/login"));
        form.acSelectIconExecute();
        EXPECT_EQ(m_selector->Offered.ImageIndex, 0) << "no icon is offered as the first";
        EXPECT_FALSE(m_selector->HideCustomTab) << "an entry may take a custom icon";
        EXPECT_EQ(m_selector->EntryAddress, "https://www.typed.example.co.uk/login") << "the address as typed";
        // 12 is the fake's preset answer. It reaches only the copy: the dialog is not accepted, so
        // the entry keeps its -1.
        EXPECT_EQ(form.FTempItem->ImageIndex, 12);
    });
    EXPECT_EQ(entry->ImageIndex, -1) << "cancelled";
    EXPECT_TRUE(m_view.IsModified) << "the icon lists changed at once";

    // Opened again read-only; the count from the first round must stay at 1.
    Modify(
        *entry, [](TfrmNewModPasswd& form) { form.acSelectIconExecute(); }, true);
    EXPECT_EQ(m_selector->Calls, 1) << "read-only: no selector";
}

TEST_F(EntrySecurity, ASecondPasswordIsStoredAsTheSaltedHashAndKeepsTheFieldValues)
{
    TInfo2Item* entry = AddEntry(icPassword);
    entry->SetPass(QStringLiteral("pw"));
    // A field of the entry's own, whose value must read the same after the password is set and
    // after it is removed.
    TPswField* pin = entry->OwnFields().Add();
    pin->Name = QStringLiteral("PIN");
    pin->SetValue(QStringLiteral("1234"));
    m_newPassword = QStringLiteral("second");
    Modify(*entry, [](TfrmNewModPasswd& form) {
        auto* box = Find<QCheckBox>(form, "chkSecondEye");
        EXPECT_FALSE(box->isChecked());
        // click() acts like the user: it toggles the box and runs the handler that asks for the
        // password.
        box->click();
        EXPECT_TRUE(box->isChecked());
        EXPECT_TRUE(Find<QPushButton>(form, "btnSecondEye")->isEnabled());
        EXPECT_TRUE(form.FModified);
        form.done(QDialog::Accepted);
    });
    // One element means the question was asked exactly once.
    ASSERT_EQ(m_askedWithHash, QStringList{QString()});
    // The unsalted digest, for comparison. A SHA-1 in hex has 40 characters, so the stored hash
    // must have that length and still differ. It is lowered first because toHex writes lower case.
    const QString plainSha1 = QString::fromLatin1(QCryptographicHash::hash("second", QCryptographicHash::Sha1).toHex());
    EXPECT_EQ(entry->Hash.size(), 40);
    EXPECT_NE(entry->Hash.toLower(), plainSha1);
    // The new hash counts as unlocked straight away, and the field and password below are read in
    // that state.
    EXPECT_TRUE(UnlockedKeys().Contains(entry->Hash));
    EXPECT_TRUE(entry->SecondEye);
    EXPECT_EQ(entry->OwnFields()[0]->GetValue(), QStringLiteral("1234"));
    EXPECT_EQ(entry->GetPass(), QStringLiteral("pw"));

    // Removing it stores the values again without it.
    m_boxes.Answer(true);
    Modify(*entry, [](TfrmNewModPasswd& form) {
        auto* box = Find<QCheckBox>(form, "chkSecondEye");
        EXPECT_TRUE(box->isChecked());
        box->click();
        EXPECT_FALSE(box->isChecked());
        EXPECT_FALSE(Find<QPushButton>(form, "btnSecondEye")->isEnabled());
        form.done(QDialog::Accepted);
    });
    EXPECT_TRUE(entry->Hash.isEmpty());
    EXPECT_FALSE(entry->SecondEye);
    EXPECT_EQ(entry->OwnFields()[0]->GetValue(), QStringLiteral("1234"));
    // The removal was confirmed through a message box, recognised here by its caption as the
    // latest one shown.
    EXPECT_EQ(m_boxes.Shown().back().Caption, QStringLiteral("Remove Second Password"));
}

// m_newPassword is left empty, so the question returns false. The click itself has ticked the box
// by then, and the dialog has to take the tick back.
TEST_F(EntrySecurity, CancellingTheNewSecondPasswordUnticksTheBox)
{
    TInfo2Item* entry = AddEntry(icPassword);
    Modify(*entry, [](TfrmNewModPasswd& form) {
        auto* box = Find<QCheckBox>(form, "chkSecondEye");
        box->click();
        EXPECT_FALSE(box->isChecked());
        EXPECT_FALSE(Find<QPushButton>(form, "btnSecondEye")->isEnabled());
        EXPECT_TRUE(form.FTempItem->Hash.isEmpty());
        EXPECT_FALSE(form.FTempItem->SecondEye);
    });
}

TEST_F(EntrySecurity, KeepingTheSecondPasswordTicksTheBoxAgain)
{
    TInfo2Item* entry = AddEntry(icPassword);
    m_newPassword = QStringLiteral("second");
    // Declines the question that the second click brings up.
    m_boxes.Answer(false);
    Modify(*entry, [](TfrmNewModPasswd& form) {
        auto* box = Find<QCheckBox>(form, "chkSecondEye");
        box->click();
        // Read between the two clicks. An equal hash afterwards shows that the password was kept
        // and not set anew, which the ticked box alone would not prove.
        const QString hash = form.FTempItem->Hash;
        box->click();
        EXPECT_TRUE(box->isChecked());
        EXPECT_EQ(form.FTempItem->Hash, hash);
    });
}

// Notes the address of the entry it is handed. A negative Result means no icon was found and
// leaves the entry alone; otherwise Result becomes its custom icon.
class FakeIconDownload : public IEntryIconDownload
{
public:
    int DownloadEntryIcon(IEntryEditorView*, TInfo2Item& entry) override
    {
        Addresses << entry.GetURL();
        if (Result >= 0) {
            entry.ImageIndex = Result;
            entry.ImageCustom = true;
        }
        return Result;
    }
    int Result = -1;
    QStringList Addresses;
};

TEST_F(EntrySecurity, LoadFromURLTakesTheURLBoxAndIsHiddenWithoutAFaviconService)
{
    // Put back at the end of the test. A failing ASSERT inside the lambda leaves only the lambda,
    // so the restoring line still runs.
    const QString savedBase = FaviconServiceBase();
    auto download = std::make_unique<FakeIconDownload>();
    FakeIconDownload* fake = download.get();
    test::TScopedInstall<IEntryIconDownload> install(SetEntryIconDownload, std::move(download));
    TInfo2Item* entry = AddEntry(icPassword);
    entry->SetURL(QStringLiteral("https://old.example"));
    Modify(*entry, [&](TfrmNewModPasswd& form) {
        QMenu* menu = form.popSelectIcon();
        ASSERT_NE(menu, nullptr);
        QAction* load = form.findChild<QAction*>(QStringLiteral("acLoadIconURL"));
        ASSERT_NE(load, nullptr);
        SetFaviconServiceBase(QString());
        // Stands in for opening the menu, the moment at which the command's visibility is brought
        // up to date. It must be emitted again after each change of the base.
        emit menu->aboutToShow();
        EXPECT_FALSE(load->isVisible());
        // Even when triggered directly, the hidden command must not start a download.
        load->trigger();
        EXPECT_TRUE(fake->Addresses.isEmpty());

        SetFaviconServiceBase(QStringLiteral("http://127.0.0.1:1"));
        emit menu->aboutToShow();
        EXPECT_TRUE(load->isVisible());
        // Replaces the stored address in the box only; the fake must receive this text.
        Find<QLineEdit>(form, "edtURL")->setText(QStringLiteral("https://shop.example/login"));
        load->trigger();
        EXPECT_EQ(fake->Addresses, QStringList{"https://shop.example/login"});
        // The fake still returns -1 here, which gives one message and no change to the database.
        EXPECT_EQ(m_boxes.Texts(), QStringList{"Could not find an icon to download."});
        EXPECT_FALSE(m_view.IsModified);

        // Now a download succeeds: the copy takes icon 3 and the database is marked at once. The
        // box count stays at 1, so success shows no further message.
        fake->Result = 3;
        load->trigger();
        EXPECT_EQ(form.FTempItem->ImageIndex, 3);
        EXPECT_TRUE(m_view.IsModified);
        EXPECT_EQ(m_boxes.Shown().size(), 1u);

        form.findChild<QAction*>(QStringLiteral("acResetIcon"))->trigger();
        EXPECT_FALSE(form.FTempItem->ImageCustom);
        form.done(QDialog::Rejected);
    });
    SetFaviconServiceBase(savedBase);
}

// The icon is a picture that takes no focus; its menu's commands are reached by their keys.
TEST_F(EntrySecurity, EveryIconCommandHasAKeyOfItsOwn)
{
    const QString savedBase = FaviconServiceBase();
    SetFaviconServiceBase(QStringLiteral("http://127.0.0.1:1"));
    auto download = std::make_unique<FakeIconDownload>();
    FakeIconDownload* fake = download.get();
    // Not negative, so the download succeeds and sets the custom flag that the reset key is to
    // clear.
    fake->Result = 7;
    test::TScopedInstall<IEntryIconDownload> install(SetEntryIconDownload, std::move(download));
    // The selector is only counted here and must not alter the icon.
    m_selector->Chosen = false;
    TInfo2Item* entry = AddEntry(icPassword);
    entry->SetURL(QStringLiteral("https://shop.example"));
    Modify(*entry, [&](TfrmNewModPasswd& form) {
        form.activateWindow();
        // Shortcuts are matched only in an active window, so the key presses have to wait for it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        QStringList keys;
        for (QAction* command : form.popSelectIcon()->actions())
            keys << command->shortcut().toString();
        // In menu order: choose, reset, load from the address.
        EXPECT_EQ(keys, (QStringList{"Ctrl+I", "Ctrl+Shift+I", "Ctrl+Shift+U"}));

        // The load comes first because it makes the icon custom; without that the reset check
        // would pass without proving anything.
        QTest::keyClick(&form, Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(fake->Addresses, QStringList{"https://shop.example"});
        EXPECT_TRUE(form.FTempItem->ImageCustom);
        QTest::keyClick(&form, Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_FALSE(form.FTempItem->ImageCustom) << "reset";
        EXPECT_EQ(m_selector->Calls, 0) << "Ctrl+Shift+I is not Ctrl+I";
        QTest::keyClick(&form, Qt::Key_I, Qt::ControlModifier);
        EXPECT_EQ(m_selector->Calls, 1);
        form.done(QDialog::Rejected);
    });
    SetFaviconServiceBase(savedBase);
}

// One file to open and the text expected in the box afterwards.
struct TInformationFileCase
{
    const char* Name;
    QByteArray Bytes; // empty with Size: a file of Size zero bytes
    qint64 Size = 0;  // -1: no file at all
    QString Expected; // the text afterwards; empty: unchanged, with a warning
};

class InformationFile : public EntryDialogTest, public ::testing::WithParamInterface<TInformationFileCase>
{};

TEST_P(InformationFile, OpenReplacesTheTextOrWarnsAndKeepsIt)
{
    const TInformationFileCase& c = GetParam();
    const QString path = m_sandbox.Path(QStringLiteral("info.dat"));
    // With Size -1 nothing is written, and the chooser returns a path that does not exist.
    if (c.Size >= 0) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.Bytes);
        // resize stretches the file past the bytes written, so a large file needs no large buffer
        // in the test.
        if (c.Size > 0) {
            ASSERT_TRUE(file.resize(c.Size));
        }
    }
    QString proposed;
    EntryDialogEnvironment().ChooseFile = [&](QWidget*, bool save, const QString&, const QString& start) {
        EXPECT_FALSE(save);
        proposed = start;
        return std::optional<TFileChoice>(TFileChoice{path, 1});
    };
    TInfo2Item* entry = AddEntry(icInformation);
    ASSERT_GT(entry->GetFields().Count(), 0);
    // Known text, so that a refused file can be seen to leave it in place.
    entry->GetFields()[0]->SetValue(QStringLiteral("Old notes"));
    Modify(*entry, [&](TfrmNewModPasswd& form) {
        auto* text = Find<QTextEdit>(form, "edtInformationText");
        ASSERT_NE(form.Action("acFileOpen"), nullptr);
        form.Action("acFileOpen")->trigger();
        EXPECT_FALSE(proposed.isEmpty());
        // An empty Expected turns into two checks: the old text remains and exactly one box is
        // shown. In the other cases no box may appear.
        const QString expected = c.Expected.isEmpty() ? QStringLiteral("Old notes") : c.Expected;
        EXPECT_EQ(text->toPlainText(), expected);
        EXPECT_EQ(m_boxes.Shown().size(), c.Expected.isEmpty() ? 1u : 0u);
        // The counter is looked up as a label directly beside the text box under the same parent,
        // not by name.
        const QLabel* counter = text->parentWidget()->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_NE(counter, nullptr);
        // The counter must follow the text: \"Old notes\" gives \"[9 / \" and \"Ok\" gives \"[2 /
        // \".
        EXPECT_TRUE(counter->text().contains(QStringLiteral("[%1 / ").arg(expected.size())))
            << counter->text().toStdString();
        form.reject();
    });
}

// The \"Stra\" literal is split because the e would otherwise be read as another digit of \x9f.
// The UTF-16 bytes need their length of 6 given, as a plain literal would end at the first zero
// byte. In the Windows-1252 case the byte e9 followed by a space is not valid UTF-8, so the text
// is read as that code page, where 80 is the euro sign. The large file is 16777217 bytes, one over
// the limit.
INSTANTIATE_TEST_SUITE_P(
    Files, InformationFile,
    ::testing::Values(
        TInformationFileCase{"RichTextShowsItsPlainText",
                             QByteArray(R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}\f0 Door code\par K\'fcche 4711})"), 0,
                             QString::fromUtf8("Door code\nK\u00fcche 4711")},
        TInformationFileCase{"Utf8WithoutMark",
                             QByteArray("Stra\xc3\x9f"
                                        "e"),
                             0, QString::fromUtf8("Stra\u00dfe")},
        TInformationFileCase{"Utf16ByItsMark", QByteArray("\xff\xfeO\0k\0", 6), 0, QStringLiteral("Ok")},
        TInformationFileCase{"NoUtf8IsWindows1252", QByteArray("caf\xe9 \x80"), 0,
                             QString::fromUtf8("caf\u00e9 \u20ac")},
        TInformationFileCase{"LargerThan16MiB", QByteArray("x"), 16 * 1024 * 1024 + 1, QString()},
        TInformationFileCase{"Missing", QByteArray(), -1, QString()}),
    [](const ::testing::TestParamInfo<TInformationFileCase>& info) { return std::string(info.param.Name); });

TEST_F(EntrySecurity, ALeftClickOnTheTemplatePagesIconOpensTheSelector)
{
    TInfo2Item* entryTemplate = m_view.Database.InfoTemplates().AddNewItem(icCustom);
    entryTemplate->IsTemplate = true;
    entryTemplate->ID = QStringLiteral("Router");
    // Four clicks in total, of which only the left one in the editable round may reach the
    // selector.
    for (const bool readOnly : {false, true})
        Modify(
            *entryTemplate,
            [](TfrmNewModPasswd& form) {
                auto* icon = form.findChild<QLabel*>(QStringLiteral("imgIcon"));
                ASSERT_NE(icon, nullptr);
                QTest::mouseClick(icon, Qt::RightButton);
                QTest::mouseClick(icon, Qt::LeftButton);
            },
            readOnly);
    EXPECT_EQ(m_selector->Calls, 1) << "the left click only, and not when read-only";
}

} // namespace
} // namespace sv
