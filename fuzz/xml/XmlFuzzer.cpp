// The XML model on arbitrary bytes: reading must never crash, hang or grow without bound, and the
// tree it keeps must serialise and read again.
#include "core/common/MemoryStream.h"
#include "core/xml/XmlParser.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    sv::TMemoryStream stream({data, size});
    sv::TXmlParser parser;
    // The first byte picks a cut, as header reads stop after a fixed number of bytes.
    const qint64 cut = size > 0 ? data[0] % 4 * 64 : 0;
    parser.LoadFromStream(stream, cut);

    sv::TXmlParser again;
    again.LoadText(parser.GetText());
    again.GetText();
    if (parser.Root()->HasChildNodes())
        parser.Root()->ChildNodes()[0]->Assign(*parser.Root());
    parser.SecureClear();
    return 0;
}
