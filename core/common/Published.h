#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QStringList>

#include <span>
#include <type_traits>
#include <typeinfo>
#include <variant>

namespace sv {

// What the framework's run-time type information gave: the kind codes are those stored files use.
enum class TTypeKind {
    tkUnknown = 0,
    tkInteger = 1,
    tkChar = 2,
    tkEnumeration = 3, // Booleans included
    tkFloat = 4,       // date-times included
    tkString = 5,
    tkSet = 6,
    tkClass = 7,
    tkMethod = 8,
    tkWChar = 9,
    tkLString = 10,
    tkWString = 11,
    tkVariant = 12,
    tkArray = 13,
    tkRecord = 14,
    tkInterface = 15,
    tkInt64 = 16,
    tkDynArray = 17,
    tkUString = 18,
    tkClassRef = 19,
    tkPointer = 20,
    tkProcedure = 21,
};

// Ordinals (Booleans, enumerations, sets, integers) travel as qint64.
using TPropertyValue = std::variant<qint64, double, QString>;

class TObjectRef;

// What a property is, apart from the class it belongs to.
struct TPropertyInfo
{
    QLatin1StringView Name;
    TTypeKind Kind = TTypeKind::tkUnknown;
    TPropertyValue Default{};
    // False: the class declares no default, so an ordinal value is always stored.
    bool HasDefault = true;
    // Member names of an enumeration or set, in ordinal order.
    std::span<const QLatin1StringView> EnumNames{};
    // A password or pass phrase: the settings form stores it protected, as it is.
    bool Secret = false;
};

// One published property of T, in the class's declaration order: how to read and write it, its
// declared default and whether it takes part in the stored form. Copying objects, comparing them
// and writing their published form all walk this one table.
template <class T>
struct TPublishedProperty : TPropertyInfo
{
    TPropertyValue (*Get)(const T&) = nullptr;
    void (*Set)(T&, const TPropertyValue&) = nullptr;
    // Null: always stored.
    bool (*IsStored)(const T&) = nullptr;
    // Object properties: assigns source's object to target's; null when the property is not copied.
    void (*AssignObject)(T& target, const T& source) = nullptr;
    // Object properties: the object held, for the stored forms; null when the property holds no
    // persistent object.
    TObjectRef (*GetObject)(const T&) = nullptr;
};

enum class TObjectKind { okPersistent, okCollection, okStrings };

// How to walk one class's published form without knowing the class: its property table, or the
// items of a collection, or the lines of a string list.
struct TObjectOps
{
    TObjectKind Kind;
    const std::type_info* Type;
    qsizetype (*PropertyCount)() = nullptr;
    const TPropertyInfo& (*Property)(qsizetype index) = nullptr;
    bool (*IsStored)(const void* object, qsizetype index) = nullptr;
    bool (*IsWritable)(qsizetype index) = nullptr;
    TPropertyValue (*Get)(const void* object, qsizetype index) = nullptr;
    void (*Set)(void* object, qsizetype index, const TPropertyValue& value) = nullptr;
    TObjectRef (*GetObject)(const void* object, qsizetype index) = nullptr;
    qsizetype (*Count)(const void* object) = nullptr;
    TObjectRef (*Item)(const void* object, qsizetype index) = nullptr;
    TObjectRef (*AddItem)(void* object) = nullptr;
    void (*Clear)(void* object) = nullptr;
    QStringList (*Lines)(const void* object) = nullptr;
    void (*SetLines)(void* object, const QStringList& lines) = nullptr;
};

// A published object of any class: what the stored forms walk. Null when a property holds none.
class TObjectRef
{
public:
    TObjectRef() = default;
    TObjectRef(void* object, const TObjectOps& ops) : m_object(object), m_ops(&ops) {}

    // The object's own form: a class may give one through a member PublishedRef() (for instance
    // when its items are polymorphic), else its kind follows from what it offers.
    template <class T>
    static TObjectRef Of(T& object);
    template <class T>
    static TObjectRef Of(const T& object)
    {
        // The stored forms only read through a const object's reference.
        return Of(const_cast<T&>(object));
    }

    explicit operator bool() const noexcept { return m_object != nullptr; }
    void* Object() const noexcept { return m_object; }
    const TObjectOps& Ops() const noexcept { return *m_ops; }
    TObjectKind Kind() const noexcept { return m_ops->Kind; }

