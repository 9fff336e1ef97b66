/*
 * Finds the language to show for an XKB layout, as a short code and a native name. The rules list
 * is parsed once into a hash keyed by "layout" or "layout(variant)" and shared from then on. A
 * lookup tries the full name, then the layout alone, and QLocale turns the code found into the
 * texts shown. When no language comes out of this, the layout's own name is shown instead.
 */
#include "tools/widgets/LayoutLanguage.h"

#include "tools/widgets/XkbLayout.h"

#include <QFile>
#include <QHash>
#include <QLocale>
#include <QXmlStreamReader>

namespace sv {

namespace {

// The rules list of xkb-data is about a megabyte; anything far beyond it is not that list.
constexpr qint64 kMaxRulesFileSize = 32 * 1024 * 1024;
// Parsing stops once this many codes are held, which bounds the memory a list can take.
constexpr qsizetype kMaxLayouts = 100000;

QString RulesFileName()
{
    // An empty variable counts as unset.
    const QByteArray root = qgetenv("XKB_CONFIG_ROOT");
    return (root.isEmpty() ? QStringLiteral("/usr/share/X11/xkb") : QString::fromLocal8Bit(root)) +
           QStringLiteral("/rules/evdev.xml");
}

} // namespace

TRulesLanguages ReadRulesLanguages(QIODevice& device)
{
    TRulesLanguages languages;
    QXmlStreamReader reader(&device);
    QString layout;
    QString variant;
    QString* current = nullptr;
    bool inVariant = false;
    bool codeTaken = false;
    // The reader also reports its end after an XML error, so a damaged list still yields the codes
    // read before the damage.
    while (!reader.atEnd() && languages.Codes.size() < kMaxLayouts) {
        reader.readNext();
        if (reader.isStartElement()) {
            const auto name = reader.name();
            if (name == QLatin1String("layout")) {
                layout.clear();
                inVariant = false;
            } else if (name == QLatin1String("variant")) {
                variant.clear();
                inVariant = true;
            } else if (name == QLatin1String("configItem")) {
                // Points at the string the next "name" element fills. It is null outside a
                // configItem, so names elsewhere in the list are ignored.
                current = inVariant ? &variant : &layout;
                codeTaken = false;
            } else if (name == QLatin1String("name") && current && current->isEmpty()) {
                *current = reader.readElementText().trimmed();
            } else if (name == QLatin1String("iso639Id") && current && !codeTaken && !current->isEmpty()) {
                // The name has to come before the language code, as it forms the key: layout "de"
                // and variant "nodeadkeys" give "de(nodeadkeys)". Only the first code of a
                // configItem is kept.
                const QString key = inVariant ? layout + QLatin1Char('(') + variant + QLatin1Char(')') : layout;
                languages.Codes.insert(key, reader.readElementText().trimmed());
                codeTaken = true;
            }
        } else if (reader.isEndElement()) {
            const auto name = reader.name();
            if (name == QLatin1String("configItem"))
                current = nullptr;
            else if (name == QLatin1String("variant"))
                inVariant = false;
        }
    }
    return languages;
}

const TRulesLanguages& SystemRulesLanguages()
{
    static const TRulesLanguages languages = [] {
        QFile file(RulesFileName());
        // A list that fails to open or is too large leaves an empty table for the rest of the run,
        // as the static is set only once.
        if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxRulesFileSize)
            return TRulesLanguages{};
        return ReadRulesLanguages(file);
    }();
    return languages;
}

QString RulesLanguageCode(const TRulesLanguages& languages, const QString& layout)
{
    const QString trimmed = layout.trimmed();
    if (const auto found = languages.Codes.constFind(trimmed); found != languages.Codes.cend())
        return found.value();
    return languages.Codes.value(LayoutPart(trimmed));
}

TLayoutLanguage LayoutLanguage(const QString& layout)
{
    const QString code = RulesLanguageCode(SystemRulesLanguages(), layout);
    const QLocale::Language language =
        code.isEmpty() ? QLocale::AnyLanguage : QLocale::codeToLanguage(code, QLocale::AnyLanguageCode);
    if (language == QLocale::AnyLanguage || language == QLocale::C) {
        const QString name = LayoutPart(layout);
        return {name.left(2).toUpper(), name};
    }
    const QLocale locale(language);
    // Languages without a two-letter code give their longer one, which is cut below: "haw" is
    // shown as "HA".
    QString abbrev = QLocale::languageToCode(language, QLocale::ISO639Part1);
    if (abbrev.isEmpty())
        abbrev = QLocale::languageToCode(language);
    QString name = locale.nativeLanguageName();
    if (name.isEmpty())
        name = QLocale::languageToString(language);
    return {abbrev.left(2).toUpper(), name.left(64)};
}

} // namespace sv
