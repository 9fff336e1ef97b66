#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <functional>
#include <map>
#include <vector>

namespace sv {

// The languages of the user interface; the option "Language" holds their numbers.
enum TLanguage {
    langEnglish = 1,
    langGerman = 2,
    langFrench = 3,
    langSpanish = 4,
    langDutch = 5,
};
inline constexpr int kLanguageCount = 5;

// The translation container of the shared routines: each text identifier with its text per language.
// English is built in; a language file adds the others. A text missing in the active language is
// taken from English.
class TTranslations
{
public:
    TTranslations();

    int ActiveLanguage() const noexcept { return m_active; }
    // False, changing nothing, for a number outside 1 to 5. Listeners run after a change.
    bool SetActiveLanguage(int language);
    // Runs after every change of the active language, in the order of registration.
    void OnChangeLanguage(std::function<void()> listener);

    // The text in the active language; empty when the identifier is unknown.
    QString Text(QStringView id) const;
    QString Text(QStringView id, int language) const;
    void SetText(int language, const QString& id, const QString& text);

    // A language file: UTF-8 lines "<language number><TAB><identifier><TAB><text>", where "\n" in the
    // text is a line break and "\\" a backslash. False, keeping every text, when the file cannot be
    // read or a line is malformed.
    bool LoadFromFile(const QString& fileName);
    const QString& FileName() const noexcept { return m_fileName; }
    // Back to the built-in texts and English.
    void Reset();

private:
    using TTextTable = std::map<QString, QString, std::less<>>;

    std::array<TTextTable, kLanguageCount> m_texts;
    std::vector<std::function<void()>> m_listeners;
    QString m_fileName;
    int m_active = langEnglish;
};

// The shared data module's translation container.
TTranslations& Translations();

// The text of the identifier in the active language, or the identifier itself when there is none.
QString GetTranslatedText(const QString& id);

} // namespace sv
