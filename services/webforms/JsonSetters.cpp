#include "services/webforms/JsonSetters.h"

namespace sv {

namespace {

void SetMember(TJson& object, const QString& name, TJson&& value)
{
    if (!object.is_object())
        object = TJson::object();
    // ordered_json's operator[] replaces in place and appends only a new name.
    object[name.toStdString()] = std::move(value);
}

} // namespace

void JSONSetString(TJson& object, const QString& name, const QString& text)
{
    SetMember(object, name, TJson(ToJsonText(text)));
}

void JSONSetInteger(TJson& object, const QString& name, std::int64_t value)
{
    SetMember(object, name, TJson(value));
}

void JSONSetArray(TJson& object, const QString& name, TJson&& array)
{
    SetMember(object, name, array.is_array() ? std::move(array) : TJson::array());
}

} // namespace sv
