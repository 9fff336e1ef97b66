/*
 * Runs the wizard for new databases from its name card to CreateDatabase and checks the cards, the
 * messages and the container file written. The fixture points ProgramOptions.Passwords at a
 * temporary folder and gives the wizard one local storage and a cheap key derivation; its helpers
 * then fill the cards and click on from 0 to 3. Finishing the dialog only accepts it: the file
 * appears when a test calls CreateDatabase, which reads the controls again. Derived fixtures add
 * parameter tables, fake password tools and fake generators, which scoped installs put in place
 * for one test at a time.
 */
#include "databases/wizard/NewFile.h"

#include "ui_KeyDerivationRows.h"
#include "ui_NewFile.h"

#include "core/common/Exceptions.h"
#include "core/common/WipingString.h"
#include "core/container/Container.h"
#include "core/model/MPHistoryItems.h"
#include "core/model/PassFile.h"
#include "services/folders/Paths.h"
#include "services/globals/WindowMessages.h"
#include "services/keyfiles/KeyFile.h"
#include "services/neighbours/PasswordGenerators.h"
#include "services/neighbours/VirtualKeyboard.h"
#include "services/options/ProgramOptions.h"
#include "services/passwordtools/DisplayTexts.h"
#include "services/passwordtools/QualityBar.h"
#include "services/policy/PolicyContainer.h"
#include "services/policy/ProgramPolicy.h"
#include "services/settings/FileStorageItems.h"
#include "services/settings/StorageLocationIds.h"

#include "tests/services/support/FakePasswordTools.h"
#include "tests/services/support/RecordingMessageBoxes.h"
#include "tests/services/support/SandboxedDataModule.h"
#include "tests/support/ScopedInstall.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestApplication.h"
#include "tests/ui/base/GuiTest.h"
#include "tools/core/Dictionary.h"
#include "tools/core/QualityEstimate.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <optional>

#include <sys/stat.h>

namespace sv {
namespace {

// Notes each refusal the local policy shows.
class RecordingNewFileNotifier : public IPolicyNotifier
{
public:
    QStringList Refusals;
    void ShowPolicyRefusal(const QString&, const QString& text) override { Refusals << text; }
};

class NewFileWizard : public test::GuiTest
{
protected:
    void SetUp() override
    {
        // The options and the policy rules are global, so both are kept here and put back in
        // TearDown. Otherwise later tests would work with a databases folder that belongs to this
        // one.
        m_savedOptions = ProgramOptions;
        m_savedRules = ProgramPolicy().MasterPassword;
        ProgramPolicy().MasterPassword = TMasterPasswordPolicy{};
        ProgramOptions.Passwords = m_dir.File(QStringLiteral("Passwords"));
        QDir().mkpath(ProgramOptions.Passwords);
        m_local.UUID = kLocalStorageLocationUuid;
        m_local.LocationID = slidLocalFolder;
        m_local.Title = QStringLiteral("Local Files");
        // The wizard gets a pointer, and m_local is declared before m_wizard so that it outlives
        // it. The storage is handed over before BuildLocations, which makes the list of locations.
        m_wizard.SetFileStorage(&m_local);
        m_wizard.BuildLocations();
        // Quick to derive; the defaults are checked on their own.
        m_wizard.Form().Security->Form().nbIterations->setValue(10000);
    }
    void TearDown() override
    {
        ProgramPolicy().MasterPassword = m_savedRules;
        ProgramOptions = m_savedOptions;
    }

    // Shows the wizard without a modal loop and waits until it is the active window, so that the
    // focus moves as it would for the user.
    void ShowWizard()
    {
        m_wizard.show();
        m_wizard.activateWindow();
        QApplication::processEvents();
    }

    // Leaves the wizard on card 1 with the given type chosen; the enum value of the type is used
    // as the index in the box. The ASSERT returns from this helper only, so the caller goes on
    // after a failure.
    void GoToProtectionCard(int type)
    {
        m_wizard.Form().edbListName->setText(QStringLiteral("Home"));
        m_wizard.Form().btnNext->click();
        ASSERT_EQ(m_wizard.Card(), 1);
        m_wizard.Form().cbAuthenticationType->setCurrentIndex(type);
    }

    // Writes a key file whose bytes run from 0x5A to 0x79 and returns its path. Each file made
    // here holds the same key, so tests that use several tell them apart by path and not by
    // content.
    QString WriteKeyFile(const QString& name)
    {
        TKey256 key;
        for (std::size_t i = 0; i < key.size(); ++i)
            key[i] = static_cast<std::uint8_t>(0x5A + i);
        const QString path = m_dir.File(name);
        SaveKeyFile(key, path);
        return path;
    }

    QStringList KeyFileItems() const
    {
        QStringList items;
        for (int i = 0; i < m_wizard.Form().cbExtKeyFile->count(); ++i)
            items << m_wizard.Form().cbExtKeyFile->itemText(i);
        return items;
    }

    // Takes the wizard from card 0 to card 3 with three clicks on Next: the name, the password,
    // then the derivation settings as they are. It needs the password type to be selected and a
    // password that the policy accepts; otherwise the later clicks stay on card 1. It checks
    // nothing itself, so callers look at Card() or result().
    void FillCards(const QString& name, const QString& password)
    {
        m_wizard.Form().edbListName->setText(name);
        m_wizard.Form().btnNext->click();
        m_wizard.Form().edbEnterPassword->setText(password);
        m_wizard.Form().edbRetypePassword->setText(password);
        m_wizard.Form().btnNext->click();
        m_wizard.Form().btnNext->click();
    }

    // Clicks on from the protection card through the last cards and makes the database they describe.
    void FinishFromProtectionCard(TCurFile& file, std::unique_ptr<TPassFile>& database)
    {
        // From card 1 the clicks lead to card 2, to card 3 and then to acceptance. If a card
        // refuses, the ASSERT below stops before CreateDatabase runs.
        for (int card = 1; card <= 3; ++card)
            m_wizard.Form().btnNext->click();
        ASSERT_EQ(m_wizard.result(), QDialog::Accepted);
        ASSERT_TRUE(m_wizard.CreateDatabase(file, database));
    }

