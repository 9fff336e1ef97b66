// Key files from arbitrary bytes: reading raises EKeyFileError for anything but 64 hexadecimal
// digits, and a key that reads writes back as the same digits.
#include "fuzz/support/FuzzSupport.h"
#include "services/keyfiles/KeyFile.h"

#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString fileName = sv::fuzz::WriteInputFile({data, size});
    sv::TKey256 key;
    try {
        key = sv::LoadKeyFile(fileName);
    } catch (const sv::EKeyFileError&) {
        return 0;
    }
    sv::SaveKeyFile(key, fileName);
    QFile written(fileName);
    if (!written.open(QIODevice::ReadOnly) ||
        written.readAll().compare(sv::fuzz::ToByteArray({data, size}), Qt::CaseInsensitive) != 0)
        std::abort();
    return 0;
}
