#pragma once

#include "core/common/DateTimes.h"
#include "core/common/Keys.h"
#include "services/images/ServiceIcons.h"
#include "services/images/SvgImages.h"
#include "services/net/Sntp.h"
#include "services/options/IniFile.h"

#include <QFont>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>

class QWidget;

namespace sv {

class TInfo2Item;
class TPassFile;
class TSettingsContainer;

// The program's shared data module: one instance from start-up to exit. It loads the program options
// and the settings file, chooses the language, keeps the shared fonts, icon sets and notification
// centre, and offers the key-file and display routines to every window.
class TdmStorage
{
public:
    struct TStartUp
    {
        // The screen's vertical pixels per inch.
        double PixelsPerInch = 96.0;
        // The language file; by default the program's path with the extension ".sib".
        QString LanguageFileName;
        // Whether to connect to the desktop's notification server.
        bool ConnectNotifications = true;
    };

    explicit TdmStorage(const TStartUp& startUp);
    TdmStorage(const TdmStorage&) = delete;
    TdmStorage& operator=(const TdmStorage&) = delete;
    ~TdmStorage();

    const QFont& PasswordFont() const noexcept { return m_passwordFont; }
    const QFont& ViewFont() const noexcept { return m_viewFont; }
    TSVIniFile& SettingsFile() const noexcept { return *m_settingsFile; }
    TSharedImages& Images() noexcept { return m_images; }
    TServiceIcons& ServiceIcons() noexcept { return m_serviceIcons; }

    // Refreshes the program-wide translated texts and the key names after a change of language.
    void siLang1ChangeLanguage();
    void UpdateStrings();

    void InitImageLists();
    void LoadImageLists(const TSvgResourceReader& reader);
    // Both at start-up: sized for the screen, loaded for the theme. A missing icon must not stop the
    // program: the sets read so far stay, the rest stay empty, and the answer is false.
    bool RebuildImageLists(const TSvgResourceReader& reader);
    void LoadServiceIcons(const TIconResourceReader& reader,
                          std::array<std::int32_t, kServiceIcons>& presetImageIndexes);

    std::optional<TKey256> LoadExternalKeyFromFile(const QString& fileName);
    bool SaveExternalKeyToFile(const TKey256& key, const QString& fileName);

    QString SecsToString(double seconds) const;
    QString BytesToString(std::int64_t count) const;
    QString PasswordStrengthToString(int strength) const;
    QString EstimatePasswordString(const QString& password, int& score) const;
    int CheckPwned(const QString& password, bool silent) const;
    QString FieldKindToStr(int kind) const;
    int FieldKindToImageIndex(int kind) const;
    QString FieldTypeToStr(int type) const;
    QString MsCertVerifyErrorToStr(std::uint32_t errorBits) const;

    // Tells that settings are kept in the database, unless the database is saved automatically.
    void ShowFileSettingsWarning() const;
    // Ends the caller's operation with the silent abort, after saying so, when the embedded browser
    // runtime is missing.
    void CheckAndPromptWebView2() const;

    // The policy checks. A check that lets the operation go on returns true; one that refuses tells the user
    // (unless silent) and ends the caller's operation with the silent abort, so none ever returns false.
    bool CheckPolicy(TPassFile* database, std::uint32_t flags, bool silent) const;
    bool CheckItemPolicy(TPassFile* database, TInfo2Item* item, std::uint32_t flags, std::uint32_t contentsFlags,
                         bool silent) const;
    bool CheckLinkedItem(TInfo2Item* item, bool silent) const;
    // The conditions the entry sets for its use, for an entry of the view's database. The view stops its
    // drag detection before calling, so that no drag starts while a dialog is shown.
    void CheckConditionalAccess(QWidget* parent, TPassFile* viewDatabase, TInfo2Item* entry, bool silent) const;
    // Sets DBOpenTime; raises the three-line message when the time server cannot confirm the time.
    void CheckDBOpenTime(TPassFile& database, bool online);
    // Returns when the non-web target may be started; otherwise the silent abort.
    void CheckURLonLaunch(const QString& target);

    // The time server's port and patience; tests point them at a server of their own.
    quint16 SntpPort = kSntpPort;
    int SntpTimeoutMs = kSntpTimeoutMs;

    // The application settings (custom browsers, trusted locations, sites to ignore); the main window sets
    // them once they are loaded. nullptr until then.
    void SetAppSettings(TSettingsContainer* settings) noexcept { m_appSettings = settings; }
    TSettingsContainer* AppSettings() const noexcept { return m_appSettings; }

private:
    void DataModuleCreate(const TStartUp& startUp);
    void DataModuleDestroy();

    QFont m_passwordFont;
    QFont m_viewFont;
    std::unique_ptr<TSVIniFile> m_settingsFile;
    TSharedImages m_images;
    TServiceIcons m_serviceIcons;
    TSettingsContainer* m_appSettings = nullptr;
};

// The reference time of the last opening-time check.
TDateTime DBOpenTime();

// The program's one module. It is created before the main window and destroyed after it, so code that
// runs in between never finds it missing; asking outside that span is a programming error (logic_error).
TdmStorage& dmStorage();

} // namespace sv