    test::ProgramSandbox m_sandbox;
    test::TSandboxedDataModule m_module{m_sandbox};
    test::TempDir m_dir;
    test::TRecordingMessageBoxes m_boxes;
    TProgramOptions m_savedOptions;
    TMasterPasswordPolicy m_savedRules;
    RecordingNewFileNotifier m_notifier;
    // Declared after m_notifier, so the registration is undone while the notifier still exists.
    test::TScopedInstall<IPolicyNotifier> m_notifierRegistration{SetPolicyNotifier, &m_notifier};
    TFileStorageItem m_local;
    TfrmNewFile m_wizard;
};

TEST_F(NewFileWizard, StartsWithGcmAndPbkdf2AtTheirBounds)
{
    // A second wizard is needed because SetUp has already changed the iterations of m_wizard to
    // 10000.
    TfrmNewFile fresh;
    EXPECT_EQ(fresh.Form().Security->Form().cbAlgorithm->currentText(), QStringLiteral("AES-GCM"));
    EXPECT_EQ(fresh.Form().Security->Form().cbKDFType->currentText(), QStringLiteral("PBKDF2-HMAC-SHA1"));
    struct Row
    {
        QSpinBox* box;
        int value, minimum, maximum, step;
    };
    // Each row gives value, minimum, maximum and step. A spin box clamps setValue to its bounds,
    // so the 10000 iterations of SetUp and the memory of 8192 used further down sit exactly on the
    // minimum.
    for (const Row& row : {Row{fresh.Form().Security->Form().nbIterations, 600000, 10000, 1000000, 10000},
                           Row{fresh.Form().Security->Form().edArgonMemory, 65536, 8192, 1048576, 1024},
                           Row{fresh.Form().Security->Form().edArgonTimeCost, 3, 1, 32, 1},
                           Row{fresh.Form().Security->Form().edArgonParallelism, 4, 1, 16, 1}}) {
        EXPECT_EQ(row.box->value(), row.value);
        EXPECT_EQ(row.box->minimum(), row.minimum);
        EXPECT_EQ(row.box->maximum(), row.maximum);
        EXPECT_EQ(row.box->singleStep(), row.step);
    }
}

TEST_F(NewFileWizard, NextStaysDisabledWithoutAName)
{
    EXPECT_FALSE(m_wizard.Form().btnNext->isEnabled());
    EXPECT_FALSE(m_wizard.Form().btnBack->isEnabled());
    m_wizard.Form().edbListName->setText(QStringLiteral("Home"));
    EXPECT_TRUE(m_wizard.Form().btnNext->isEnabled());
    m_wizard.Form().edbListName->clear();
    EXPECT_FALSE(m_wizard.Form().btnNext->isEnabled());
}

struct NameCase
{
    const char* name;
    const char* problem;
};

class NewFileName : public NewFileWizard, public ::testing::WithParamInterface<NameCase>
{
protected:
    // Every file below the test's folder, the databases folder included.
    QStringList FilesWritten() const
    {
        QStringList files;
        // Searches from the root of the test's folder and not just in Passwords: "../Escaped"
        // would end up one level above Passwords and still be found. Hidden files count too, since
        // "." with the extension added would give "..vlte", a name with a leading dot.
        QDirIterator it(m_dir.Path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        return files;
    }
};

TEST_P(NewFileName, IsRefusedOnTheCardAndWritesNothing)
{
    const NameCase c = GetParam();
    ShowWizard();
    m_wizard.Form().edbListName->setText(QString::fromUtf8(c.name));
    EXPECT_FALSE(m_wizard.Form().btnNext->isEnabled());
    EXPECT_TRUE(m_wizard.Form().lblNameError->isVisibleTo(&m_wizard));
    EXPECT_EQ(m_wizard.Form().lblNameError->text(), QString::fromUtf8(c.problem));
    // Enter reaches the handler even while the button is disabled.
    m_wizard.btnNextClick();
    EXPECT_EQ(m_wizard.Card(), 0);
    EXPECT_TRUE(m_boxes.Shown().empty()) << "said on the card, not in a box";

    // A valid name has to take the message away and enable Next again, so a refusal leaves nothing
    // behind.
    m_wizard.Form().edbListName->setText(QStringLiteral("Home"));
    EXPECT_FALSE(m_wizard.Form().lblNameError->isVisibleTo(&m_wizard));
    EXPECT_TRUE(m_wizard.Form().btnNext->isEnabled());
}

// Gets past the first card with a good name and puts the bad one in after acceptance. That leaves
// the check in CreateDatabase as the one that has to stop it, and it must throw before a file is
// written or the database pointer is set.
TEST_P(NewFileName, CannotBeCreatedEvenPastTheCard)
{
    FillCards(QStringLiteral("Home"), QStringLiteral("Tiger Lily 7"));
    m_wizard.Form().btnNext->click();
    ASSERT_EQ(m_wizard.result(), QDialog::Accepted);
    m_wizard.Form().edbListName->setText(QString::fromUtf8(GetParam().name));
    TCurFile file;
    std::unique_ptr<TPassFile> database;
    EXPECT_THROW(m_wizard.CreateDatabase(file, database), ESVException);
    EXPECT_EQ(database, nullptr);
    EXPECT_EQ(FilesWritten(), QStringList());
}

// Both separators are refused, although a backslash is an ordinary file name character on Linux.
// The names with blanks around them show that trimming comes first: one is judged as "..", the
// other as empty.
INSTANTIATE_TEST_SUITE_P(
    Names, NewFileName,
    ::testing::Values(NameCase{"../Escaped",
                               "The database name cannot contain \"/\" or \"\\\"; choose the folder as the "
                               "storage location."},
                      NameCase{"sub/Home", "The database name cannot contain \"/\" or \"\\\"; choose the folder as the "
                                           "storage location."},
                      NameCase{"..\\Escaped", "The database name cannot contain \"/\" or \"\\\"; choose the folder as "
                                              "the storage location."},
                      NameCase{".", "\".\" and \"..\" cannot be used as a database name."},
                      NameCase{" .. ", "\".\" and \"..\" cannot be used as a database name."},
                      NameCase{" \t ", "Enter a name for the database."}));

// The blanks around the name go and the extension is added, so "  Home  " becomes
// Passwords/Home.vlte. The label on the last card and the file that CreateDatabase makes must
// agree on that path.
TEST_F(NewFileWizard, TheLastCardShowsTheFullPathOfTheTrimmedName)
{
    FillCards(QStringLiteral("  Home  "), QStringLiteral("Tiger Lily 7"));
    ASSERT_EQ(m_wizard.Card(), 3);
    const QString path = QDir::cleanPath(m_dir.File(QStringLiteral("Passwords/Home.vlte")));
    EXPECT_EQ(m_wizard.Form().lblTargetFile->text(), QStringLiteral("The database will be created as:\n") + path);
    m_wizard.Form().btnNext->click();
    TCurFile file;
    std::unique_ptr<TPassFile> database;
    ASSERT_TRUE(m_wizard.CreateDatabase(file, database));
    EXPECT_EQ(file.DisplayFileName, path);
    EXPECT_TRUE(QFileInfo::exists(path));
}

TEST_F(NewFileWizard, TabGoesFromThePasswordToItsConfirmation)
{
    ShowWizard();
    GoToProtectionCard(atPasswordOnly);
    m_wizard.Form().edbEnterPassword->setFocus();
    QTest::keyClick(m_wizard.Form().edbEnterPassword, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), m_wizard.Form().edbRetypePassword);
}

TEST_F(NewFileWizard, TheLastCardIsFinishedFromTheKeyboard)
{
    ShowWizard();
    FillCards(QStringLiteral("Home"), QStringLiteral("Tiger Lily 7"));
    ASSERT_EQ(m_wizard.Card(), 3);
    m_wizard.Form().memComments->setFocus();
    QTest::keyClicks(m_wizard.Form().memComments, QStringLiteral("notes"));
    // A QPlainTextEdit takes Tab as a character unless it is told to change the focus. Without
    // that setting the keyboard could not get from here to the Next button.
    QTest::keyClick(m_wizard.Form().memComments, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), m_wizard.Form().memHint);
    QTest::keyClick(m_wizard.Form().memHint, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), m_wizard.Form().btnNext);
    QTest::keyClick(m_wizard.Form().btnNext, Qt::Key_Return);
    EXPECT_EQ(m_wizard.result(), QDialog::Accepted);
    EXPECT_EQ(m_wizard.Form().memComments->toPlainText(), QStringLiteral("notes")) << "Tab typed no tab character";
}

