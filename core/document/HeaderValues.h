#pragma once

#include "core/common/DateTimes.h"
#include "core/common/Exceptions.h"
#include "core/common/FormatSettings.h"
#include "core/common/Integers.h"
#include "core/crypto/AesStreams.h"
#include "core/crypto/KeyDerivation.h"
#include "core/model/ModelTypes.h"
#include "core/xml/XmlNode.h"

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

    // What a database file's record and the open database both take from the header, under the same names.
    template <class TRecord>
    void ReadSharedValues(TRecord& record) const
    {
        record.AuthType = Enum(u"authtype", atWebAuthn);
        record.EncType = Enum(u"enctype", etAES_GCM);
        record.KDFType = Enum(u"kdftype", kdfArgon2id);
        record.KDFIterations = Number(u"kdfiterations", 4096);
        record.KDFTimeCost = Unsigned(u"kdftimecost", 3);
        record.KDFMemoryCost = Unsigned(u"kdfmemorycost", 65536);
        record.KDFParallelism = Unsigned(u"kdfparallelism", 4);
        record.KDFSecret = Text(u"kdfsecret");
        record.Comments = Text(u"comments");
        record.Hint = Text(u"hint");
        record.SVServer = Text(u"svserver");
        record.ServerPort = Number(u"serverport", 0);
        record.ServerTime = Time(u"servertime", 0);
        record.ServerUser = Text(u"serveruser");
        record.RpId = Text(u"rpid");
        record.CredId = Text(u"credid");
        record.Transports = Unsigned(u"transports", 0);
    }

private:
    const TXmlNode& m_header;
};

} // namespace sv
