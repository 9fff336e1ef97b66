// A captured web form's request as the browser channel sends it: reading its string members must
// never crash, hang or overflow; a refused text leaves no value behind, and what an accepted text
// gives agrees with Qt's general reader wherever that reader takes the text as an object too.
#include "core/common/JsonStrings.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString json = QString::fromUtf8(bytes);
    std::array<sv::TWipingString, 3> values;
    std::array<sv::TJsonStringMember, 3> wanted{{{u"url", &values[0]}, {u"title", &values[1]}, {u"xml", &values[2]}}};
    const bool read = sv::ReadJsonStringMembers(json, wanted);
    for (std::size_t k = 0; k < wanted.size(); ++k) {
        if (!read && (wanted[k].Found || !values[k].IsEmpty()))
            __builtin_trap();
        if (!wanted[k].Found && !values[k].IsEmpty())
            __builtin_trap();
    }
    if (!read)
        return 0;
    QJsonParseError error;
    const QJsonDocument general = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !general.isObject())
        return 0;
    const QJsonObject object = general.object();
    for (std::size_t k = 0; k < wanted.size(); ++k) {
        const QJsonValue value = object.value(wanted[k].Name);
        if (value.isString() != wanted[k].Found)
            __builtin_trap();
        if (value.isString() && value.toString() != values[k].Text())
            __builtin_trap();
    }
    return 0;
}