// The file on disk is Home.VLTE and the typed name is home. A case-sensitive file system keeps the
// two apart, so the wizard has to compare names without regard to case. Until Answer(true) is
// called, the recorder's reply counts as No.
TEST_F(NewFileWizard, AnExistingContainerOfAnyLetterCaseAsksBeforeOverwriting)
{
    m_dir.Write(QStringLiteral("Passwords/Home.VLTE"), "existing");
    m_wizard.Form().edbListName->setText(QStringLiteral("home"));
    m_wizard.Form().btnNext->click();
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].Text,
              QStringLiteral("A database with the same name already exists. Do you want to overwrite it?"));
    EXPECT_EQ(m_wizard.Card(), 0) << "No keeps the wizard on the first card";

    m_boxes.Answer(true);
    m_wizard.Form().btnNext->click();
    EXPECT_EQ(m_wizard.Card(), 1);
}

TEST_F(NewFileWizard, AMissingDatabasesFolderIsAnErrorOnTheFirstCard)
{
    // Changed after SetUp has built the locations, so the click on Next has to look at the folder
    // as the option names it now.
    ProgramOptions.Passwords = m_dir.File(QStringLiteral("gone"));
    m_wizard.Form().edbListName->setText(QStringLiteral("Home"));
    m_wizard.Form().btnNext->click();
    EXPECT_EQ(m_wizard.Card(), 0);
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].Text, QStringLiteral("The system cannot find the path specified."));
}

// With 16 lanes and a memory of 8192 each lane gets 512, far above sixteen, so
// ApplySecuritySettings must pass the value on unchanged. These are the lowest memory and the
// highest parallelism the boxes allow, and so the least memory per lane that can be entered.
TEST_F(NewFileWizard, Argon2MemoryIsRaisedOnlyBelowSixteenPerLane)
{
    m_wizard.Form().Security->Form().cbKDFType->setCurrentIndex(1);
    m_wizard.Form().Security->Form().edArgonParallelism->setValue(16);
    m_wizard.Form().Security->Form().edArgonMemory->setValue(8192);
    TCurFile file;
    m_wizard.ApplySecuritySettings(file);
    EXPECT_EQ(file.KDFType, kdfArgon2id);
    EXPECT_EQ(file.KDFMemoryCost, 8192u);
    EXPECT_EQ(file.KDFParallelism, 16u);
    EXPECT_EQ(file.FileType, ftVLTE);
}

struct BenchmarkCase
{
    qint64 milliseconds;
    const char* title;
    const char* advice;
};

class NewFileBenchmark : public NewFileWizard, public ::testing::WithParamInterface<BenchmarkCase>
{};

TEST_P(NewFileBenchmark, NamesTheTimeAndAdvises)
{
    const BenchmarkCase& c = GetParam();
    qint64 now = 5000;
    const qint64 step = c.milliseconds;
    // Each reading returns the current value and moves the clock on by one step. With 249 the
    // first reading gives 5000 and the second 5249, so the measured time is 249 ms however long
    // the derivation really takes. The lambda refers to the local variable now and must not be
    // called after this test.
    m_wizard.SetClock([&now, step] { return std::exchange(now, now + step); });
    m_wizard.btnBenchmarkClick();
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].Type, mtInformation);
    EXPECT_EQ(m_boxes.Shown()[0].Caption, QString::fromLatin1(c.title));
    EXPECT_EQ(m_boxes.Shown()[0].Text, QString::fromLatin1(c.advice));
    EXPECT_FALSE(m_wizard.IsBusy());
}

// The cases lie on both sides of two limits: 249 is still fast and 250 no longer, 1999 is strong
// and 2000 very slow. The title shows the milliseconds as three decimals, so 250 becomes 0.250.
INSTANTIATE_TEST_SUITE_P(
    Thresholds, NewFileBenchmark,
    ::testing::Values(
        BenchmarkCase{249, "Key derivation took 0.249 seconds.",
                      "This is quite fast. Consider increasing the parameters for better security."},
        BenchmarkCase{250, "Key derivation took 0.250 seconds.", "Good balance between security and usability."},
        BenchmarkCase{1999, "Key derivation took 1.999 seconds.",
                      "Strong security. The database will take a moment to open each time."},
        BenchmarkCase{2000, "Key derivation took 2.000 seconds.",
                      "Very slow. This may be inconvenient for daily use. Consider lowering the parameters."}));

