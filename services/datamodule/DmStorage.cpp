/*
 * Builds the shared state the windows rely on and passes many other calls on to free functions.
 * Construction loads the options first, since the language choice reads them, then refreshes the
 * texts and connects the notifications; only after that does dmStorage() hand out the instance. A
 * language change in the shared translations comes back through a listener, which updates the
 * texts while an instance exists. Image lists are sized before they are loaded, with the scale
 * factor set during construction.
 */
#include "services/datamodule/DmStorage.h"

#include "core/common/Exceptions.h"
#include "services/account/SystemInfo.h"
#include "services/datamodule/ProgramFonts.h"
#include "services/folders/ProgramFolder.h"
#include "services/globals/Globals.h"
#include "services/globals/KeyNames.h"
#include "services/globals/MessageBoxes.h"
#include "services/globals/ProgramTitle.h"
#include "services/keyfiles/KeyFile.h"
#include "services/notify/Toast.h"
#include "services/options/OptionsStore.h"
#include "services/options/ProgramOptions.h"
#include "services/passwordtools/DisplayTexts.h"
#include "services/texts/TranslatedTexts.h"
#include "services/texts/Translations.h"

#include <QFileInfo>

#include <stdexcept>

namespace sv {
namespace {

TdmStorage* g_instance = nullptr;

const QString kWebView2DownloadAddress = QStringLiteral("https://developer.microsoft.com/microsoft-edge/webview2/");

QString DefaultLanguageFileName()
{
    // completeBaseName drops just the last suffix: "/opt/app/vault.1.bin" gives
    // "/opt/app/vault.1.sib".
    const QFileInfo program(ProgramFileName());
    return program.path() + QLatin1Char('/') + program.completeBaseName() + QStringLiteral(".sib");
}

} // namespace

TdmStorage::TdmStorage(const TStartUp& startUp)
{
    DataModuleCreate(startUp);
    // Set last, so a DataModuleCreate that throws leaves no pointer to a half-built module; until
    // then dmStorage() throws.
    g_instance = this;
}

TdmStorage::~TdmStorage()
{
    // Cleared before the teardown, so neither a language change nor dmStorage() can reach a module
    // whose settings file is gone. The comparison leaves another instance's registration intact.
    if (g_instance == this)
        g_instance = nullptr;
    DataModuleDestroy();
}

TdmStorage& dmStorage()
{
    if (g_instance == nullptr)
        throw std::logic_error("The program's data module is used outside its lifetime.");
    return *g_instance;
}

void TdmStorage::DataModuleCreate(const TStartUp& startUp)
{
    m_passwordFont = ProgramFont(QStringLiteral("Consolas"), 10, QFontDatabase::FixedFont);
    m_viewFont = ProgramFont(QStringLiteral("Segoe UI"), 10, QFontDatabase::GeneralFont);
    SetProgramScaleFactor(DPIScaleFactor(startUp.PixelsPerInch));
    // The data folder and portable mode, the administrator defaults, the migration, the settings file
    // and the registry values, in that order.
    m_settingsFile = LoadOptionsAtStartUp();

    TTranslations& translations = Translations();
    const QString languageFile =
        startUp.LanguageFileName.isEmpty() ? DefaultLanguageFileName() : startUp.LanguageFileName;
    // A missing file is skipped, and the translations keep what they already hold.
    if (QFileInfo::exists(languageFile))
        translations.LoadFromFile(languageFile);
    // The options may name a language the translations do not have; English is then written back,
    // so that the option and the active language agree.
    if (!translations.SetActiveLanguage(ProgramOptions.Language)) {
        ProgramOptions.Language = langEnglish;
        translations.SetActiveLanguage(langEnglish);
    }
    // A static initialiser runs once per process, so building a second module does not register
    // the listener twice. The listener looks up g_instance instead of holding this module.
    static const bool listening = [&translations] {
        translations.OnChangeLanguage([] {
            // The translations outlive the module: a change after it is gone has no strings to update.
            if (g_instance != nullptr)
                g_instance->siLang1ChangeLanguage();
        });
        return true;
    }();
    (void)listening;
    // The language was chosen before g_instance points to this module, so the listener cannot be
    // relied on for the first refresh.
    UpdateStrings();

    if (startUp.ConnectNotifications)
        SetNotificationCenter(CreateDesktopNotificationCenter(kProgramTitle));
}

void TdmStorage::DataModuleDestroy()
{
    // Runs even when no centre was connected at start-up. SettingsFile() must not be called after
    // the reset below, as it dereferences the pointer.
    SetNotificationCenter(nullptr);
    m_settingsFile.reset();
}

void TdmStorage::siLang1ChangeLanguage()
{
    UpdateStrings();
}

void TdmStorage::UpdateStrings()
{
    // As in the forwarding methods below, the sv:: prefix is required: the plain name would find
    // this member and recurse without end.
    sv::UpdateStrings();
    UpdateKeyNames();
}

void TdmStorage::InitImageLists()
{
    m_images.InitImageLists(ProgramScaleFactor());
}

void TdmStorage::LoadImageLists(const TSvgResourceReader& reader)
{
    // The theme is read at the time of the call, so after a switch between light and dark the
    // lists have to be loaded again.
    m_images.LoadImageLists(reader, IsDarkMode());
}

bool TdmStorage::RebuildImageLists(const TSvgResourceReader& reader)
{
    InitImageLists();
    // Only Exception is turned into false; other exception types pass through to the caller.
    try {
        LoadImageLists(reader);
        return true;
    } catch (const Exception& error) {
        // Names a resource, nothing of the user's.
        qWarning("%s", qUtf8Printable(error.Message()));
        return false;
    }
}

void TdmStorage::LoadServiceIcons(const TIconResourceReader& reader,
                                  std::array<std::int32_t, kServiceIcons>& presetImageIndexes)
{
    m_serviceIcons.LoadServiceIcons(reader, ProgramScaleFactor(), presetImageIndexes);
}

std::optional<TKey256> TdmStorage::LoadExternalKeyFromFile(const QString& fileName)
{
    return ReadKeyFile(fileName);
}

bool TdmStorage::SaveExternalKeyToFile(const TKey256& key, const QString& fileName)
{
    return WriteKeyFile(key, fileName);
}

QString TdmStorage::SecsToString(double seconds) const
{
    return sv::SecsToString(seconds);
}

QString TdmStorage::BytesToString(std::int64_t count) const
{
    return sv::BytesToString(count);
}

QString TdmStorage::PasswordStrengthToString(int strength) const
{
    return sv::PasswordStrengthToString(strength);
}

QString TdmStorage::EstimatePasswordString(const QString& password, int& score) const
{
    return sv::EstimatePasswordString(password, score);
}

int TdmStorage::CheckPwned(const QString& password, bool silent) const
{
    return sv::CheckPwned(password, silent);
}

QString TdmStorage::FieldKindToStr(int kind) const
{
    return sv::FieldKindToStr(kind);
}

int TdmStorage::FieldKindToImageIndex(int kind) const
{
    return sv::FieldKindToImageIndex(kind);
}

QString TdmStorage::FieldTypeToStr(int type) const
{
    return sv::FieldTypeToStr(type);
}

QString TdmStorage::MsCertVerifyErrorToStr(std::uint32_t errorBits) const
{
    return sv::MsCertVerifyErrorToStr(errorBits);
}

void TdmStorage::ShowFileSettingsWarning() const
{
    if (ProgramOptions.AutoSave)
        return;
    const TTranslations& translations = Translations();
    MessageBoxes().ShowMessage(mtInformation, translations.Text(u"ids_Information"),
                               translations.Text(u"txtSettingsInFile"));
}

void TdmStorage::CheckAndPromptWebView2() const
{
    if (IsWebView2Available())
        return;
    const TTranslations& translations = Translations();
    const QString text = translations.Text(u"IDS_149") + QStringLiteral("\n\n") + translations.Text(u"IDS_153") +
                         QLatin1Char('\n') + kWebView2DownloadAddress;
    MessageBoxes().ShowMessage(mtWarning, translations.Text(u"IDS_147"), text);
    // The message has already been shown, so callers should let EAbort pass without reporting it
    // again.
    throw EAbort();
}

} // namespace sv
