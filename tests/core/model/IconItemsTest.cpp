/*
 * Pins down how an icon with a small and a large picture is stored, read, checksummed and
 * searched. A picture passes through two forms: the image file that PictureFile returns, and the
 * compressed stored bytes that StoredData and SetStoredData handle. The XML and binary forms carry
 * the stored bytes as they are, so many tests use plain text in their place; tests on SetIcon,
 * UpdateIcons or GetBitmap need real image files, which Encoded and Deflated build. The checksum
 * belongs to the small picture's file. Several tests also demand that a failed load leaves the
 * icon or list as it was.
 */
#include "core/model/IconItems.h"

#include "core/common/BinaryProperty.h"
#include "core/common/Exceptions.h"
#include "core/common/MemoryStream.h"
#include "core/crypto/Compression.h"
#include "core/xml/XmlParser.h"
#include "tests/support/Bytes.h"
#include "tests/support/XmlText.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <memory>

namespace sv {
namespace {

// Fully opaque, so blending or dropping the alpha channel leaves the colour as it is and pixels
// can be compared exactly.
constexpr QRgb kRed = 0xFFFF0000;

QImage Filled(int size, QRgb colour, QImage::Format format = QImage::Format_ARGB32)
{
    QImage image(size, size, format);
    image.fill(colour);
    return image;
}

QByteArray Encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The buffer has no file name from which Qt could derive a format, so it is named explicitly.
    // The bytes land directly in the array handed to the buffer.
    image.save(&buffer, format);
    return bytes;
}

// Builds the stored form of a file by hand, so that a test can plant content through SetStoredData
// that the picture setters would not produce, such as a JPEG.
QByteArray Deflated(const QByteArray& bytes)
{
    QBuffer source;
    source.setData(bytes);
    source.open(QIODevice::ReadOnly);
    TMemoryStream target;
    CompressStream(source, target);
    return test::StreamByteArray(target);
}

QByteArray SingleIcon(const TIconItem& icon)
{
    TMemoryStream stream;
    icon.SaveToStream(stream);
    return test::StreamByteArray(stream);
}

void LoadSingleIcon(TIconItem& icon, const QByteArray& text)
{
    TMemoryStream stream(test::Span(text));
    icon.LoadFromStream(stream);
}

// An icon whose pictures are plain stored bytes; enough for every form that only carries them.
void GiveStoredPictures(TIconItem& icon)
{
    // The flag picks the picture, here and in the other methods that take it: true for the small
    // one, false for the large one. These texts are not zlib data, so anything that has to inflate
    // them fails.
    icon.SetStoredData(true, "small-bytes");
    icon.SetStoredData(false, "large-bytes");
}

TEST(IconChecksum, IsTheMaskedComplementOfTheUsualCrc32)
{
    // The usual CRC-32 of "abc" is 0x352441C2. Its complement is 0xCADBBE3D, and the mask clears
    // bits 24 to 30 but keeps bit 31, giving 0x80DBBE3D.
    EXPECT_EQ(IconChecksum("abc"), 0x80DBBE3Du);
    EXPECT_EQ(IconChecksum(""), 0x80FFFFFFu);
    EXPECT_EQ(IconChecksum("123456789"), ~0xCBF43926u & 0x80FFFFFFu);
}

TEST(IconListXml, ChecksumWithTheHighBitIsWrittenSignedAndReadsBackToTheSameBits)
{
    TIconItems list;
    TIconItem* icon = list.Add();
    icon->Name = "abc";
    icon->CRC = IconChecksum("abc");
    icon->Hidden = true;
    list.Add()->Name = "zero";
    // 0x80DBBE3D is 2161884733, written as a signed 32-bit number: minus 4294967296 gives
    // -2133082563. The list form leaves out a zero checksum and a false hidden flag. A hidden icon
    // has no picture elements, a visible one has both even when they are empty.
    EXPECT_EQ(list.ToXml(), "<iconitems><icon name=\"abc\" crc=\"-2133082563\" hidden=\"1\"></icon>"
                            "<icon name=\"zero\"><small></small><large></large></icon></iconitems>");

    TIconItems read;
    read.LoadFromXml(test::ParseXml(list.ToXml())->Root());
    ASSERT_EQ(read.Count(), 2);
    EXPECT_EQ(read[0]->CRC, 0x80DBBE3Du);
    EXPECT_EQ(read[1]->CRC, 0u);
}

TEST(IconListXml, PicturesTravelAsTheirStoredBytes)
{
    TIconItems list;
    TIconItem* icon = list.Add();
    icon->Name = "a<b";
    icon->CRC = 7;
    GiveStoredPictures(*icon);
    TMemoryStream stream;
    list.SaveToXml(stream);
    // The element text is the Base64 form of the stored bytes. They are not inflated on the way,
    // which is why bytes that are no picture survive the round trip.
    EXPECT_EQ(test::StreamByteArray(stream),
              "<iconitems><icon name=\"a&lt;b\" crc=\"7\"><small>c21hbGwtYnl0ZXM=</small>"
              "<large>bGFyZ2UtYnl0ZXM=</large></icon></iconitems>");

    TIconItems read;
    read.LoadFromXml(test::ParseXml(list.ToXml())->Root());
    ASSERT_EQ(read.Count(), 1);
    EXPECT_EQ(read[0]->Name, "a<b");
    EXPECT_EQ(read[0]->StoredData(true), "small-bytes");
    EXPECT_EQ(read[0]->StoredData(false), "large-bytes");
    EXPECT_FALSE(read[0]->Hidden);
}

TEST(IconListXml, HiddenIconReadsNoPicturesEvenWhenTheElementHasThem)
{
    TIconItems read;
    // QQ== is Base64 for the single letter A. The first icon is hidden and must ignore it; the
    // second has an unreadable hidden flag, which counts as false, so its small picture is read
    // and the missing large one is empty.
    read.LoadFromXml(
        test::ParseXml("<iconitems><x name=\"h\" crc=\"5\" hidden=\"true\"><small>QQ==</small><large>QQ==</large></x>"
                       "<y name=\"v\" crc=\"junk\" hidden=\"maybe\"><small>QQ==</small></y></iconitems>")
            ->Root());
    ASSERT_EQ(read.Count(), 2) << "every child counts, whatever its name";
    EXPECT_TRUE(read[0]->Hidden);
    EXPECT_EQ(read[0]->CRC, 5u);
    EXPECT_TRUE(read[0]->StoredData(true).isEmpty());
    EXPECT_TRUE(read[0]->StoredData(false).isEmpty());
    EXPECT_FALSE(read[1]->Hidden);
    EXPECT_EQ(read[1]->CRC, 0u) << "an unreadable checksum reads as 0";
    EXPECT_EQ(read[1]->StoredData(true), "A");
    EXPECT_TRUE(read[1]->StoredData(false).isEmpty());
}

TEST(IconListXml, EmptyListWritesNothingAndNoNodeLeavesTheListEmpty)
{
    TIconItems list;
    TMemoryStream stream;
    list.SaveToXml(stream);
    EXPECT_EQ(stream.size(), 0);

    // The list is filled first, because on an empty list a load that did nothing would pass as
    // well.
    list.Add()->Name = "old";
    list.LoadFromXml(nullptr);
    EXPECT_TRUE(list.IsEmpty());
}

TEST(IconListXml, DamagedPictureTextRaisesAndKeepsTheIconsHeld)
{
    TIconItems list;
    list.Add()->Name = "held";
    // @@@ is not Base64. The icon already in the list has to survive the exception, so a load must
    // not give up the old content before the new pictures have been decoded.
    EXPECT_THROW(
        list.LoadFromXml(test::ParseXml("<iconitems><icon name=\"a\"><small>@@@</small></icon></iconitems>")->Root()),
        EInvalidFileFormat);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list[0]->Name, "held");
}