TEST_F(NewFileWizard, HintAndDescriptionMayNotHoldThePasswordInAnyLetterCase)
{
    struct Case
    {
        QPlainTextEdit* box;
        QString refusal;
    };
    // Both boxes are tried in the same wizard. Each pass therefore starts with an empty message
    // list, and ends by clearing its box and going back to card 0, where FillCards begins. A hint
    // left over from the first pass could be refused in place of the description in the second.
    for (const Case& c :
         {Case{m_wizard.Form().memHint, QStringLiteral("Hint must not contain the password!")},
          Case{m_wizard.Form().memComments, QStringLiteral("Description must not contain the password!")}}) {
        m_boxes.Clear();
        FillCards(QStringLiteral("Home"), QStringLiteral("Tiger Lily 7"));
        ASSERT_EQ(m_wizard.Card(), 3);
        c.box->setPlainText(QStringLiteral("my tIGER lILY 7 hint"));
        m_wizard.Form().btnNext->click();
        EXPECT_EQ(m_wizard.Card(), 3);
        EXPECT_EQ(m_wizard.result(), 0);
        ASSERT_EQ(m_boxes.Shown().size(), 1u);
        EXPECT_EQ(m_boxes.Shown()[0].Text, c.refusal);
        c.box->clear();
        while (m_wizard.Card() > 0)
            m_wizard.Form().btnBack->click();
    }
}

TEST_F(NewFileWizard, PasswordsMustBeGivenAndMatch)
{
    m_wizard.Form().edbListName->setText(QStringLiteral("Home"));
    m_wizard.Form().btnNext->click();
    // Pressed on card 1 with both boxes empty, which gives the first message. The pair "one" and
    // "One" then gives the second, so the comparison respects letter case.
    m_wizard.Form().btnNext->click();
    m_wizard.Form().edbEnterPassword->setText(QStringLiteral("one"));
    m_wizard.Form().edbRetypePassword->setText(QStringLiteral("One"));
    m_wizard.Form().btnNext->click();
    EXPECT_EQ(m_wizard.Card(), 1);
    EXPECT_TRUE(m_wizard.Form().edbRetypePassword->text().isEmpty());
    ASSERT_EQ(m_boxes.Shown().size(), 2u);
    EXPECT_EQ(m_boxes.Shown()[0].Text, QStringLiteral("Please enter a password."));
    EXPECT_EQ(m_boxes.Shown()[1].Text, QStringLiteral("The passwords do not match."));
}

TEST_F(NewFileWizard, CreatesAPrivateContainerWithTheFiveCategories)
{
    // The typed extension is replaced and not kept in front of the new one: "Home.txt" becomes
    // Home.vlte.
    FillCards(QStringLiteral("Home.txt"), QStringLiteral("Tiger Lily 7"));
    m_wizard.Form().memHint->setPlainText(QStringLiteral("flower"));
    m_wizard.Form().btnNext->click();
    ASSERT_EQ(m_wizard.result(), QDialog::Accepted);

    TCurFile file;
    std::unique_ptr<TPassFile> database;
    ASSERT_TRUE(m_wizard.CreateDatabase(file, database));
    EXPECT_EQ(file.DisplayFileName, QDir(ProgramOptions.Passwords).filePath(QStringLiteral("Home.vlte")));
    EXPECT_EQ(file.FileType, ftVLTE);
    EXPECT_EQ(file.EncType, etAES_GCM);
    EXPECT_EQ(file.KDFType, kdfPBKDF2);
    EXPECT_EQ(file.FileStorageUUID, kLocalStorageLocationUuid);
    struct stat info
    {};
    ASSERT_EQ(::stat(QFile::encodeName(file.LocalFileName).constData(), &info), 0);
    // The mask covers the permission bits together with setuid, setgid and sticky, so nothing but
    // read and write for the owner may be set.
    EXPECT_EQ(info.st_mode & 07777, 0600u);

    // Reads the file from disk with a key derived afresh from the password, so the checks that
    // follow cover what was stored and not just the object in memory.
    const auto back =
        LoadPassFileFromContainer(file.LocalFileName, file.KeyFromPassword(u"Tiger Lily 7", std::nullopt));
    ASSERT_EQ(back->Categories.Count(), 5);
    QStringList categories;
    for (qsizetype k = 0; k < back->Categories.Count(); ++k)
        categories << back->Categories[k];
    // The category list keeps itself sorted, whatever the order of adding.
    categories.sort();
    EXPECT_EQ(categories, (QStringList{"General", "Home Banking", "Internet", "Private", "Windows"}));
    EXPECT_EQ(back->Hint, QStringLiteral("flower"));
    EXPECT_EQ(back->FingerPrint, file.KDFSalt);
    EXPECT_EQ(database->MPHistoryItems().Count(), 1);
}

TEST_F(NewFileWizard, AKeyFileDatabaseCombinesTheBuiltInKeyWithTheKeyFile)
{
    // The key is made here and not through the fixture's WriteKeyFile because its bytes, 0xA0 to
    // 0xBF, are needed again to compute the expected key.
    TKey256 keyFileKey;
    for (std::size_t i = 0; i < keyFileKey.size(); ++i)
        keyFileKey[i] = static_cast<std::uint8_t>(0xA0 + i);
    const QString keyFile = m_dir.File(QStringLiteral("home.svk"));
    SaveKeyFile(keyFileKey, keyFile);

    m_wizard.Form().edbListName->setText(QStringLiteral("Keyed"));
    m_wizard.Form().btnNext->click();
    m_wizard.Form().cbAuthenticationType->setCurrentIndex(atExtKeyOnly);
    // Typed without a confirmation, and still no card may object. For this type the key has to
    // come from an empty password and the key file, as the two SameKey checks show.
    m_wizard.Form().edbEnterPassword->setText(QStringLiteral("ignored"));
    m_wizard.Form().cbExtKeyFile->setEditText(keyFile);
    TCurFile file;
    std::unique_ptr<TPassFile> database;
    ASSERT_NO_FATAL_FAILURE(FinishFromProtectionCard(file, database));
    EXPECT_EQ(file.AuthType, atExtKeyOnly);
    EXPECT_TRUE(SameKey(file.Key, file.KeyFromPassword(u"", keyFileKey)));
    EXPECT_FALSE(SameKey(file.Key, file.KeyFromPassword(u"ignored", keyFileKey)));
    EXPECT_NO_THROW(LoadPassFileFromContainer(file.LocalFileName, file.KeyFromPassword(u"", keyFileKey)));
}

