#include "databases/wizard/NewFile.h"

#include "container/Container.h"
#include "keyfiles/KeyFile.h"
#include "model/PassFile.h"
#include "options/ProgramOptions.h"
#include "settings/FileStorageItems.h"
#include "settings/StorageLocationIds.h"

#include "RecordingMessageBoxes.h"
#include "support/TempDir.h"
#include "support/TestApplication.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace sv {
namespace {

class NewFileWizard : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        test::EnsureWidgetsApplication();
    }

    void SetUp() override
    {
        m_savedOptions = ProgramOptions;
        ProgramOptions.Passwords = m_dir.File(QStringLiteral("Passwords"));
        QDir().mkpath(ProgramOptions.Passwords);
        m_local.UUID = kLocalStorageLocationUuid;
        m_local.LocationID = slidLocalFolder;
        m_local.Title = QStringLiteral("Local Files");
        m_wizard.FFileStorage = &m_local;
        m_wizard.BuildLocations();
        // Quick to derive; the defaults are checked on their own.
        m_wizard.nbIterations->setValue(10000);
    }
    void TearDown() override { ProgramOptions = m_savedOptions; }

    void FillCards(const QString& name, const QString& password)
    {
        m_wizard.edbListName->setText(name);
        m_wizard.btnNext->click();
        m_wizard.edbEnterPassword->setText(password);
        m_wizard.edbRetypePassword->setText(password);
        m_wizard.btnNext->click();
        m_wizard.btnNext->click();
    }

    test::TempDir m_dir;
    test::TRecordingMessageBoxes m_boxes;
    TProgramOptions m_savedOptions;
    TFileStorageItem m_local;
    TfrmNewFile m_wizard;
};

TEST_F(NewFileWizard, StartsWithGcmAndPbkdf2AtTheirBounds)
{
    TfrmNewFile fresh;
    EXPECT_EQ(fresh.cbAlgorithm->currentText(), QStringLiteral("AES-GCM"));
    EXPECT_EQ(fresh.cbKDFType->currentText(), QStringLiteral("PBKDF2-HMAC-SHA1"));
    struct Row
    {
        QSpinBox* box;
        int value, minimum, maximum, step;
    };
    for (const Row& row :
         {Row{fresh.nbIterations, 600000, 10000, 1000000, 10000}, Row{fresh.edArgonMemory, 65536, 8192, 1048576, 1024},
          Row{fresh.edArgonTimeCost, 3, 1, 32, 1}, Row{fresh.edArgonParallelism, 4, 1, 16, 1}}) {
        EXPECT_EQ(row.box->value(), row.value);
        EXPECT_EQ(row.box->minimum(), row.minimum);
        EXPECT_EQ(row.box->maximum(), row.maximum);
        EXPECT_EQ(row.box->singleStep(), row.step);
    }
}

TEST_F(NewFileWizard, NextStaysDisabledWithoutAName)
{
    EXPECT_FALSE(m_wizard.btnNext->isEnabled());
    EXPECT_FALSE(m_wizard.btnBack->isEnabled());
    m_wizard.edbListName->setText(QStringLiteral("Home"));
    EXPECT_TRUE(m_wizard.btnNext->isEnabled());
    m_wizard.edbListName->clear();
    EXPECT_FALSE(m_wizard.btnNext->isEnabled());
}

TEST_F(NewFileWizard, AnExistingContainerOfAnyLetterCaseAsksBeforeOverwriting)
{
    m_dir.Write(QStringLiteral("Passwords/Home.VLTE"), "existing");
    m_wizard.edbListName->setText(QStringLiteral("home"));
    m_wizard.btnNext->click();
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].Text,
              QStringLiteral("A database with the same name already exists. Do you want to overwrite it?"));
    EXPECT_EQ(m_wizard.Card(), 0) << "No keeps the wizard on the first card";

    m_boxes.Answer(true);
    m_wizard.btnNext->click();
    EXPECT_EQ(m_wizard.Card(), 1);
}

TEST_F(NewFileWizard, AMissingDatabasesFolderIsAnErrorOnTheFirstCard)
{
    ProgramOptions.Passwords = m_dir.File(QStringLiteral("gone"));
    m_wizard.edbListName->setText(QStringLiteral("Home"));
    m_wizard.btnNext->click();
    EXPECT_EQ(m_wizard.Card(), 0);
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].Text, QStringLiteral("The system cannot find the path specified."));
}

