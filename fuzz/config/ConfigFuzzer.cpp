// The plain configuration readers: entry lists as published-property XML, the XML configuration
// file and the INI file, picked by the first byte. Reading must raise the system's errors (the
// two configuration files take anything unreadable as empty) and never crash, hang or grow
// without bound.
#include "core/common/Exceptions.h"
#include "core/common/MemoryStream.h"
#include "core/model/Info2Items.h"
#include "fuzz/support/FuzzSupport.h"
#include "services/globals/XmlCfgFile.h"
#include "services/options/IniFile.h"
#include "services/settings/PublishedXml.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::span<const std::uint8_t> rest(data + 1, size - 1);
    switch (data[0] % 3) {
    case 0:
        try {
            sv::TMemoryStream stream(rest);
            sv::TInfo2Items items;
            sv::LoadItemsFromXmlStream(stream, items);
            sv::TMemoryStream saved;
            sv::SaveItemsToXmlStream(saved, items);
        } catch (const sv::Exception&) {
        }
        break;
    case 1: {
        sv::TXMLCfgFile file(sv::fuzz::WriteInputFile(rest));
        file.ReadString(QStringLiteral("General"), QStringLiteral("Language"), {});
        file.ReadDateTime(QStringLiteral("General"), QStringLiteral("LastCheck"), 0);
        break;
    }
    default: {
        sv::TSVIniFile file(sv::fuzz::WriteInputFile(rest));
        for (const QString& section : file.ReadSections())
            for (const QString& key : file.ReadSection(section))
                file.ReadInteger(section, key, 0);
        break;
    }
    }
    return 0;
}
