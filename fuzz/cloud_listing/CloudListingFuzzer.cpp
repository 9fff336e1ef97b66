// Listing pages of the cloud drives from arbitrary bytes: the first byte picks the reader (the seeds' digits
// '0' to '4': Dropbox, Google Drive, OneDrive, Box, HiDrive), the rest is the body. A reader gives items or raises its
// error; every item it adds lies in the folder it was given.
#include "core/common/Exceptions.h"
#include "fuzz/support/FuzzSupport.h"
#include "storage/cloud/ListingReaders.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray body = sv::fuzz::ToByteArray({data + 1, size - 1});
    sv::TCloudItem folder;
    folder.SetIsFolder(true);
    try {
        switch ((data[0] + 2) % 5) {
        case 0: {
            QString cursor;
            (void)sv::ReadDropboxListingPage(body, *folder.SubItems(), cursor);
            break;
        }
        case 1:
            (void)sv::ReadGoogleListingPage(body, *folder.SubItems());
            break;
        case 2:
            (void)sv::ReadOneDriveListingPage(body, *folder.SubItems());
            break;
        case 3:
            (void)sv::ReadBoxListingPage(body, *folder.SubItems());
            break;
        default:
            (void)sv::ReadHiDriveListing(body, *folder.SubItems());
            break;
        }
    } catch (const sv::Exception&) {
    }
    for (int at = 0; at < folder.SubItems()->Count(); ++at) {
        const sv::TCloudItem* item = folder.SubItems()->Items(at);
        if (item->Collection() != folder.SubItems() || (item->IsFolder() != (item->SubItems() != nullptr)))
            std::abort();
    }
    return 0;
}
