/*
 * Exercises TdmStorage from construction to destruction: the language and fonts it takes from the
 * options, the image lists, a warning about settings and the access through dmStorage(). Settings
 * and language files are written into the sandbox first, because the module applies them while it
 * is being constructed. Each test then builds its own module from StartUp(). The account reader,
 * the texts and the key names are shared by the whole process, so the fixture's destructor puts
 * them back after each test.
 */
#include "services/datamodule/DmStorage.h"

#include "core/common/Exceptions.h"
#include "services/account/Account.h"
#include "services/globals/KeyNames.h"
#include "services/texts/TranslatedTexts.h"
#include "services/texts/Translations.h"
#include "tests/services/support/OptionsFixture.h"
#include "tests/services/support/RecordingMessageBoxes.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace sv {
namespace {

class DataModule : public test::OptionsTest
{
protected:
    DataModule()
    {
        // A fixed identity keeps the tests independent of the account and machine they run under.
        SetAccountIdentityReader([] {
            return std::optional(TAccountIdentity{1000, QStringLiteral("alice"), QStringLiteral("pc1.corp.example")});
        });
    }
    ~DataModule() override
    {
        SetAccountIdentityReader({});
        // The reset comes first so that the two updates refill texts and key names from the reset
        // translations; otherwise German from one test would reach the next.
        Translations().Reset();
        UpdateStrings();
        UpdateKeyNames();
    }

    TdmStorage::TStartUp StartUp(const QString& languageFile = QString()) const
    {
        TdmStorage::TStartUp startUp;
        startUp.PixelsPerInch = 144;
        // Without an argument the path leads to a file that no test here writes, so the module
        // starts without a language file.
        startUp.LanguageFileName = languageFile.isEmpty() ? m_sandbox.Path(QStringLiteral("none.sib")) : languageFile;
        startUp.ConnectNotifications = false;
        return startUp;
    }

    test::TRecordingMessageBoxes m_boxes;
};

TEST_F(DataModule, StartsInTheLanguageOfTheOptionsWithItsLanguageFile)
{
    WriteSettings("[Options]\nLanguage=2\n");
    // Each line holds the language number, the name of the text and the text, separated by tabs.
    const QString languageFile =
        m_sandbox.Write(QStringLiteral("program/SentrovaVault.sib"), "2\tstrsNever\tNie\n2\tstrSmkcCtrl\tStrg+\n");
    TdmStorage module(StartUp(languageFile));
    EXPECT_EQ(&dmStorage(), &module);
    EXPECT_EQ(Translations().ActiveLanguage(), langGerman);
    EXPECT_EQ(TranslatedTexts.strsNever, QStringLiteral("Nie"));
    // 0x4000 is the Ctrl bit and the low byte is the key, so "Strg+" proves that the key names
    // were updated along with the texts.
    EXPECT_EQ(ShortCutToText(0x4000 | 'A'), QStringLiteral("Strg+A"));
    EXPECT_EQ(module.PasswordFont().family(), QStringLiteral("Consolas"));
    EXPECT_EQ(module.SettingsFile().FileName(), DataPath(QStringLiteral("sentrova.cfg")));

    // A later change of language reaches the module's texts.
    Translations().SetActiveLanguage(langEnglish);
    EXPECT_EQ(TranslatedTexts.strsNever, QStringLiteral("Never"));
}

TEST_F(DataModule, AnUnusableLanguageFallsBackToEnglishAndIsCorrected)
{
    WriteSettings("[Options]\nLanguage=9\n");
    const QString badFile = m_sandbox.Write(QStringLiteral("program/bad.sib"), "not a language file");
    TdmStorage module(StartUp(badFile));
    // The correction reaches the options themselves: the stored 9 becomes 1, not just the active
    // language.
    EXPECT_EQ(ProgramOptions.Language, 1);
    EXPECT_EQ(Translations().ActiveLanguage(), langEnglish);
    EXPECT_EQ(TranslatedTexts.strsNever, QStringLiteral("Never"));
}

TEST_F(DataModule, SizesTheImageListsForTheScreen)
{
    TdmStorage module(StartUp());
    module.InitImageLists();
    // 144 pixels per inch is 1.5 times the usual 96, so 27 and 48 are sizes of 18 and 32 scaled
    // up.
    EXPECT_EQ(module.Images().svgSmall.Size(), 27);
    EXPECT_EQ(module.Images().SVGIconsLarge.Size(), 48);
}

TEST_F(DataModule, AMissingIconKeepsWhatWasReadAndDoesNotStopTheStart)
{
    TdmStorage module(StartUp());
    const auto reader = [](const QString& missing) -> TSvgResourceReader {
        return [missing](const QString& name) -> std::optional<QByteArray> {
            if (name == missing)
                return std::nullopt;
            return QByteArray(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"/>)");
        };
    };
    // Starts as true so that the false below can only come from the call.
    bool loaded = true;
    ASSERT_NO_THROW(loaded = module.RebuildImageLists(reader(QStringLiteral("ICO_7"))));
    EXPECT_FALSE(loaded);
    EXPECT_EQ(module.Images().svgSmall.Size(), 27);
    EXPECT_EQ(module.Images().svgSmall.Count(), kCommandIcons);
    // Reading stops at the gap: the seven icons before ICO_7 stay, and the storage icons, which
    // come later, are not reached.
    EXPECT_EQ(module.Images().SVGIconsSmall.Count(), 7);
    EXPECT_EQ(module.Images().SVGStoragesSmall.Count(), 0);

    // The second run replaces the lists; if it appended, the seven icons kept before would be
    // counted twice.
    EXPECT_TRUE(module.RebuildImageLists(reader(QString())));
    EXPECT_EQ(module.Images().SVGIconsSmall.Count(), kEntryIcons);
    EXPECT_EQ(module.Images().SVGStoragesSmall.Count(), kStorageIcons);
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(DataModule, WarnsOfSettingsInTheDatabaseOnlyWithoutAutomaticSaving)
{
    TdmStorage module(StartUp());
    ProgramOptions.AutoSave = true;
    module.ShowFileSettingsWarning();
    EXPECT_TRUE(m_boxes.Shown().empty());
    ProgramOptions.AutoSave = false;
    module.ShowFileSettingsWarning();
    // An assertion that ends the test, since the lines below index into the list.
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(m_boxes.Shown()[0].Caption, QStringLiteral("Information"));
    EXPECT_TRUE(m_boxes.Shown()[0].Text.startsWith(QStringLiteral("These settings are stored in the database")));
}

TEST_F(DataModule, AskingForItOutsideItsLifetimeIsAnErrorNotACrash)
{
    EXPECT_THROW(dmStorage(), std::logic_error);
    {
        TdmStorage module(StartUp());
        EXPECT_EQ(&dmStorage(), &module);
    }
    // The destructor withdraws the module, so the error is the same as before the first
    // construction.
    EXPECT_THROW(dmStorage(), std::logic_error);
}

} // namespace
} // namespace sv