    template <class T>
    T* As() const noexcept
    {
        return m_object && *m_ops->Type == typeid(T) ? static_cast<T*>(m_object) : nullptr;
    }

private:
    void* m_object = nullptr;
    const TObjectOps* m_ops = nullptr;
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

// A value of another kind than the property's (a stored form may name any kind) converts rather
// than failing: numbers become their decimal text, texts that are no number become 0.
template <class V>
V FromValue(const TPropertyValue& value)
{
    if constexpr (std::is_same_v<V, QString>) {
        if (const auto* text = std::get_if<QString>(&value))
            return *text;
        if (const auto* number = std::get_if<qint64>(&value))
            return QString::number(*number);
        return QString::number(std::get<double>(value), 'g', 15);
    } else if constexpr (std::is_floating_point_v<V>) {
        if (const auto* number = std::get_if<double>(&value))
            return static_cast<V>(*number);
        if (const auto* number = std::get_if<qint64>(&value))
            return static_cast<V>(*number);
        return V{};
    } else {
        if (const auto* number = std::get_if<qint64>(&value))
            return static_cast<V>(*number);
        if (const auto* number = std::get_if<double>(&value))
            return static_cast<V>(static_cast<qint64>(*number));
        return V{};
    }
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

template <auto Member>
using TClassOf = typename TMemberTraits<decltype(Member)>::Class;
template <auto Member>
using TValueOf = typename TMemberTraits<decltype(Member)>::Value;

// A property backed by a public data member. T names the class whose table it joins when the
// member is an ancestor's.
template <auto Member, class T = TClassOf<Member>>
TPublishedProperty<T> Field(QLatin1StringView name, TValueOf<Member> defaultValue,
                            std::span<const QLatin1StringView> enumNames = {})
{
    using V = TValueOf<Member>;
    TPublishedProperty<T> property;
    property.Name = name;
    property.Kind = KindOf<V>();
    property.Get = [](const T& object) { return ToValue(object.*Member); };
    property.Set = [](T& object, const TPropertyValue& value) { object.*Member = FromValue<V>(value); };
    property.Default = ToValue(defaultValue);
    property.EnumNames = enumNames;
    return property;
}

// A property read by a getter and written through a writer, which may have side effects.
template <auto Getter, auto Setter, class T = TClassOf<Getter>>
TPublishedProperty<T> Accessor(QLatin1StringView name, TValueOf<Getter> defaultValue,
                               std::span<const QLatin1StringView> enumNames = {})
{
    using V = TValueOf<Getter>;
    TPublishedProperty<T> property;
    property.Name = name;
    property.Kind = KindOf<V>();
    property.Get = [](const T& object) { return ToValue((object.*Getter)()); };
    property.Set = [](T& object, const TPropertyValue& value) { (object.*Setter)(FromValue<V>(value)); };
    property.Default = ToValue(defaultValue);
    property.EnumNames = enumNames;
    return property;
}

// An unsigned member holding a bit set; the names are those of bits 0, 1, 2 and so on.
template <auto Member, class T = TClassOf<Member>>
TPublishedProperty<T> SetOf(QLatin1StringView name, TValueOf<Member> defaultValue,
                            std::span<const QLatin1StringView> memberNames)
{
    TPublishedProperty<T> property = Field<Member, T>(name, defaultValue, memberNames);
    property.Kind = TTypeKind::tkSet;
    return property;
}

// An owned object (a list or collection), copied with its Assign; not part of the stored forms.
template <class T>
TPublishedProperty<T> Object(QLatin1StringView name, void (*assign)(T&, const T&), bool (*isStored)(const T&) = nullptr)
{
    TPublishedProperty<T> property;
    property.Name = name;
    property.Kind = TTypeKind::tkClass;
    property.AssignObject = assign;
    property.IsStored = isStored;
    return property;
}

// An owned object reached through a getter returning a reference, or a data member; copied with
// the object's Assign (or its assignment) and part of the stored forms.
template <auto Getter, class T = TClassOf<Getter>>
TPublishedProperty<T> Owned(QLatin1StringView name, std::type_identity_t<bool (*)(const T&)> isStored = nullptr)
{
    TPublishedProperty<T> property;
    property.Name = name;
    property.Kind = TTypeKind::tkClass;
    property.IsStored = isStored;
    if constexpr (std::is_member_object_pointer_v<decltype(Getter)>) {
        property.AssignObject = [](T& target, const T& source) {
            if constexpr (std::is_copy_assignable_v<TValueOf<Getter>>)
                target.*Getter = source.*Getter;
            else
                (target.*Getter).Assign(source.*Getter);
        };
        property.GetObject = [](const T& object) { return TObjectRef::Of(object.*Getter); };
    } else {
        property.AssignObject = [](T& target, const T& source) { (target.*Getter)().Assign((source.*Getter)()); };
        property.GetObject = [](const T& object) { return TObjectRef::Of((object.*Getter)()); };
    }
    return property;
}

template <class T>
TPublishedProperty<T> Stored(TPublishedProperty<T> property, std::type_identity_t<bool (*)(const T&)> isStored)
{
    property.IsStored = isStored;
    return property;
}

// The class declares no default: the value is stored whatever it is.
template <class T>
TPublishedProperty<T> NoDefault(TPublishedProperty<T> property)
{
    property.HasDefault = false;
    return property;
}

template <class T>
TPublishedProperty<T> Secret(TPublishedProperty<T> property)
{
    property.Secret = true;
    return property;
}

template <class T>
bool Never(const T&)
{
    return false;
}

template <class T>
concept StringList = requires(const T& list)
{
    {
        list.Items()
        } -> std::convertible_to<QStringList>;
}
|| std::is_same_v<T, QStringList>;

template <class T>
concept Collection = requires(T& collection, qsizetype index)
{
    collection.Count();
    *collection[index];
    collection.Add();
    collection.Clear();
};

template <class T>
concept Persistent = requires
{
    T::Properties();
};

template <class T>
concept OwnRef = requires(T& object)
{
    {
        object.PublishedRef()
        } -> std::same_as<TObjectRef>;
};

template <class T>
const TObjectOps& OpsOf()
{
    static const TObjectOps ops = [] {
        TObjectOps made{TObjectKind::okPersistent, &typeid(T)};
        if constexpr (StringList<T>) {
            made.Kind = TObjectKind::okStrings;
            made.Lines = [](const void* object) {
                if constexpr (std::is_same_v<T, QStringList>)
                    return *static_cast<const QStringList*>(object);
                else
                    return QStringList(static_cast<const T*>(object)->Items());
            };
            made.SetLines = [](void* object, const QStringList& lines) {
                if constexpr (std::is_same_v<T, QStringList>)
                    *static_cast<QStringList*>(object) = lines;
                else
                    static_cast<T*>(object)->Assign(lines);
            };
        } else if constexpr (Collection<T>) {
            made.Kind = TObjectKind::okCollection;
            made.Count = [](const void* object) { return qsizetype(static_cast<const T*>(object)->Count()); };
            made.Item = [](const void* object, qsizetype index) {
                return TObjectRef::Of(*(*static_cast<const T*>(object))[index]);
            };
            made.AddItem = [](void* object) { return TObjectRef::Of(*static_cast<T*>(object)->Add()); };
            made.Clear = [](void* object) { static_cast<T*>(object)->Clear(); };
        } else {
            static_assert(Persistent<T>, "a published object is a string list, a collection or has Properties()");
            made.PropertyCount = [] { return qsizetype(T::Properties().size()); };
            made.Property = [](qsizetype index) -> const TPropertyInfo& { return T::Properties()[index]; };
            made.IsStored = [](const void* object, qsizetype index) {
                const auto& property = T::Properties()[index];
                return !property.IsStored || property.IsStored(*static_cast<const T*>(object));
            };
            made.IsWritable = [](qsizetype index) {
                const auto& property = T::Properties()[index];
                return property.Kind == TTypeKind::tkClass ? property.GetObject != nullptr : property.Set != nullptr;
            };
            made.Get = [](const void* object, qsizetype index) {
                return T::Properties()[index].Get(*static_cast<const T*>(object));
            };
            made.Set = [](void* object, qsizetype index, const TPropertyValue& value) {
                T::Properties()[index].Set(*static_cast<T*>(object), value);
            };
            made.GetObject = [](const void* object, qsizetype index) {
                const auto& property = T::Properties()[index];
                return property.GetObject ? property.GetObject(*static_cast<const T*>(object)) : TObjectRef();
            };
        }
        return made;
    }();
    return ops;
}

} // namespace published

template <class T>
TObjectRef TObjectRef::Of(T& object)
{
    if constexpr (published::OwnRef<T>)
        return object.PublishedRef();
    else
        return TObjectRef(&object, published::OpsOf<T>());
}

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
