/*
 * Supplies form texts in the active language with English as the fallback, and the application's
 * title from its display name or, if that is empty, its plain name.
 */
#include "ui/base/FormTexts.h"

#include "services/texts/Translations.h"

#include <QGuiApplication>

namespace sv {

QString FormText(const char* id, const char* english)
{
    const QString translated = Translations().Text(QString::fromLatin1(id));
    return translated.isEmpty() ? QString::fromUtf8(english) : translated;
}

QString ApplicationTitle()
{
    const QString display = QGuiApplication::applicationDisplayName();
    return display.isEmpty() ? QCoreApplication::applicationName() : display;
}

} // namespace sv
