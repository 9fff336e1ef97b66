#pragma once

#include "common/DateTimes.h"
#include "common/Exceptions.h"
#include "common/FormatSettings.h"
#include "common/Integers.h"
#include "xml/XmlNode.h"

#include <QString>
#include <QStringView>

#include <cstdint>

namespace sv {

// The values of a database document's header, each with its fallback for a missing or unreadable text.
class THeaderValues
{
public:
    explicit THeaderValues(const TXmlNode& header) : m_header(header) {}

    QString Text(QStringView name) const { return m_header.GetChildValue(name); }
    std::int32_t Number(QStringView name, std::int32_t fallback) const { return StrToIntDef(Text(name), fallback); }
    std::uint32_t Unsigned(QStringView name, std::uint32_t fallback) const
    {
        std::int64_t value = 0;
        return TryStrToInt64(Text(name), value) && value >= 0 && value <= 0xFFFFFFFFLL
                   ? static_cast<std::uint32_t>(value)
                   : fallback;
    }
    bool Flag(QStringView name, bool fallback) const { return StrToBoolDef(Text(name), fallback); }
    TDateTime Time(QStringView name, TDateTime fallback) const
    {
        return StrToFloatDef(Text(name), fallback, XmlFormatSettings);
    }
    // A number that names no known protection, cipher or derivation cannot be honoured: the file
    // would otherwise be opened with a key it was never written with.
    template <class E>
    E Enum(QStringView name, E last) const
    {
        const std::int32_t number = Number(name, 0);
        if (number < 0 || number > static_cast<std::int32_t>(last))
            throw EInvalidFileFormat();
        return static_cast<E>(number);
    }

private:
    const TXmlNode& m_header;
};

} // namespace sv