// Names as they stand in the XML and, at the same index, as they must read after loading; both
// lists have the same length.
struct NamesCase
{
    std::vector<const char*> stored;
    std::vector<const char*> loaded;
};

class IconNames : public ::testing::TestWithParam<NamesCase>
{};

TEST_P(IconNames, LoadingMakesNamesUniqueIgnoringAsciiCase)
{
    QString xml = "<iconitems>";
    // The name goes into the attribute unescaped, so the cases must not contain quotes, ampersands
    // or angle brackets.
    for (const char* name : GetParam().stored)
        xml += QStringLiteral("<icon name=\"%1\"/>").arg(QString::fromUtf8(name));
    TIconItems list;
    list.LoadFromXml(test::ParseXml(xml + "</iconitems>")->Root());
    ASSERT_EQ(list.Count(), static_cast<qsizetype>(GetParam().loaded.size()));
    for (qsizetype i = 0; i < list.Count(); ++i)
        EXPECT_EQ(list[i]->Name, QString::fromUtf8(GetParam().loaded[static_cast<std::size_t>(i)])) << i;
}

// An empty name becomes ico_ plus the position counted from 1, so the third entry is ico_3. A
// repeated name gets the first free number from 2 upwards, where names stored further down count
// as taken: in A, a, A (2) the second becomes a (3) and the last stays untouched. The last case
// holds the upper and lower case of a letter outside ASCII, which count as different names.
INSTANTIATE_TEST_SUITE_P(Lists, IconNames,
                         ::testing::Values(NamesCase{{"Bank", "bank", ""}, {"Bank", "bank (2)", "ico_3"}},
                                           NamesCase{{"A", "a", "A (2)"}, {"A", "a (3)", "A (2)"}},
                                           NamesCase{{"A", "A", "a (2)"}, {"A", "A (3)", "a (2)"}},
                                           // The fallback name must not repeat a stored one.
                                           NamesCase{{"ico_2", ""}, {"ico_2", "ico_2 (2)"}},
                                           NamesCase{{"", "ICO_1"}, {"ico_1 (2)", "ICO_1"}},
                                           NamesCase{{"\xC3\x84", "\xC3\xA4"}, {"\xC3\x84", "\xC3\xA4"}}));

