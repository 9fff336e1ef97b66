#pragma once

#include <nlohmann/json.hpp>

#include <QString>

namespace sv {

// JSON whose member order is part of a format (server requests, the browser channel): members
// stay in the order they were added.
using TJson = nlohmann::ordered_json;

inline std::string ToJsonText(const QString& text)
{
    return text.toStdString();
}

inline QString FromJsonText(const TJson& value)
{
    return value.is_string() ? QString::fromStdString(value.get_ref<const std::string&>()) : QString();
}

} // namespace sv
