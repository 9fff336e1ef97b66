/*
 * Stores one table of texts per language, with English in the first table as the fallback for the
 * rest. The constructor fills English from the built-in list, LoadFromFile merges a language file
 * over what is there, and Text looks in the active language before English. Only SetActiveLanguage
 * notifies listeners; loading, setting or resetting texts does so silently.
 */
#include "services/texts/Translations.h"

#include "services/texts/EnglishTexts.h"

#include <QFile>

namespace sv {
namespace {

// A language file is a few hundred kilobytes; anything far larger is no language file.
constexpr qint64 kMaxLanguageFileSize = 16 * 1024 * 1024;

// Guards each table access, since language n lives at index n - 1: German, 2, is m_texts[1].
bool IsLanguage(int language)
{
    return language >= 1 && language <= kLanguageCount;
}

// On false, result may hold the part decoded so far, so callers must drop it.
bool Unescape(QStringView text, QString& result)
{
    result.clear();
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\\')) {
            result.append(c);
            continue;
        }
        // A backslash at the very end has no partner and makes the line malformed.
        if (++i == text.size())
            return false;
        if (text[i] == QLatin1Char('n'))
            result.append(QLatin1Char('\n'));
        else if (text[i] == QLatin1Char('\\'))
            result.append(QLatin1Char('\\'));
        else
            return false;
    }
    return true;
}

} // namespace

TTranslations::TTranslations()
{
    Reset();
}

void TTranslations::Reset()
{
    // Listeners stay registered and are not told about the reset.
    for (TTextTable& table : m_texts)
        table.clear();
    for (const TEnglishText& text : EnglishTexts())
        m_texts[0].insert_or_assign(QString(text.Id), QString::fromUtf8(text.Text));
    m_fileName.clear();
    m_active = langEnglish;
}

bool TTranslations::SetActiveLanguage(int language)
{
    if (!IsLanguage(language))
        return false;
    m_active = language;
    // They run even when the language set was already active. A listener must not register another
    // one, as growing the vector would invalidate this loop.
    for (const std::function<void()>& listener : m_listeners)
        listener();
    return true;
}

void TTranslations::OnChangeLanguage(std::function<void()> listener)
{
    m_listeners.push_back(std::move(listener));
}

QString TTranslations::Text(QStringView id) const
{
    return Text(id, m_active);
}

QString TTranslations::Text(QStringView id, int language) const
{
    if (IsLanguage(language)) {
        const TTextTable& table = m_texts[std::size_t(language - 1)];
        // An empty translation counts as missing, so it falls through to English.
        if (const auto found = table.find(id); found != table.end() && !found->second.isEmpty())
            return found->second;
    }
    const auto english = m_texts[0].find(id);
    return english == m_texts[0].end() ? QString() : english->second;
}

void TTranslations::SetText(int language, const QString& id, const QString& text)
{
    if (IsLanguage(language))
        m_texts[std::size_t(language - 1)].insert_or_assign(id, text);
}

bool TTranslations::LoadFromFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxLanguageFileSize)
        return false;
    const QString content = QString::fromUtf8(file.read(kMaxLanguageFileSize));

    // Work on a copy, so a bad line halfway through leaves the current texts untouched.
    std::array<TTextTable, kLanguageCount> loaded = m_texts;
    QString text;
    for (QStringView line : QStringView(content).split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty())
            continue;
        const qsizetype first = line.indexOf(QLatin1Char('\t'));
        // For "2<TAB>strSHigh<TAB>Hoch" the tabs are at 1 and 10, so the identifier is the 8
        // characters from 2. Further tabs belong to the text.
        const qsizetype second = first < 0 ? -1 : line.indexOf(QLatin1Char('\t'), first + 1);
        if (second < 0)
            return false;
        bool ok = false;
        const int language = line.left(first).toInt(&ok);
        const QStringView id = line.mid(first + 1, second - first - 1);
        if (!ok || !IsLanguage(language) || id.isEmpty() || !Unescape(line.mid(second + 1), text))
            return false;
        // A later line for the same language and identifier wins, and lines for language 1 replace
        // built-in English.
        loaded[std::size_t(language - 1)].insert_or_assign(id.toString(), text);
    }
    m_texts = std::move(loaded);
    m_fileName = fileName;
    return true;
}

TTranslations& Translations()
{
    static TTranslations translations;
    return translations;
}

QString GetTranslatedText(const QString& id)
{
    const QString text = Translations().Text(id);
    return text.isEmpty() ? id : text;
}

} // namespace sv