struct PolicyCase
{
    const char* password;
    bool refused;
};

class NewFilePolicy : public NewFileWizard, public ::testing::WithParamInterface<PolicyCase>
{};

TEST_P(NewFilePolicy, ARefusedPasswordStaysOnTheProtectionCardWithTheFocusOnIt)
{
    const PolicyCase& c = GetParam();
    ShowWizard();
    GoToProtectionCard(atPasswordOnly);
    m_wizard.Form().edbEnterPassword->setText(QString::fromUtf8(c.password));
    m_wizard.Form().edbRetypePassword->setText(QString::fromUtf8(c.password));
    // Puts the focus on the other box first; otherwise finding it on the password box after the
    // refusal would prove nothing.
    m_wizard.Form().edbRetypePassword->setFocus();
    m_wizard.Form().btnNext->click();

    EXPECT_EQ(m_wizard.Card(), c.refused ? 1 : 2);
    EXPECT_EQ(m_notifier.Refusals.size(), c.refused ? 1 : 0);
    EXPECT_TRUE(m_boxes.Shown().empty()) << "the policy shows its own refusal, and only that";
    if (c.refused) {
        EXPECT_EQ(m_wizard.focusWidget(), m_wizard.Form().edbEnterPassword);
        // A policy refusal treats the boxes differently from a mismatch, which empties the
        // confirmation.
        EXPECT_EQ(m_wizard.Form().edbRetypePassword->text(), QString::fromUtf8(c.password)) << "nothing typed is lost";
    }
}

// "alllowercase" and "Tiger Lily 7" are both 12 characters long, so it is not the length that
// separates them. "Short7!" mixes letters, a digit and a sign but has only 7 characters.
INSTANTIATE_TEST_SUITE_P(MasterPasswordRules, NewFilePolicy,
                         ::testing::Values(PolicyCase{"Short7!", true}, PolicyCase{"alllowercase", true},
                                           PolicyCase{"Tiger Lily 7", false}));

TEST_F(NewFileWizard, AKeyFileOnlyDatabaseIsNotAskedForAPolicyPassword)
{
    const QString keyFile = WriteKeyFile(QStringLiteral("only.svk"));
    GoToProtectionCard(atExtKeyOnly);
    m_wizard.Form().cbExtKeyFile->setEditText(keyFile);
    m_wizard.Form().btnNext->click();
    EXPECT_EQ(m_wizard.Card(), 2);
    EXPECT_TRUE(m_notifier.Refusals.isEmpty());
}

struct HistoryCase
{
    int kept;
    int entries;
};

class NewFileHistory : public NewFileWizard, public ::testing::WithParamInterface<HistoryCase>
{};

TEST_P(NewFileHistory, TheMasterPasswordHistoryKeepsThePolicysCount)
{
    ProgramPolicy().MasterPassword.History = GetParam().kept;
    FillCards(QStringLiteral("Home"), QStringLiteral("Tiger Lily 7"));
    m_wizard.Form().btnNext->click();
    TCurFile file;
    std::unique_ptr<TPassFile> database;
    ASSERT_TRUE(m_wizard.CreateDatabase(file, database));
    ASSERT_EQ(database->MPHistoryItems().Count(), GetParam().entries);
    // The entry is looked up by the hash of the password. With a limit of 0 there is no entry to
    // find, so the lookup is left out.
    if (GetParam().entries > 0) {
        EXPECT_NE(database->MPHistoryItems().FindByHash(TMPHistoryItems::GetHash(u"Tiger Lily 7")), nullptr);
    }
}

// A limit of 0 keeps no entry at all, not even the current password. A limit of 12 still gives one
// entry, since a new database has had a single master password.
INSTANTIATE_TEST_SUITE_P(Counts, NewFileHistory,
                         ::testing::Values(HistoryCase{0, 0}, HistoryCase{1, 1}, HistoryCase{12, 1}));

TEST_F(NewFileWizard, ShowHidePasswordFlipsBothBoxes)
{
    EXPECT_TRUE(m_wizard.Form().sbnEnterPassword->isChecked()) << "the boxes start masked";
    // A checked button means masked boxes. The third click repeats the first, which shows that the
    // button and both boxes keep flipping together.
    for (const QLineEdit::EchoMode expected : {QLineEdit::Normal, QLineEdit::Password, QLineEdit::Normal}) {
        m_wizard.Form().sbnEnterPassword->click();
        EXPECT_EQ(m_wizard.Form().sbnEnterPassword->isChecked(), expected == QLineEdit::Password);
        EXPECT_EQ(m_wizard.Form().edbEnterPassword->echoMode(), expected);
        EXPECT_EQ(m_wizard.Form().edbRetypePassword->echoMode(), expected);
    }
}

class NewFileQuality : public NewFileWizard
{
protected:
    void SetUp() override
    {
        NewFileWizard::SetUp();
        auto tools = std::make_unique<test::FakePasswordTools>();
        tools->Estimates[QStringLiteral("abc")] = {10, 0};
        tools->Estimates[QStringLiteral("Correct Horse 9")] = {64, 0};
        tools->Estimates[QStringLiteral("Correct Horse 9 battery staple")] = {150, 0};
        // Keeps a plain pointer before the ownership moves into the install on the next line.
        // Tests use it to read what the fake was asked.
        m_tools = tools.get();
        m_toolsInstall.emplace(SetPasswordTools, std::move(tools));
    }

    // Paints the expected bar with PaintQualityBar itself, so a comparison covers the width and
    // the score the wizard uses and not the look of the bar. A new QImage has undefined pixels, so
    // two images can match reliably only if the painter covers the whole strip of 8 rows.
    static QImage ExpectedBar(int width, int score)
    {
        QImage bar(width, 8, QImage::Format_RGB32);
        QPainter painter(&bar);
        PaintQualityBar(painter, score);
        return bar;
    }

    test::FakePasswordTools* m_tools = nullptr;
    std::optional<test::TScopedInstall<IPasswordTools>> m_toolsInstall;
};