TEST(IconList, FindsByChecksumAndNameAndMakesUniqueNames)
{
    TIconItems list;
    TIconItem* first = list.Add();
    first->CRC = 9;
    first->Name = "Bank";
    TIconItem* second = list.Add();
    second->CRC = 9;
    second->Name = "Bank (2)";
    // FindIcon returns an index, with -1 for no match, while FindByName returns the icon itself or
    // null.
    EXPECT_EQ(list.FindIcon(9), 0) << "the first of two with the same checksum";
    EXPECT_EQ(list.FindIcon(8), -1);
    EXPECT_EQ(list.FindByName("BANK"), first);
    EXPECT_EQ(list.FindByName("Bank (3)"), nullptr);
    // Both "Bank" and "Bank (2)" are taken regardless of case, so 3 is the first free number. The
    // result keeps the spelling that was asked for.
    EXPECT_EQ(list.GetUniqueName("bank"), "bank (3)");
    EXPECT_EQ(list.GetUniqueName("Card"), "Card");
}

TEST(IconSingleXml, AlwaysCarriesAllThreeAttributesAndBothPictureElements)
{
    TIconItem icon;
    // Unlike in the list form, a zero checksum and a false hidden flag are written out here, after
    // an XML declaration.
    EXPECT_EQ(SingleIcon(icon), "<?xml version=\"1.0\" encoding=\"utf-8\"?><icon name=\"\" crc=\"0\" hidden=\"0\">"
                                "<small></small><large></large></icon>");
    icon.Name = "x";
    icon.CRC = 0xFFFFFFFF;
    icon.Hidden = true;
    GiveStoredPictures(icon);
    // All 32 bits set is -1 as a signed number. Hiding the icon drops both picture elements in
    // this form too, though the icon still holds its bytes.
    EXPECT_EQ(SingleIcon(icon),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?><icon name=\"x\" crc=\"-1\" hidden=\"1\"></icon>");
}

TEST(IconSingleXml, ReadsBackAndKeepsTheLow32BitsOfTheChecksum)
{
    TIconItem written;
    written.Name = "Bank & Co";
    written.CRC = 0x80DBBE3D;
    GiveStoredPictures(written);
    TIconItem read;
    LoadSingleIcon(read, SingleIcon(written));
    EXPECT_EQ(read.Name, "Bank & Co");
    EXPECT_EQ(read.CRC, 0x80DBBE3Du);
    EXPECT_EQ(read.StoredData(true), "small-bytes");
    EXPECT_EQ(read.StoredData(false), "large-bytes");

    // 4294967298 is 2 to the power of 32 plus 2, so 2 remains in the low 32 bits. The same icon is
    // loaded again to show that earlier values do not linger: the absent name becomes empty.
    LoadSingleIcon(read, "<icon crc=\"4294967298\" hidden=\"1\"><small>QQ==</small></icon>");
    EXPECT_EQ(read.CRC, 2u);
    EXPECT_TRUE(read.Hidden);
    EXPECT_TRUE(read.StoredData(true).isEmpty()) << "the pictures are emptied, then left empty when hidden";
    EXPECT_EQ(read.Name, "");
}

