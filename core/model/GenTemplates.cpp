#include "model/GenTemplates.h"

#include "model/ModelTypes.h"

#include <memory>

namespace sv {

void TGenTemplate::Assign(const TGenTemplate& source)
{
    if (&source == this)
        return;
    const QString id = ID;
    CopyPublishedProperties(Properties(), *this, source);
    ID = id;
}

std::span<const TPublishedProperty<TGenTemplate>> TGenTemplate::Properties()
{
    using namespace published;
    using T = TGenTemplate;
    auto name = [](const char* text) { return QLatin1StringView(text); };
    static const TPublishedProperty<T> properties[] = {
        Field<&T::ID>(name("ID"), {}),
        Field<&T::TemplateName>(name("TemplateName"), {}),
        NoDefault(Field<&T::UseOnlyChars>(name("UseOnlyChars"), false, kBooleanNames)),
        Field<&T::UseOnlyText>(name("UseOnlyText"), {}),
        Field<&T::Lower>(name("Lower"), true, kBooleanNames),
        Field<&T::LowerPos>(name("LowerPos"), 20),
        Field<&T::Upper>(name("Upper"), true, kBooleanNames),
        Field<&T::UpperPos>(name("UpperPos"), 20),
        Field<&T::Numbers>(name("Numbers"), true, kBooleanNames),
        Field<&T::NumbersPos>(name("NumbersPos"), 20),
        Field<&T::Special>(name("Special"), true, kBooleanNames),
        Field<&T::SpecialPos>(name("SpecialPos"), 20),
        Field<&T::Additional>(name("Additional"), false, kBooleanNames),
        Field<&T::AdditionalPos>(name("AdditionalPos"), 20),
        Field<&T::AdditionalText>(name("AdditionalText"), {}),
        Field<&T::ForceDiz>(name("ForceDiz"), false, kBooleanNames),
        Field<&T::Exclude2>(name("Exclude2"), false, kBooleanNames),
        Field<&T::NoConsecutive>(name("NoConsecutive"), false, kBooleanNames),
        NoDefault(Field<&T::MaxLength>(name("MaxLength"), 0)),
        Field<&T::Rounds>(name("Rounds"), 10),
        Field<&T::CheckDictionary>(name("CheckDictionary"), true, kBooleanNames),
        Field<&T::ExcludeChars>(name("ExcludeChars"), {}),
    };
    return properties;
}

TGenTemplate* TGenTemplates::Add()
{
    return Append(std::make_unique<TGenTemplate>());
}

void TGenTemplates::Assign(const TGenTemplates& source)
{
    if (&source == this)
        return;
    Clear();
    for (const TGenTemplate& item : source) {
        TGenTemplate* copy = Add();
        copy->Assign(item);
        copy->ID = item.ID;
    }
}

} // namespace sv