TEST_F(NewFileQuality, TheStrengthTextAndBarFollowTheTypedPassword)
{
    ShowWizard();
    GoToProtectionCard(atPasswordOnly);
    // A null image at first, so the first painted bar differs from it in any case.
    QImage previous;
    for (const QString& password : {QStringLiteral("abc"), QStringLiteral("Correct Horse 9"),
                                    QStringLiteral("Correct Horse 9 battery staple"), QString()}) {
        m_wizard.Form().edbEnterPassword->setText(password);
        int score = 0;
        // The call is also needed for its second result: it writes the score that ExpectedBar
        // takes below.
        EXPECT_EQ(m_wizard.Form().lblSecsToCrack->text(), EstimatePasswordString(password, score));
        const int width = m_wizard.Form().edbRetypePassword->width();
        EXPECT_EQ(m_wizard.Form().Image1->width(), width) << "the bar is as wide as the confirmation box";
        EXPECT_EQ(m_wizard.Form().Image1->x(), m_wizard.Form().edbRetypePassword->x()) << "and starts where it starts";
        // Comparing two QImages takes the format into account as well as the pixels, so the pixmap
        // is brought to the format of the expected bar.
        const QImage shown = m_wizard.Form().Image1->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(shown, ExpectedBar(width, score)) << password.toStdString();
        EXPECT_NE(shown, previous) << "each password paints its own bar";
        previous = shown;
    }
}

TEST_F(NewFileQuality, TheBarKeepsTheConfirmationBoxsWidthWhenTheWizardGrows)
{
    ShowWizard();
    GoToProtectionCard(atPasswordOnly);
    m_wizard.Form().edbEnterPassword->setText(QStringLiteral("Correct Horse 9"));
    const int before = m_wizard.Form().edbRetypePassword->width();
    m_wizard.resize(m_wizard.width() + 150, m_wizard.height());
    // The layout passes the new size on through events, so the widths are read only after these
    // have run.
    QApplication::processEvents();
    // If the confirmation box did not grow, the two checks below would also hold for a bar that
    // keeps its old width.
    ASSERT_GT(m_wizard.Form().edbRetypePassword->width(), before);
    EXPECT_EQ(m_wizard.Form().Image1->width(), m_wizard.Form().edbRetypePassword->width());
    EXPECT_EQ(m_wizard.Form().Image1->pixmap().width(), m_wizard.Form().edbRetypePassword->width());
}

// The program's own estimate over a dictionary that disappears while the wizard is open.
TEST_F(NewFileWizard, AVanishedDictionaryKeepsTheLastStrengthShown)
{
    // A dictionary of a single word, stored as its raw SHA-1 digest of 20 bytes.
    const QString path =
        m_dir.Write(QStringLiteral("passwords.dic"), QCryptographicHash::hash("sunshine", QCryptographicHash::Sha1));
    ASSERT_TRUE(ProgramDictionary().Open(path));
    // Closes the global dictionary even when an ASSERT leaves the test early. The tools are
    // declared after this guard, so they are uninstalled before the dictionary is closed.
    const auto closeDictionary = qScopeGuard([] { ProgramDictionary().Close(); });
    test::TScopedInstall<IPasswordTools> tools(SetPasswordTools, CreatePasswordTools());
    ShowWizard();
    GoToProtectionCard(atPasswordOnly);
    m_wizard.Form().edbEnterPassword->setText(QStringLiteral("sunshine"));
    // Starts at -1 so that the 1 expected below must have been written by the estimate.
    int score = -1;
    const QString shown = m_wizard.Form().lblSecsToCrack->text();
    EXPECT_EQ(shown, EstimatePasswordString(QStringLiteral("sunshine"), score));
    EXPECT_EQ(score, 1) << "a whole dictionary word";
    const QImage bar = m_wizard.Form().Image1->pixmap().toImage();

    ASSERT_TRUE(QFile::remove(path));
    // Typing goes on after the file has been removed. The box has to take both digits, while the
    // label and the bar stay as they were for "sunshine".
    QTest::keyClicks(m_wizard.Form().edbEnterPassword, QStringLiteral("12"));
    EXPECT_EQ(m_wizard.Form().edbEnterPassword->text(), QStringLiteral("sunshine12"));
    EXPECT_EQ(m_wizard.Form().lblSecsToCrack->text(), shown);
    EXPECT_EQ(m_wizard.Form().Image1->pixmap().toImage(), bar);
}

TEST_F(NewFileQuality, PwnedAsksTheBreachLookupOnlyForATypedPassword)
{
    GoToProtectionCard(atPasswordOnly);
    m_wizard.Form().btnCheckPwned->click();
    EXPECT_TRUE(m_tools->AskedPrefixes.empty());
    EXPECT_TRUE(m_boxes.Shown().empty());

    m_wizard.Form().edbEnterPassword->setText(QStringLiteral("Correct Horse 9"));
    m_wizard.Form().btnCheckPwned->click();
    ASSERT_EQ(m_tools->AskedPrefixes.size(), 1u);
    // The lookup is given the prefix from MakeBreachQuery and not the password itself.
    EXPECT_EQ(m_tools->AskedPrefixes[0], MakeBreachQuery(QStringLiteral("Correct Horse 9")).Prefix);
    EXPECT_EQ(m_boxes.Shown().size(), 1u) << "the lookup is not silent";
}

// Hands out what the test says and notes what it was offered.
struct FakeGenerators
{
    // Returned by both Execute methods; false plays a generator that the user cancelled.
    bool Answer = true;
    QString Password;
    QString WrittenKeyFile;
    QStringList Proposed;
};

class TFakePasswordGenerator : public IPrimaryPasswordGenerator
{
public:
    explicit TFakePasswordGenerator(FakeGenerators& fake) : m_fake(fake) {}
    bool Execute(QWidget*, TWipingString& password) override
    {
        // The password is handed out even when Answer is false, so the cancelled case shows that
        // the wizard goes by the return value and not by the content.
        password.Assign(m_fake.Password);
        return m_fake.Answer;
    }

private:
    FakeGenerators& m_fake;
};

class TFakeKeyFileGenerator : public IKeyFileGenerator
{
public:
    explicit TFakeKeyFileGenerator(FakeGenerators& fake) : m_fake(fake) {}
    bool Execute(QWidget*, QString& fileName) override
    {
        // The same parameter carries the proposal in and the written file out, so the proposal has
        // to be noted before it is overwritten.
        m_fake.Proposed << fileName;
        fileName = m_fake.WrittenKeyFile;
        return m_fake.Answer;
    }

private:
    FakeGenerators& m_fake;
};

