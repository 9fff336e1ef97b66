/*
 * Supplies the password generator's messages and the exception that carries them. A text is looked
 * up in the active translation first, then in the English table here, and EPasswordGeneration
 * resolves its identifier this way when it is constructed.
 */
#include "tools/core/GeneratorTexts.h"

#include "services/texts/Translations.h"

#include <cstring>

namespace sv {
namespace {

struct TGeneratorText
{
    const char* Id;
    const char* English;
};

constexpr TGeneratorText kTexts[] = {
    {"IDS_1", "No characters defined."},
    {"IDS_2", "Please define at least two different characters."},
    {"IDS_4", "Please select at least one character group."},
    {"IDS_6", "Please change the password options."},
    {"IDS_12", "Could not generate password under the current conditions."},
};

} // namespace

QString GeneratorText(const char* id)
{
    const QString translated = Translations().Text(QStringLiteral("TfrmRandPass.") + QLatin1StringView(id));
    if (!translated.isEmpty())
        return translated;
    for (const TGeneratorText& text : kTexts) {
        if (std::strcmp(text.Id, id) == 0)
            return QString::fromUtf8(text.English);
    }
    // An identifier that neither source knows is shown as it is, so the message is never blank for
    // it.
    return QString::fromLatin1(id);
}

// The text is fixed at this point; a later change of language does not alter the message.
EPasswordGeneration::EPasswordGeneration(const char* textId, TGeneratorField field)
    : Exception(GeneratorText(textId)), m_field(field)
{
}

QString GenerationFailureText(const std::exception& error)
{
    return GeneratorText("IDS_12") + QLatin1Char('\n') + ExceptionText(error);
}

} // namespace sv
