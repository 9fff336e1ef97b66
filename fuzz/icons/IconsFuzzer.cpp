// Custom icons as a database document or a server answer brings them: reading arbitrary bytes must
// never crash, hang or grow without bound; it raises only the documented errors.
#include "core/common/Exceptions.h"
#include "core/common/MemoryStream.h"
#include "core/model/IconItems.h"
#include "core/xml/XmlParser.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    sv::TIconItem icon;
    sv::TMemoryStream single({data, size});
    try {
        icon.LoadFromStream(single);
    } catch (const sv::EInvalidFileFormat&) {
    }

    sv::TMemoryStream document({data, size});
    sv::TXmlParser parser;
    parser.LoadFromStream(document);
    sv::TIconItems list;
    try {
        list.LoadFromXml(parser.Root());
    } catch (const sv::EInvalidFileFormat&) {
    }
    for (const sv::TIconItem& item : list) {
        item.GetBitmap();
        try {
            sv::TIconItem copy;
            item.AssignTo(copy);
            copy.UpdateCRC();
        } catch (const sv::Exception&) {
        }
    }
    sv::TMemoryStream out;
    list.SaveToXml(out);
    return 0;
}