class NewFileGenerators : public NewFileWizard
{
protected:
    // Kept out of SetUp so that a test can first meet the wizard without generators. It may be
    // called repeatedly: emplace destroys the earlier install before it makes the new one.
    void Install()
    {
        m_passwordInstall.emplace(SetPrimaryPasswordGenerator, std::make_unique<TFakePasswordGenerator>(m_fake));
        m_keyFileInstall.emplace(SetKeyFileGenerator, std::make_unique<TFakeKeyFileGenerator>(m_fake));
    }

    // Both fakes hold a reference to it, so it is declared before the installs that own them and
    // outlives them.
    FakeGenerators m_fake;
    std::optional<test::TScopedInstall<IPrimaryPasswordGenerator>> m_passwordInstall;
    std::optional<test::TScopedInstall<IKeyFileGenerator>> m_keyFileInstall;
};

TEST_F(NewFileGenerators, AGeneratedPasswordGoesIntoBothBoxes)
{
    struct Case
    {
        bool installed;
        bool answer;
        QString expected;
        int messages;
    };
    // The order matters: the first case needs the state without generators, and once installed
    // they stay for the cases after it.
    for (const Case& c : {Case{false, true, QString(), 1}, Case{true, false, QString(), 0},
                          Case{true, true, QStringLiteral("Gen-9 erated!"), 0}}) {
        m_boxes.Clear();
        m_wizard.Form().edbEnterPassword->clear();
        m_wizard.Form().edbRetypePassword->clear();
        if (c.installed)
            Install();
        m_fake.Answer = c.answer;
        m_fake.Password = QStringLiteral("Gen-9 erated!");
        m_wizard.Form().btnEasyPassword->click();
        EXPECT_EQ(m_wizard.Form().edbEnterPassword->text(), c.expected);
        EXPECT_EQ(m_wizard.Form().edbRetypePassword->text(), c.expected);
        ASSERT_EQ(m_boxes.Shown().size(), std::size_t(c.messages));
        if (c.messages) {
            EXPECT_EQ(m_boxes.Shown()[0].Text, QStringLiteral("This feature is not available yet."));
        }
    }
}

TEST_F(NewFileGenerators, AGeneratedKeyFileGoesOnTopOfTheListOnce)
{
    Install();
    const QString written = m_dir.File(QStringLiteral("keys/Home.svk"));
    const QString other = m_dir.File(QStringLiteral("other.svk"));
    m_fake.WrittenKeyFile = written;
    // The path the fake will return is already in the list, in second place. It has to move to the
    // top instead of appearing twice, and to stay there once through all three passes.
    FillKeyFileList(m_wizard.Form().cbExtKeyFile, {StoredFilePath(other), StoredFilePath(written)});

    struct Case
    {
        QString name;
        QString proposal;
    };
    // The proposal follows the database name with the key file extension in place of its own:
    // "My.Home.vlte" gives "My.Home.svk", so the dot in the middle survives. Without a name the
    // proposal is empty.
    for (const Case& c : {Case{QString(), QString()}, Case{QStringLiteral("Home"), QStringLiteral("Home.svk")},
                          Case{QStringLiteral("My.Home.vlte"), QStringLiteral("My.Home.svk")}}) {
        m_fake.Proposed.clear();
        m_wizard.Form().edbListName->setText(c.name);
        m_wizard.Form().btnExtKeyGenerate->click();
        EXPECT_EQ(m_fake.Proposed, QStringList{c.proposal});
        EXPECT_EQ(KeyFileItems(), (QStringList{StoredFilePath(written), StoredFilePath(other)}));
        EXPECT_EQ(m_wizard.Form().cbExtKeyFile->currentText(), StoredFilePath(written));
    }

    // The fake still writes its own path into the parameter, so the typed name survives only if
    // the wizard respects the returned false.
    m_fake.Answer = false;
    m_wizard.Form().cbExtKeyFile->setEditText(QStringLiteral("typed.svk"));
    m_wizard.Form().btnExtKeyGenerate->click();
    EXPECT_EQ(m_wizard.Form().cbExtKeyFile->currentText(), QStringLiteral("typed.svk"))
        << "a cancelled generator changes nothing";
}

TEST_F(NewFileWizard, OpenKeyFilePutsTheChosenFileOnTop)
{
    const QString first = WriteKeyFile(QStringLiteral("first.svk"));
    const QString chosen = WriteKeyFile(QStringLiteral("chosen.svk"));
    FillKeyFileList(m_wizard.Form().cbExtKeyFile, {StoredFilePath(first), StoredFilePath(chosen)});
    m_wizard.Form().cbExtKeyFile->setEditText(first);
    QString offered;
    QWidget* owner = nullptr;
    // Takes the place of a file dialog and notes its parent and start path. The start has to be
    // the text that is in the box at the time of the click.
    m_wizard.SetKeyFileChooser([&](QWidget* parent, const QString& start) {
        owner = parent;
        offered = start;
        return chosen;
    });
    m_wizard.Form().btnExtKeyFile->click();
    EXPECT_EQ(owner, &m_wizard);
    EXPECT_EQ(offered, first);
    EXPECT_EQ(KeyFileItems(), (QStringList{StoredFilePath(chosen), StoredFilePath(first)}));
    EXPECT_EQ(m_wizard.Form().cbExtKeyFile->currentText(), StoredFilePath(chosen));
    EXPECT_TRUE(QDir::isAbsolutePath(m_wizard.Form().cbExtKeyFile->currentText())) << "relative only in portable mode";
}

TEST_F(NewFileWizard, ShowingOffersTheRecentKeyFilesWithAnEmptyBox)
{
    const QString present = WriteKeyFile(QStringLiteral("present.svk"));
    // The first entry has blanks around it, the second is empty and the third names a file that
    // was not written. Only the first may appear, without its blanks. The option is set before
    // ShowWizard because showing fills the list.
    ProgramOptions.MRUKeyFiles = {QStringLiteral(" ") + present + QStringLiteral(" "), QString(),
                                  m_dir.File(QStringLiteral("gone.svk"))};
    // Chosen beforehand to see that showing the wizard puts the type back to password only.
    m_wizard.Form().cbAuthenticationType->setCurrentIndex(atExtKeyOnly);
    ShowWizard();
    EXPECT_EQ(KeyFileItems(), QStringList{present});
    EXPECT_TRUE(m_wizard.Form().cbExtKeyFile->currentText().isEmpty());
    EXPECT_EQ(m_wizard.Form().cbAuthenticationType->currentIndex(), atPasswordOnly);
    EXPECT_EQ(m_wizard.focusWidget(), m_wizard.Form().edbListName);
}

