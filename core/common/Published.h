#pragma once

#include <QLatin1StringView>
#include <QString>

#include <span>
#include <type_traits>
#include <variant>

namespace sv {

// What the framework's run-time type information gave: the kind codes are those stored files use.
enum class TTypeKind {
    tkInteger = 1,
    tkEnumeration = 3, // Booleans included
    tkFloat = 4,       // date-times included
    tkSet = 6,
    tkClass = 7,
    tkInt64 = 16,
    tkUString = 18,
};

// Ordinals (Booleans, enumerations, sets, integers) travel as qint64.
using TPropertyValue = std::variant<qint64, double, QString>;

// One published property of T, in the class's declaration order: how to read and write it, its
// declared default and whether it takes part in the stored form. Copying objects, comparing them
// and writing their published form all walk this one table.
template <class T>
struct TPublishedProperty
{
    QLatin1StringView Name;
    TTypeKind Kind;
    TPropertyValue (*Get)(const T&) = nullptr;
    void (*Set)(T&, const TPropertyValue&) = nullptr;
    TPropertyValue Default{};
    // Null: always stored.
    bool (*IsStored)(const T&) = nullptr;
    // Member names of an enumeration or set, in ordinal order.
    std::span<const QLatin1StringView> EnumNames{};
    // Object properties: assigns source's object to target's; null when the property is not copied.
    void (*AssignObject)(T& target, const T& source) = nullptr;
    // False for a property declared without a default: its stored form always carries it.
    bool HasDefault = true;
};

// Building blocks for property tables.
namespace published {

template <class V>
constexpr TTypeKind KindOf()
{
    if constexpr (std::is_same_v<V, bool> || std::is_enum_v<V>)
        return TTypeKind::tkEnumeration;
    else if constexpr (std::is_floating_point_v<V>)
        return TTypeKind::tkFloat;
    else if constexpr (std::is_same_v<V, QString>)
        return TTypeKind::tkUString;
    else if constexpr (sizeof(V) > 4)
        return TTypeKind::tkInt64;
    else
        return TTypeKind::tkInteger;
}

template <class V>
TPropertyValue ToValue(const V& value)
{
    if constexpr (std::is_same_v<V, QString>)
        return value;
    else if constexpr (std::is_floating_point_v<V>)
        return static_cast<double>(value);
    else
        return static_cast<qint64>(value);
}

template <class V>
V FromValue(const TPropertyValue& value)
{
    if constexpr (std::is_same_v<V, QString>)
        return std::get<QString>(value);
    else if constexpr (std::is_floating_point_v<V>)
        return static_cast<V>(std::get<double>(value));
    else
        return static_cast<V>(std::get<qint64>(value));
}

template <class M>
struct TMemberTraits;
template <class C, class V>
struct TMemberTraits<V C::*>
{
    using Class = C;
    using Value = V;
};
template <class C, class R>
struct TMemberTraits<R (C::*)() const>
{
    using Class = C;
    using Value = std::remove_cvref_t<R>;
};
template <class C, class R>
struct TMemberTraits<R (C::*)() const noexcept> : TMemberTraits<R (C::*)() const>
{
};

// A property backed by a public data member.
template <auto Member>
auto Field(QLatin1StringView name, typename TMemberTraits<decltype(Member)>::Value defaultValue,
           std::span<const QLatin1StringView> enumNames = {})
{
    using T = typename TMemberTraits<decltype(Member)>::Class;
    using V = typename TMemberTraits<decltype(Member)>::Value;
    TPublishedProperty<T> property{name, KindOf<V>()};
    property.Get = [](const T& object) { return ToValue(object.*Member); };
    property.Set = [](T& object, const TPropertyValue& value) { object.*Member = FromValue<V>(value); };
    property.Default = ToValue(defaultValue);
    property.EnumNames = enumNames;
    return property;
}

// A property read by a getter and written through a writer, which may have side effects.
template <auto Getter, auto Setter>
auto Accessor(QLatin1StringView name, typename TMemberTraits<decltype(Getter)>::Value defaultValue,
              std::span<const QLatin1StringView> enumNames = {})
{
    using T = typename TMemberTraits<decltype(Getter)>::Class;
    using V = typename TMemberTraits<decltype(Getter)>::Value;
    TPublishedProperty<T> property{name, KindOf<V>()};
    property.Get = [](const T& object) { return ToValue((object.*Getter)()); };
    property.Set = [](T& object, const TPropertyValue& value) { (object.*Setter)(FromValue<V>(value)); };
    property.Default = ToValue(defaultValue);
    property.EnumNames = enumNames;
    return property;
}

// An owned object (a list or collection), copied with its Assign.
template <class T>
TPublishedProperty<T> Object(QLatin1StringView name, void (*assign)(T&, const T&), bool (*isStored)(const T&) = nullptr)
{
    TPublishedProperty<T> property{name, TTypeKind::tkClass};
    property.AssignObject = assign;
    property.IsStored = isStored;
    return property;
}

template <class T>
TPublishedProperty<T> Stored(TPublishedProperty<T> property, std::type_identity_t<bool (*)(const T&)> isStored)
{
    property.IsStored = isStored;
    return property;
}

template <class T>
TPublishedProperty<T> NoDefault(TPublishedProperty<T> property)
{
    property.HasDefault = false;
    return property;
}

template <class T>
bool Never(const T&)
{
    return false;
}

} // namespace published

// Copies every property of the table from source to target in table order, objects included.
template <class T>
void CopyPublishedProperties(std::span<const TPublishedProperty<T>> properties, T& target, const T& source)
{
    for (const TPublishedProperty<T>& property : properties) {
        if (property.Kind == TTypeKind::tkClass) {
            if (property.AssignObject)
                property.AssignObject(target, source);
        } else {
            property.Set(target, property.Get(source));
        }
    }
}

} // namespace sv
