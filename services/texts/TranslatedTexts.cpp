/*
 * Holds the one TranslatedTexts object and refills every field from the translation container,
 * using the field's own name as the lookup identifier.
 */
#include "services/texts/TranslatedTexts.h"

#include "services/texts/Translations.h"

namespace sv {

TTranslatedTexts TranslatedTexts;

void UpdateStrings()
{
    const TTranslations& translations = Translations();
// The stringised name is the lookup key, so X(strSHigh, "High") becomes TranslatedTexts.strSHigh =
// translations.Text("strSHigh"); the English argument goes unused here.
#define SV_UPDATE_TEXT(name, english) TranslatedTexts.name = translations.Text(QString::fromLatin1(#name));
    SV_STORAGE_TEXTS(SV_UPDATE_TEXT)
    SV_MAIN_WINDOW_TEXTS(SV_UPDATE_TEXT)
#undef SV_UPDATE_TEXT
}

} // namespace sv
