#pragma once

#include "common/OwnedList.h"
#include "common/Published.h"

#include <QString>

#include <span>

namespace sv {

// A saved set of password-generator settings.
class TGenTemplate
{
public:
    QString ID;
    QString TemplateName;
    bool UseOnlyChars = false;
    QString UseOnlyText;
    bool Lower = true;
    qint32 LowerPos = 20;
    bool Upper = true;
    qint32 UpperPos = 20;
    bool Numbers = true;
    qint32 NumbersPos = 20;
    bool Special = true;
    qint32 SpecialPos = 20;
    bool Additional = false;
    qint32 AdditionalPos = 20;
    QString AdditionalText;
    bool ForceDiz = false;
    bool Exclude2 = false;
    bool NoConsecutive = false;
    qint32 MaxLength = 0;
    qint32 Rounds = 10;
    bool CheckDictionary = true;
    QString ExcludeChars = QString::fromUtf16(u"oO0LlI1,\u00B4`'\"");

    // Every property but ID: the target keeps its identity.
    void Assign(const TGenTemplate& source);

    static std::span<const TPublishedProperty<TGenTemplate>> Properties();
};

class TGenTemplates : public TOwnedList<TGenTemplate>
{
public:
    TGenTemplate* Add();
    // Copies of source's templates, identifiers included.
    void Assign(const TGenTemplates& source);
};

} // namespace sv
