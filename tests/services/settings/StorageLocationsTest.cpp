/*
 * Checks storage locations, recent files and location ids purely in memory, without touching a
 * file or a server. Addresses are table-driven: each TUrlCase fills one location and names the
 * text CombineURL has to return. The folder history test is one long sequence in which each step
 * builds on the state left by the step before, so its lines cannot be reordered.
 */
#include "services/settings/FileStorageItems.h"
#include "services/settings/MRUItems.h"
#include "services/settings/StorageLocationIds.h"

#include "core/common/Exceptions.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

struct TUrlCase
{
    TServerType Type;
    const char* Host;
    qint32 Port;
    const char* Path;
    const char* File;
    const char* Expected;
};

class CombineURL : public ::testing::TestWithParam<TUrlCase>
{};

TEST_P(CombineURL, JoinsHostPortFolderAndFile)
{
    TFileStorageItem location;
    location.ServerType = GetParam().Type;
    location.Host = GetParam().Host;
    location.Port = GetParam().Port;
    location.Path = GetParam().Path;
    EXPECT_EQ(location.CombineURL(GetParam().File), GetParam().Expected);
}

// The last three cases cover slashes and gaps: doubled slashes around dir shrink to one, a host
// that already ends in a slash gets no second one, and an empty host leaves the bare scheme.
INSTANTIATE_TEST_SUITE_P(Addresses, CombineURL,
                         ::testing::Values(TUrlCase{stFTP, "h", 0, "/dir/", "a.vltd", "ftp://h/dir/a.vltd"},
                                           TUrlCase{stFTP, "h", 2121, "/dir/", "a.vltd", "ftp://h:2121/dir/a.vltd"},
                                           TUrlCase{stWebDAVs, "h", 0, "/dir/", "a.vltd", "davs://h/dir/a.vltd"},
                                           TUrlCase{stFTPES, "h", 0, "//dir//", "a", "ftp://h/dir/a"},
                                           TUrlCase{stHTTPS, "h/", 0, "", "", "https://h/"},
                                           TUrlCase{stSFTP, "", 0, "", "", "sftp://"}));

TEST(FileStorageItems, FindUniqueTitleTakesTheFirstFreeNumber)
{
    TFileStorageItems locations;
    EXPECT_EQ(locations.FindUniqueTitle("Box"), "Box");
    // The numbered title is taken but the plain one is still free, so Box is returned without a
    // number.
    locations.Add()->Title = "Box (2)";
    EXPECT_EQ(locations.FindUniqueTitle("Box"), "Box");
    // Now box blocks Box, as case is ignored, and 2 is in use, so the first free number is 3.
    locations.Add()->Title = "box";
    EXPECT_EQ(locations.FindUniqueTitle("Box"), "Box (3)");
}

TEST(FileStorageItems, LookupsIgnoreCase)
{
    TFileStorageItems locations;
    TFileStorageItem* server = locations.Add();
    server->Title = "Office";
    server->UUID = "ABC";
    server->LocationID = slidFileServer;
    server->Host = "files.test";
    server->Path = "/db/";
    TFileStorageItem* folder = locations.Add();
    // The host matches the address searched for below, so only the kind of location can keep this
    // item from being found.
    folder->LocationID = slidLocalFolder;
    folder->Host = "other.test";
    EXPECT_EQ(locations.FindByTitle("OFFICE"), server);
    EXPECT_EQ(locations.FindByUuid("abc"), server);
    EXPECT_EQ(locations.FindByURL("FTP://FILES.TEST/db/a.vltd"), server);
    EXPECT_EQ(locations.FindByURL("ftp://other.test/"), nullptr) << "only file servers";
    EXPECT_EQ(locations.FindByTitle("nobody"), nullptr);

    TMRUItems recent;
    TMRUItem* item = recent.Add();
    item->FileStorageUUID = "ABC";
    item->Path = "/db/A.vltd";
    EXPECT_EQ(recent.FindByDisplayName("/DB/a.VLTD"), item);
    EXPECT_EQ(recent.FindItem("abc", "/db/a.vltd"), item);
    // The path alone is not enough: the storage UUID has to match as well.
    EXPECT_EQ(recent.FindItem("other", "/db/a.vltd"), nullptr);
}

TEST(FileStorageItems, FolderHistoryGoesBackAndForward)
{
    TFileStorageItem location;
    location.Path = "/root";
    // Nothing has been visited yet, so the current path falls back to the location's own Path.
    EXPECT_EQ(location.GetCurrentPath(), "/root");
    EXPECT_FALSE(location.CanGoBack());

    location.Navigate("/root");
    location.Navigate("/root");
    EXPECT_EQ(location.HistoryBack, QStringList({"/root"})) << "the same folder twice is one entry";

    location.Navigate("/root/a");
    location.Navigate("/root/a/b");
    location.GoBack();
    EXPECT_EQ(location.GetCurrentPath(), "/root/a");
    EXPECT_TRUE(location.CanGoForward());
    location.GoForward();
    EXPECT_EQ(location.GetCurrentPath(), "/root/a/b");
    EXPECT_FALSE(location.CanGoForward());

    location.GoBack();
    location.Navigate("/elsewhere");
    EXPECT_FALSE(location.CanGoForward()) << "navigating drops the forward history";

    location.GoUp();
    EXPECT_EQ(location.GetCurrentPath(), "/");
    location.GoUp();
    EXPECT_EQ(location.GetCurrentPath(), "/") << "nothing above the top";
    // One step back leads from the top to /elsewhere, so the second GoUp added no entry of its
    // own.
    location.GoBack();
    EXPECT_EQ(location.GetCurrentPath(), "/elsewhere");
}

TEST(StorageLocationIds, MapToListPositionsAndFileLocations)
{
    // An id without a list position gives -1. 279 and 282 share position 6, so a position cannot
    // be mapped back to a single id.
    const std::pair<TStorageLocationId, int> positions[] = {{1, 0},   {273, 1},  {274, 2},  {276, 3},  {277, 4},
                                                            {278, 5}, {279, 6},  {282, 6},  {280, 7},  {281, 8},
                                                            {511, 9}, {513, 10}, {256, -1}, {512, -1}, {0, -1}};
    for (const auto& [id, position] : positions)
        EXPECT_EQ(StorageLocationIdToIndex(id), position) << id;

    EXPECT_EQ(StorageLocationIdToFileLocation(273), flLocal);
    EXPECT_EQ(StorageLocationIdToFileLocation(274), flDIZServer);
    EXPECT_EQ(StorageLocationIdToFileLocation(276), flInternet);
    EXPECT_EQ(StorageLocationIdToFileLocation(282), flOneDrive);
    EXPECT_EQ(StorageLocationIdToFileLocation(281), flHiDrive);
    // 513 has a list position but no file location. The exception is caught by hand because its
    // message is checked too.
    try {
        StorageLocationIdToFileLocation(513);
        FAIL() << "no exception";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), "Unknown storage location id.");
    }
    // Shares its list position with 279, yet only 279 is enabled.
    EXPECT_FALSE(IsStorageLocationIdEnabled(282));
    EXPECT_TRUE(IsStorageLocationIdEnabled(279));
}

} // namespace
} // namespace sv
