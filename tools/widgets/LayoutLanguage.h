#pragma once

#include <QHash>
#include <QString>

class QIODevice;

namespace sv {

// What the keyboard shows of a layout: the upper-case two-letter code of its language ("DE") and the
// language's own name ("Deutsch").
struct TLayoutLanguage
{
    QString Abbrev;
    QString Name;
};

// From the XKB rules' list of layouts; a layout the list does not name shows its own name.
TLayoutLanguage LayoutLanguage(const QString& layout);

// The language code (ISO 639, as the rules list it) of every layout and layout(variant) in a rules list
// (evdev.xml); a list that cannot be read names none.
struct TRulesLanguages
{
    QHash<QString, QString> Codes;
};
const TRulesLanguages& SystemRulesLanguages();
QString RulesLanguageCode(const TRulesLanguages& languages, const QString& layout);
TRulesLanguages ReadRulesLanguages(QIODevice& device);

} // namespace sv