struct FinishCase
{
    int type;
    bool keyFileInList;
};

class NewFileFinish : public NewFileWizard, public ::testing::WithParamInterface<FinishCase>
{};

TEST_P(NewFileFinish, StoresTheTypeAndTheKeyFileList)
{
    const FinishCase& c = GetParam();
    const QString listed = WriteKeyFile(QStringLiteral("listed.svk"));
    const QString used = WriteKeyFile(QStringLiteral("used.svk"));
    ProgramOptions.LastAuthType = 6;
    // The list is filled directly and the wizard is not shown in this test, since showing would
    // fill the list from the options.
    FillKeyFileList(m_wizard.Form().cbExtKeyFile, c.keyFileInList ? QStringList{listed, used} : QStringList{listed});
    GoToProtectionCard(c.type);
    if (c.type != atExtKeyOnly) {
        m_wizard.Form().edbEnterPassword->setText(QStringLiteral("Tiger Lily 7"));
        m_wizard.Form().edbRetypePassword->setText(QStringLiteral("Tiger Lily 7"));
    }
    const bool withKeyFile = c.type != atPasswordOnly;
    if (withKeyFile)
        m_wizard.Form().cbExtKeyFile->setEditText(used);
    TCurFile file;
    std::unique_ptr<TPassFile> database;
    ASSERT_NO_FATAL_FAILURE(FinishFromProtectionCard(file, database));

    EXPECT_EQ(ProgramOptions.LastAuthType, c.type);
    // Without a key file the list is stored as it stands. With one, the used file goes first and
    // appears once, so {listed, used} and {listed} both end as {used, listed}.
    const QStringList expected =
        !withKeyFile ? (c.keyFileInList ? QStringList{listed, used} : QStringList{listed}) : QStringList{used, listed};
    EXPECT_EQ(ProgramOptions.MRUKeyFiles, expected);
}

INSTANTIATE_TEST_SUITE_P(Types, NewFileFinish,
                         ::testing::Values(FinishCase{atPasswordOnly, false}, FinishCase{atPasswordOnly, true},
                                           FinishCase{atPasswordAndExtKey, false},
                                           FinishCase{atPasswordAndExtKey, true}, FinishCase{atExtKeyOnly, true}));

// Notes what the wizard asked of the on-screen keyboard.
class RecordingKeyboard : public IVirtualKeyboard
{
public:
    explicit RecordingKeyboard(QStringList& calls) : m_calls(calls) {}
    void Show(QWidget* dialog, QWidget* editBox) override
    {
        // A null widget is written as an empty name, so it shows up as a failed comparison and
        // does not crash the test.
        m_calls << QStringLiteral("show:%1:%2")
                       .arg(dialog ? dialog->objectName() : QString(), editBox ? editBox->objectName() : QString());
    }
    void Close() override { m_calls << QStringLiteral("close"); }

private:
    QStringList& m_calls;
};

TEST_F(NewFileWizard, TheKeyboardLinkFollowsTheKeyboardsMessages)
{
    QStringList calls;
    test::TScopedInstall keyboard(SetVirtualKeyboard, std::make_unique<RecordingKeyboard>(calls));
    // The recorder writes down object names, so these two give the expected
    // "show:wizard:password".
    m_wizard.setObjectName(QStringLiteral("wizard"));
    m_wizard.Form().edbEnterPassword->setObjectName(QStringLiteral("password"));
    ShowWizard();
    GoToProtectionCard(atPasswordOnly);
    ASSERT_EQ(m_wizard.focusWidget(), m_wizard.Form().edbEnterPassword);
    EXPECT_EQ(m_wizard.Form().lblVKbd->text(), QStringLiteral("<a href=\"#\">Show virtual keyboard</a>"));

    m_wizard.lblVKbdClick();
    EXPECT_EQ(calls, QStringList{QStringLiteral("show:wizard:password")});
    struct Case
    {
        int wParam;
        const char* caption;
    };
    for (const Case& c :
         {Case{1, "Hide virtual keyboard"}, Case{0, "Show virtual keyboard"}, Case{1, "Hide virtual keyboard"}}) {
        // sendEvent delivers the message before it returns, which lets the event live on the
        // stack. The second 1 after the 0 checks that the caption can switch back again.
        TMessageEvent message(WM_VKBD_STATE, c.wParam);
        QCoreApplication::sendEvent(&m_wizard, &message);
        EXPECT_EQ(m_wizard.Form().lblVKbd->text(),
                  QStringLiteral("<a href=\"#\">%1</a>").arg(QLatin1String(c.caption)));
        EXPECT_EQ(m_wizard.KeyboardShown(), c.wParam == 1);
    }
    m_wizard.lblVKbdClick();
    EXPECT_EQ(calls.last(), QStringLiteral("close")) << "a shown keyboard is closed by the link";

    m_wizard.lblVKbdClick();
    // Drops the calls made so far, so the single close expected below can only come from hiding
    // the wizard.
    calls.clear();
    m_wizard.hide();
    EXPECT_EQ(calls, QStringList{QStringLiteral("close")}) << "hiding the wizard closes the keyboard";
}

TEST_F(NewFileWizard, NewOffersTheStorageCommandsThatAreNotAvailableYet)
{
    ASSERT_NE(m_wizard.Form().btnAddStorage->menu(), nullptr);
    QStringList captions;
    for (QAction* command : m_wizard.Form().btnAddStorage->menu()->actions()) {
        captions << command->text();
        // Emptied before each command, so the one message counted below belongs to that command
        // alone.
        m_boxes.Clear();
        command->trigger();
        ASSERT_EQ(m_boxes.Shown().size(), 1u);
        EXPECT_EQ(m_boxes.Shown()[0].Text, QStringLiteral("This feature is not available yet."));
    }
    EXPECT_EQ(captions,
              (QStringList{"Internet Server (FTP / WebDAV / HTTP)", "Dropbox", "Google Drive", "Microsoft OneDrive",
                           "Microsoft OneDrive for Business", "Box Cloud", "HiDrive Cloud"}));
}

} // namespace
} // namespace sv
