// A container file (a zip archive holding the database document, documents of entries and the
// offline journal): the header read for the sign-in, the journal and the database member read with
// the fixed key must raise the system's errors and never crash, hang or inflate without bound.
#include "core/common/Exceptions.h"
#include "core/common/MemoryStream.h"
#include "core/container/Container.h"
#include "core/files/CurFile.h"
#include "fuzz/support/FuzzSupport.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString fileName = sv::fuzz::WriteInputFile({data, size});
    try {
        sv::TCurFile file;
        file.FileType = sv::ftVLTE;
        file.GetInfoFromFile(fileName);
    } catch (const sv::Exception&) {
    }
    try {
        QByteArray journal;
        sv::LoadOfflineJournalFromContainer(fileName, journal);
    } catch (const sv::Exception&) {
    }
    try {
        sv::TMemoryStream stream({data, size});
        sv::LoadPassFileFromContainerStream(stream, sv::fuzz::FixtureKey());
    } catch (const sv::Exception&) {
    }
    return 0;
}