TEST(IconSingleXml, NoRootOrDamagedPicturesChangeNothing)
{
    TIconItem icon;
    icon.Name = "held";
    GiveStoredPictures(icon);
    // Text without a root element is passed over silently, whereas a damaged picture raises.
    LoadSingleIcon(icon, "no document here");
    EXPECT_EQ(icon.Name, "held");

    // The small picture is readable and only the large one is damaged. Both must therefore be
    // decoded before the name or either picture is replaced, or the icon would end up half new.
    EXPECT_THROW(LoadSingleIcon(icon, "<icon name=\"new\"><small>QQ==</small><large>%%</large></icon>"),
                 EInvalidFileFormat);
    EXPECT_EQ(icon.Name, "held");
    EXPECT_EQ(icon.StoredData(true), "small-bytes");
}

TEST(IconPictures, SixteenPixelPngServesAsBothPictures)
{
    const QByteArray png = Encoded(Filled(16, kRed), "PNG");
    TMemoryStream stream(test::Span(png));
    // Leaves the position at the end, where a read without rewinding would find no data.
    stream.seek(stream.size());
    TIconItem icon;
    icon.UpdateIcons(stream);
    EXPECT_EQ(icon.PictureFile(false), png) << "the stream is read from its start";
    // A picture that already has 16 pixels is not encoded again: the small file equals the input
    // byte for byte, and so does its checksum.
    EXPECT_EQ(icon.PictureFile(true), png);
    EXPECT_EQ(icon.CRC, IconChecksum(png));
}

TEST(IconPictures, LargerPngIsScaledOntoAWhiteSixteenPixelPicture)
{
    QImage picture = Filled(32, kRed);
    // Makes the left half transparent black. If the alpha were merely dropped, that half would
    // turn black and not white.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 16; ++x)
            picture.setPixel(x, y, qRgba(0, 0, 0, 0));
    const QByteArray png = Encoded(picture, "PNG");
    TMemoryStream stream(test::Span(png));
    TIconItem icon;
    icon.UpdateIcons(stream);

    const QByteArray small = icon.PictureFile(true);
    ASSERT_TRUE(small.startsWith("\x89PNG"));
    const QImage image = QImage::fromData(small, "PNG");
    ASSERT_EQ(image.size(), QSize(16, 16));
    // Scaling halves the coordinates, so the colour edge moves from column 16 to 8. Columns 2 and
    // 13 lie well away from it, where smoothing cannot tint them.
    EXPECT_EQ(image.pixel(2, 8), 0xFFFFFFFFu) << "transparent parts land on white";
    EXPECT_EQ(image.pixel(13, 8), kRed);
    // The large picture keeps the original file, and the checksum is taken from the newly made
    // small one.
    EXPECT_EQ(icon.PictureFile(false), png);
    EXPECT_EQ(icon.CRC, IconChecksum(small));
}

TEST(IconPictures, StreamWithoutPngRaisesAndChangesNothing)
{
    TIconItem icon;
    GiveStoredPictures(icon);
    icon.CRC = 4;
    // The size would fit; it is the file format that gets refused. RGB32 is used because JPEG has
    // no alpha channel.
    const QByteArray jpeg = Encoded(Filled(16, kRed, QImage::Format_RGB32), "JPEG");
    TMemoryStream stream(test::Span(jpeg));
    EXPECT_THROW(icon.UpdateIcons(stream), EInvalidFileFormat);
    EXPECT_EQ(icon.StoredData(true), "small-bytes");
    EXPECT_EQ(icon.CRC, 4u);
}

// A graphic and the first bytes its file must have. The name becomes part of the test name, so it
// has to be unique and made of letters and digits. The signature is a QByteArray because the one
// for icons contains zero bytes.
struct GraphicCase
{
    const char* name;
    TGraphic graphic;
    QByteArray signature;
};

class IconGraphics : public ::testing::TestWithParam<GraphicCase>
{};