TEST_F(NewFileWizard, Argon2MemoryIsRaisedOnlyBelowSixteenPerLane)
{
    m_wizard.cbKDFType->setCurrentIndex(1);
    m_wizard.edArgonParallelism->setValue(16);
    m_wizard.edArgonMemory->setValue(8192);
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
    m_wizard.Clock = [&now, step] { return std::exchange(now, now + step); };
    m_wizard.btnBenchmarkClick();
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].Type, mtInformation);
    EXPECT_EQ(m_boxes.Shown()[0].Caption, QString::fromLatin1(c.title));
    EXPECT_EQ(m_boxes.Shown()[0].Text, QString::fromLatin1(c.advice));
    EXPECT_FALSE(m_wizard.IsBusy());
}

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
    for (const Case& c : {Case{m_wizard.memHint, QStringLiteral("Hint must not contain the password!")},
                          Case{m_wizard.memComments, QStringLiteral("Description must not contain the password!")}}) {
        m_boxes.Clear();
        FillCards(QStringLiteral("Home"), QStringLiteral("Tiger Lily 7"));
        ASSERT_EQ(m_wizard.Card(), 3);
        c.box->setPlainText(QStringLiteral("my tIGER lILY 7 hint"));
        m_wizard.btnNext->click();
        EXPECT_EQ(m_wizard.Card(), 3);
        EXPECT_EQ(m_wizard.result(), 0);
        ASSERT_EQ(m_boxes.Shown().size(), 1u);
        EXPECT_EQ(m_boxes.Shown()[0].Text, c.refusal);
        c.box->clear();
        while (m_wizard.Card() > 0)
            m_wizard.btnBack->click();
    }
}

TEST_F(NewFileWizard, PasswordsMustBeGivenAndMatch)
{
    m_wizard.edbListName->setText(QStringLiteral("Home"));
    m_wizard.btnNext->click();
    m_wizard.btnNext->click();
    m_wizard.edbEnterPassword->setText(QStringLiteral("one"));
    m_wizard.edbRetypePassword->setText(QStringLiteral("One"));
    m_wizard.btnNext->click();
    EXPECT_EQ(m_wizard.Card(), 1);
    EXPECT_TRUE(m_wizard.edbRetypePassword->text().isEmpty());
    ASSERT_EQ(m_boxes.Shown().size(), 2u);
    EXPECT_EQ(m_boxes.Shown()[0].Text, QStringLiteral("Please enter a password."));
    EXPECT_EQ(m_boxes.Shown()[1].Text, QStringLiteral("The passwords do not match."));
}

TEST_F(NewFileWizard, CreatesAPrivateContainerWithTheFiveCategories)
{
    FillCards(QStringLiteral("Home.txt"), QStringLiteral("Tiger Lily 7"));
    m_wizard.memHint->setPlainText(QStringLiteral("flower"));
    m_wizard.btnNext->click();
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
    EXPECT_EQ(info.st_mode & 07777, 0600u);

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
    TKey256 keyFileKey;
    for (std::size_t i = 0; i < keyFileKey.size(); ++i)
        keyFileKey[i] = static_cast<std::uint8_t>(0xA0 + i);
    const QString keyFile = m_dir.File(QStringLiteral("home.svk"));
    SaveKeyFile(keyFileKey, keyFile);

    m_wizard.edbListName->setText(QStringLiteral("Keyed"));
    m_wizard.btnNext->click();
    m_wizard.cbAuthenticationType->setCurrentIndex(atExtKeyOnly);
    m_wizard.edbEnterPassword->setText(QStringLiteral("ignored"));
    m_wizard.cbExtKeyFile->setEditText(keyFile);
    m_wizard.btnNext->click();
    m_wizard.btnNext->click();
    m_wizard.btnNext->click();
    ASSERT_EQ(m_wizard.result(), QDialog::Accepted);

    TCurFile file;
    std::unique_ptr<TPassFile> database;
    ASSERT_TRUE(m_wizard.CreateDatabase(file, database));
    EXPECT_EQ(file.AuthType, atExtKeyOnly);
    EXPECT_TRUE(SameKey(file.Key, file.KeyFromPassword(u"", keyFileKey)));
    EXPECT_FALSE(SameKey(file.Key, file.KeyFromPassword(u"ignored", keyFileKey)));
    EXPECT_NO_THROW(LoadPassFileFromContainer(file.LocalFileName, file.KeyFromPassword(u"", keyFileKey)));
}

} // namespace
} // namespace sv
