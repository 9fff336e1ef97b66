// The readers of TAN list files, one target per format (SV_TAN_FORMAT: 1 CSV, 2 text, 3 XML), on any
// file: they must raise the system's errors and never crash, hang or allocate without bound, whatever
// the encoding. The list starts with one TAN, so that duplicates and numbering meet a real list.
#include "core/common/Exceptions.h"
#include "core/model/TANItems.h"
#include "entries/core/TANFiles.h"

#include <QByteArrayView>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    constexpr auto format = static_cast<sv::TTANFileFormat>(SV_TAN_FORMAT);
    sv::TTANItems tans;
    sv::TTANItem& first = *tans.AddUnnumbered();
    first.SNumber = QStringLiteral("1");
    first.SetValue(QStringLiteral("present"));
    qsizetype added = 0;
    try {
        added = sv::ReadTANList(QByteArrayView(data, static_cast<qsizetype>(size)), format, tans);
    } catch (const sv::Exception&) {
        return 0;
    }
    if (tans.Count() != added + 1 || tans.Count() > sv::kMaxTANListLines + 1)
        std::abort();
    // What was read must write out again.
    std::vector<const sv::TTANItem*> all;
    for (const sv::TTANItem& tan : tans)
        all.push_back(&tan);
    sv::WriteTANList(all, format);
    return 0;
}