TEST_P(IconGraphics, AreStoredInTheirOwnFileFormatAndTheSmallOneSetsTheChecksum)
{
    TIconItem icon;
    // The large picture goes first, while the checksum is still 0; after the small one is set,
    // that check would no longer tell anything.
    icon.SetIcon(GetParam().graphic, false);
    EXPECT_TRUE(icon.PictureFile(false).startsWith(GetParam().signature));
    EXPECT_EQ(icon.CRC, 0u) << "the large picture leaves the checksum";

    icon.SetIcon(GetParam().graphic, true);
    const QByteArray small = icon.PictureFile(true);
    EXPECT_TRUE(small.startsWith(GetParam().signature));
    EXPECT_EQ(icon.CRC, IconChecksum(small));
}

// The icon signature needs its explicit length of 4, since it starts with a zero byte and would
// otherwise count as empty. An image without a kind of its own is stored as PNG.
INSTANTIATE_TEST_SUITE_P(Kinds, IconGraphics,
                         ::testing::Values(GraphicCase{"Png", TPngImage{Filled(16, kRed)}, QByteArray("\x89PNG")},
                                           GraphicCase{"Bitmap", TBitmap{Filled(16, kRed)}, QByteArray("BM")},
                                           GraphicCase{"Icon", TIcon{Filled(16, kRed), Filled(16, 0xFF000000)},
                                                       QByteArray("\0\0\1\0", 4)},
                                           GraphicCase{"Other", Filled(16, kRed), QByteArray("\x89PNG")}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IconPictures, EmptyGraphicEmptiesThePicture)
{
    TIconItem icon;
    GiveStoredPictures(icon);
    icon.SetBitmap(TBitmap{}, false);
    // No graphic means no stored bytes at all, not a compressed stream of length zero.
    EXPECT_TRUE(icon.StoredData(false).isEmpty());
}

TEST(IconPictures, StoredPicturesAreOneFastZlibStream)
{
    TIconItem icon;
    icon.SetIcon(TPngImage{Filled(16, kRed)}, true);
    const QByteArray stored = icon.StoredData(true);
    ASSERT_GE(stored.size(), 2);
    // In the zlib header 0x78 stands for deflate with a 32 KB window, and 0x01 holds the lowest
    // level mark plus check bits: 0x7801 is 30721, a multiple of 31 as the format demands.
    EXPECT_EQ(static_cast<unsigned char>(stored[0]), 0x78);
    EXPECT_EQ(static_cast<unsigned char>(stored[1]), 0x01) << "level 1";
}

TEST(IconBitmap, GivesBitmapsOfBmpAndPngFilesOnly)
{
    TIconItem icon;
    EXPECT_FALSE(icon.GetBitmap()) << "empty";

    // Qt can decode a JPEG, so it must be turned away by its kind and not by a failed decode.
    icon.SetStoredData(false, Deflated(Encoded(Filled(32, kRed, QImage::Format_RGB32), "JPEG")));
    EXPECT_FALSE(icon.GetBitmap()) << "JPEG";

    icon.SetStoredData(false, Deflated(Encoded(Filled(32, qRgba(255, 0, 0, 128)), "PNG")));
    const std::optional<TBitmap> fromPng = icon.GetBitmap();
    ASSERT_TRUE(fromPng);
    EXPECT_EQ(fromPng->Pixels.size(), QSize(32, 32));
    EXPECT_FALSE(fromPng->Pixels.hasAlphaChannel()) << "the bitmap ignores the PNG's alpha";

    icon.SetBitmap(TBitmap{Filled(32, kRed, QImage::Format_RGB32)}, false);
    const std::optional<TBitmap> fromBmp = icon.GetBitmap();
    ASSERT_TRUE(fromBmp);
    EXPECT_EQ(fromBmp->Pixels.pixel(5, 5), kRed);

    // GetBitmap answers damaged data with an empty result, where PictureFile and UpdateCRC raise.
    icon.SetStoredData(false, "not zlib");
    EXPECT_FALSE(icon.GetBitmap()) << "damaged";
}

TEST(IconPictures, DamagedStoredBytesFailTheChecksum)
{
    TIconItem icon;
    // The two header bytes are valid, so the failure comes from the data behind them: the low
    // three bits of the letter g announce a final block of the reserved type 3.
    icon.SetStoredData(true, "\x78\x01garbage");
    EXPECT_THROW(icon.UpdateCRC(), EZDecompressionError);
}

TEST(IconPictures, PictureThatInflatesBeyondAnyIconIsRefused)
{
    TIconItem icon;
    // Equal bytes compress to a tiny fraction of their 17 MiB, so the limit has to apply to the
    // inflated size; the stored size would look harmless.
    icon.SetStoredData(false, Deflated(QByteArray(17 * 1024 * 1024, 'B')));
    EXPECT_THROW(icon.PictureFile(false), EInvalidFileFormat);
    EXPECT_FALSE(icon.GetBitmap());
}

TEST(IconCopy, AssignToCopiesEverything)
{
    TIconItem source;
    source.Name = "n";
    source.CRC = 3;
    source.Hidden = true;
    GiveStoredPictures(source);
    TIconItems list;
    TIconItem* target = list.Add();
    target->SetStoredData(true, "old");
    // Works in place like the template list, so target stays usable, but here no field is held
    // back from the copy.
    list.SetItems(0, source);
    EXPECT_EQ(target->Name, "n");
    EXPECT_EQ(target->CRC, 3u);
    EXPECT_TRUE(target->Hidden);
    EXPECT_EQ(target->StoredData(true), "small-bytes");
    EXPECT_EQ(target->StoredData(false), "large-bytes");
}

TEST(IconDataProperty, IsTheSizeThenTheStoredBytes)
{
    TIconItem icon;
    GiveStoredPictures(icon);
    TMemoryStream stream;
    icon.WriteDataProperty(stream, true);
    icon.WriteDataProperty(stream, false);
    // The size takes 8 bytes, lowest byte first: 0x0b is 11, the length of "small-bytes".
    EXPECT_EQ(test::ToHex(test::StreamBytes(stream)).substr(0, 16), "0b00000000000000");

    stream.seek(0);
    TIconItem read;
    // Both pictures sit in one stream without a separator, so the first read must consume exactly
    // its 8 + 11 bytes for the second to start at its own size.
    read.ReadDataProperty(stream, true);
    read.ReadDataProperty(stream, false);
    EXPECT_EQ(read.StoredData(true), "small-bytes");
    EXPECT_EQ(read.StoredData(false), "large-bytes");
}

struct DataPropertyCase
{
    const char* name;
    std::string hex;
};

class DamagedDataProperty : public ::testing::TestWithParam<DataPropertyCase>
{};

TEST_P(DamagedDataProperty, RaisesAReadErrorAndKeepsThePicture)
{
    const test::Bytes bytes = test::FromHex(GetParam().hex);
    // The braces matter: with parentheses this line would declare a function taking a span named
    // bytes.
    TMemoryStream stream{std::span<const std::uint8_t>(bytes)};
    TIconItem icon;
    GiveStoredPictures(icon);
    EXPECT_THROW(icon.ReadDataProperty(stream, true), EReadError);
    EXPECT_EQ(icon.StoredData(true), "small-bytes");
}

// In turn: 2 bytes where the size needs 8, a size of -1, a size of 3 with 2 bytes following, and
// the largest positive 64-bit size with a single byte. The last must end in a read error too, so
// the claimed size cannot simply be allocated first.
INSTANTIATE_TEST_SUITE_P(Forms, DamagedDataProperty,
                         ::testing::Values(DataPropertyCase{"ShortSize", "0100"},
                                           DataPropertyCase{"Negative", "ffffffffffffffff"},
                                           DataPropertyCase{"ClaimsMore", "0300000000000000aabb"},
                                           DataPropertyCase{"ClaimsExabytes", "ffffffffffffff7f00"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(IconPublished, ChecksumHasNoDefaultAndNamesKeepTheirOrder)
{
    const auto properties = TIconItem::Properties();
    // The two pictures are not in this table; they travel through WriteDataProperty and
    // ReadDataProperty.
    ASSERT_EQ(properties.size(), 3u);
    EXPECT_EQ(properties[0].Name, QLatin1StringView("CRC"));
    EXPECT_FALSE(properties[0].HasDefault);
    EXPECT_EQ(properties[1].Name, QLatin1StringView("Hidden"));
    EXPECT_EQ(properties[2].Name, QLatin1StringView("Name"));
}

} // namespace
} // namespace sv
