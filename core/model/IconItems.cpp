/*
 * Keeps custom icons as compressed image files and carries them between graphics, XML and
 * published properties. A graphic is first encoded as a BMP, ICO or PNG file, then compressed into
 * the item's small or large byte array; reading a picture inflates it again. The XML forms carry
 * the compressed bytes as Base64 without inflating them, so damage inside a picture shows up when
 * it is drawn, not when it is loaded. CRC belongs to the uncompressed small picture: the setters
 * compute it, while the loaders take it from the document as it stands. The list reads a whole
 * node before it replaces its icons and then makes their names unique.
 */
#include "core/model/IconItems.h"

#include "core/common/BinaryProperty.h"
#include "core/common/Escaping.h"
#include "core/common/Exceptions.h"
#include "core/common/Integers.h"
#include "core/common/MemoryStream.h"
#include "core/common/StreamIO.h"
#include "core/common/Text.h"
#include "core/crypto/Compression.h"
#include "core/model/ModelTypes.h"
#include "core/xml/XmlParser.h"

#include <QBuffer>
#include <QPainter>

#include <zlib.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace sv {
namespace {

// Keeps the top bit and the low 24 bits, and clears bits 24 to 30. With the top bit set the
// checksum is negative as a signed number, which is how the XML writes it.
constexpr quint32 kChecksumMask = 0x80FFFFFF;
constexpr int kSmallSize = 16;
// Far beyond any icon's picture file: a stored picture that inflates past this is refused
// rather than held in memory.
constexpr qint64 kMaxPictureFile = 16 * 1024 * 1024;

// An empty file stays empty instead of becoming a compressed stream of nothing, so a missing
// picture is held as no bytes at all.
QByteArray Compress(QByteArrayView pictureFile)
{
    if (pictureFile.isEmpty())
        return {};
    QBuffer source;
    source.setData(pictureFile.toByteArray());
    source.open(QIODevice::ReadOnly);
    TMemoryStream target;
    CompressStream(source, target, {}, TCompressionLevel::zcFastest);
    const SecureBytes& bytes = target.Bytes();
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// A null image, or one the writer refuses, gives an empty array; bytes written before a failure
// are dropped with the local buffer.
QByteArray ImageFile(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, format))
        return {};
    return bytes;
}

// A graphic in the file format it came as; pictures of unknown origin become PNG files.
QByteArray GraphicFile(const TGraphic& graphic)
{
    if (const auto* bitmap = std::get_if<TBitmap>(&graphic))
        return ImageFile(bitmap->Pixels, "BMP");
    if (const auto* icon = std::get_if<TIcon>(&graphic))
        return ImageFile(GraphicToPng(*icon).Image, "ICO");
    if (const auto* png = std::get_if<TPngImage>(&graphic))
        return ImageFile(png->Image, "PNG");
    return ImageFile(std::get<QImage>(graphic), "PNG");
}

// The decoder aborts at the first character outside the Base64 alphabet, so blanks and line breaks
// from wrapped or indented XML have to go first. Empty text is valid and decodes to no bytes.
QByteArray DecodeBase64(const QString& text)
{
    QByteArray ascii = text.toLatin1();
    ascii.removeIf([](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
    auto decoded = QByteArray::fromBase64Encoding(ascii, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw EInvalidFileFormat();
    return std::move(decoded.decoded);
}

// The stored bytes of a picture element, or nothing when the icon is hidden or has no such element.
QByteArray StoredPicture(const TXmlNode& node, QStringView name, bool hidden)
{
    // Tested before the element is looked up, so unreadable Base64 inside a hidden icon raises
    // nothing.
    if (hidden)
        return {};
    const TXmlNode* element = node.GetChildNode(name);
    return element ? DecodeBase64(element->Value) : QByteArray();
}

// Writes the 32 bits as a signed number: 0x80FFFFFF becomes -2130706433.
QString SignedDecimal(quint32 value)
{
    return QString::number(static_cast<qint32>(value));
}

} // namespace

// An empty file has the CRC-32 value 0; its complement 0xFFFFFFFF, masked, gives 0x80FFFFFF. An
// empty picture therefore does not get the checksum 0 that a new item starts with.
quint32 IconChecksum(QByteArrayView pictureFile)
{
    uLong crc = crc32(0L, nullptr, 0);
    crc = crc32_z(crc, reinterpret_cast<const Bytef*>(pictureFile.data()), static_cast<z_size_t>(pictureFile.size()));
    return ~static_cast<quint32>(crc) & kChecksumMask;
}

QByteArray InflateIconPicture(const QByteArray& stored)
{
    QBuffer source;
    source.setData(stored);
    source.open(QIODevice::ReadOnly);
    QByteArray pictureFile;
    QBuffer target(&pictureFile);
    target.open(QIODevice::WriteOnly);
    // The smaller of two limits applies: the fixed 16 MiB and the one worked out from the
    // compressed size.
    DecompressStream(source, target, std::min(kMaxPictureFile, InflateLimit(stored.size())));
    return pictureFile;
}

QByteArray TIconItem::PictureFile(bool small) const
{
    return InflateIconPicture(StoredData(small));
}

// Leaves CRC alone; a caller that stores the small picture has to bring it up to date itself.
void TIconItem::StorePicture(bool small, QByteArrayView pictureFile)
{
    SetStoredData(small, Compress(pictureFile));
}

void TIconItem::SetIcon(const TGraphic& graphic, bool small) noexcept
{
    try {
        // The picture goes in before UpdateCRC, which reads it back from the stored bytes. If
        // encoding or compressing throws, the earlier picture is still in place.
        StorePicture(small, GraphicFile(graphic));
        if (small)
            UpdateCRC();
    } catch (...) {
        // A graphic that cannot be stored leaves the icon as far as it got; no icon is worth an error.
    }
}

void TIconItem::SetBitmap(const TBitmap& bitmap, bool small) noexcept
{
    SetIcon(bitmap, small);
}

// Hashes the inflated file, so the value does not depend on how the picture was compressed.
void TIconItem::UpdateCRC()
{
    CRC = IconChecksum(PictureFile(true));
}

void TIconItem::UpdateIcons(QIODevice& stream)
{
    stream.seek(0);
    const QByteArray large = stream.readAll();
    QImage image;
    if (!image.loadFromData(large, "PNG"))
        throw EInvalidFileFormat();

    // A picture that is already 16 x 16 is used byte for byte for both sizes; its checksum is then
    // that of the very file passed in.
    QByteArray small = large;
    if (image.width() != kSmallSize || image.height() != kSmallSize) {
        // The canvas of a new bitmap is white, so transparent parts of a larger picture end up white.
        QImage canvas(kSmallSize, kSmallSize, QImage::Format_RGB32);
        canvas.fill(Qt::white);
        {
            // The inner block ends the painter before the canvas is handed on.
            QPainter painter(&canvas);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            // Stretches the whole picture onto the square without keeping its proportions: a 64 x
            // 32 image is squeezed to 16 x 16.
            painter.drawImage(QRect(0, 0, kSmallSize, kSmallSize), image);
        }
        small = ImageFile(GraphicToPng(TBitmap{canvas}).Image, "PNG");
    }
    // Nothing is stored until decoding and scaling are done, so a stream refused above leaves the
    // icon as it was.
    StorePicture(false, large);
    StorePicture(true, small);
    // The uncompressed file is still at hand here, which spares the inflating that UpdateCRC would
    // do.
    CRC = IconChecksum(small);
}

// The format is told from the leading bytes, since no type is stored with the picture. A picture
// stored from a TIcon is an ICO file, matches neither signature and gives nothing.
std::optional<TBitmap> TIconItem::GetBitmap() const noexcept
{
    try {
        const QByteArray file = PictureFile(false);
        QImage image;
        if (file.startsWith("BM")) {
            if (image.loadFromData(file, "BMP"))
                return TBitmap{image};
        } else if (file.startsWith("\x89PNG\r\n\x1a\n")) {
            // The bitmap takes the colours only; the PNG's alpha is not used for drawing.
            if (image.loadFromData(file, "PNG"))
                return TBitmap{image.convertToFormat(QImage::Format_RGB32)};
        }
    } catch (...) {
        // A damaged picture is drawn as none.
    }
    return std::nullopt;
}

void TIconItem::EncodeToStream(QIODevice& stream, bool small) const noexcept
{
    try {
        const QByteArray text = Base64(small);
        WriteBuffer(stream, text.constData(), text.size());
    } catch (...) {
        // A damaged picture is written as none rather than stop the document it belongs to.
    }
}

// Base64 text needs no XML escaping. The views point into temporaries that live until the return
// statement ends, so the expression must not be split into stored views.
QString TIconItem::PicturesXml() const
{
    return QLatin1StringView("<small>") + QLatin1StringView(Base64(true)) + QLatin1StringView("</small><large>") +
           QLatin1StringView(Base64(false)) + QLatin1StringView("</large>");
}

// Writes name, crc and hidden whatever their values, unlike the list's ToXml, which leaves out
// defaults.
void TIconItem::SaveToStream(QIODevice& stream) const
{
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><icon name=\"") + EscapeXmlText(Name) +
                  QLatin1StringView("\" crc=\"") + SignedDecimal(CRC) + QLatin1StringView("\" hidden=\"") +
                  QLatin1StringView(Hidden ? "1" : "0") + QLatin1StringView("\">");
    if (!Hidden)
        xml += PicturesXml();
    WriteUtf8Text(stream, xml + QLatin1StringView("</icon>"));
}

void TIconItem::LoadFromStream(QIODevice& stream)
{
    TXmlParser document;
    document.LoadFromStream(stream);
    const TXmlNode& root = *document.Root();
    if (root.Name.isEmpty())
        return;
    // Parsed as 64 bits and then cut to 32, so that the signed and unsigned spellings agree:
    // -2130706433 and 2164260863 both give 0x80FFFFFF.
    std::int64_t crc = 0;
    if (!TryStrToInt64(root.GetAttribute(u"crc"), crc))
        crc = 0;
    const bool hidden = StrToBoolDef(root.GetAttribute(u"hidden"), false);
    QByteArray small = StoredPicture(root, u"small", hidden);
    QByteArray large = StoredPicture(root, u"large", hidden);

    // Assignment starts after both pictures have been decoded, the step that can raise for bad
    // Base64.
    Name = root.GetAttribute(u"name");
    CRC = static_cast<quint32>(crc);
    Hidden = hidden;
    m_smallData = std::move(small);
    m_largeData = std::move(large);
}

// The destination stays in its own collection, and the copied name is not compared with the other
// names there.
void TIconItem::AssignTo(TIconItem& destination) const
{
    if (&destination == this)
        return;
    destination.CRC = CRC;
    destination.Hidden = Hidden;
    destination.m_smallData = m_smallData;
    destination.m_largeData = m_largeData;
    destination.Name = Name;
}

void TIconItem::WriteDataProperty(QIODevice& stream, bool small) const
{
    WriteBinaryProperty(stream, StoredData(small));
}

// Takes the compressed bytes as they come, without inflating them or recomputing CRC.
void TIconItem::ReadDataProperty(QIODevice& stream, bool small)
{
    SetStoredData(small, ReadBinaryProperty(stream));
}

// The pictures are not in this table; they travel through WriteDataProperty and ReadDataProperty.
// The table is static, so the returned span stays valid.
std::span<const TPublishedProperty<TIconItem>> TIconItem::Properties()
{
    using namespace published;
    using T = TIconItem;
    static const TPublishedProperty<T> properties[] = {
        NoDefault(Field<&T::CRC>(QLatin1StringView("CRC"), 0)),
        Field<&T::Hidden>(QLatin1StringView("Hidden"), false, kBooleanNames),
        Field<&T::Name>(QLatin1StringView("Name"), {}),
    };
    return properties;
}

// The list owns the new icon, and the pointer returned is borrowed. The icon starts without a
// name, and uniqueness is not checked here.
TIconItem* TIconItems::Add()
{
    return Append(std::make_unique<TIconItem>(this));
}

TIconItem* TIconItems::FindByName(const QString& name) const
{
    for (TIconItem& item : *this)
        if (SameText(item.Name, name))
            return &item;
    return nullptr;
}

qsizetype TIconItems::FindIcon(quint32 crc) const
{
    for (qsizetype i = 0; i < Count(); ++i)
        if ((*this)[i]->CRC == crc)
            return i;
    return -1;
}

// With "Key" and "Key (2)" in the list, "Key" gives "Key (3)". The name is not reserved: a second
// call before it is assigned returns the same one.
QString TIconItems::GetUniqueName(const QString& baseName) const
{
    if (!FindByName(baseName))
        return baseName;
    for (int number = 2;; ++number) {
        const QString name = QStringLiteral("%1 (%2)").arg(baseName).arg(number);
        if (!FindByName(name))
            return name;
    }
}

void TIconItems::LoadFromXml(const TXmlNode* node)
{
    // Read whole before the list changes, so a damaged picture loses none of the icons held.
    std::vector<std::unique_ptr<TIconItem>> read;
    if (node)
        for (const auto& element : node->ChildNodes()) {
            auto icon = std::make_unique<TIconItem>(this);
            icon->Name = element->GetAttribute(u"name");
            icon->CRC = static_cast<quint32>(StrToIntDef(element->GetAttribute(u"crc"), 0));
            icon->Hidden = StrToBoolDef(element->GetAttribute(u"hidden"), false);
            icon->m_smallData = StoredPicture(*element, u"small", icon->Hidden);
            icon->m_largeData = StoredPicture(*element, u"large", icon->Hidden);
            read.push_back(std::move(icon));
        }
    // Destroys the icons held so far, so pointers to them end here.
    Clear();
    for (auto& icon : read)
        Append(std::move(icon));
    MakeNamesUnique();
}

// Earlier icons keep their names and later duplicates are numbered. The names "A", "a", "A (2)"
// become "A", "a (3)", "A (2)", because GetUniqueName also looks at icons further down the list.
void TIconItems::MakeNamesUnique()
{
    for (qsizetype i = 0; i < Count(); ++i) {
        TIconItem& icon = *(*this)[i];
        bool taken = false;
        if (Trim(icon.Name).isEmpty()) {
            icon.Name = QStringLiteral("ico_%1").arg(i + 1);
            // A stored name may already be "ico_<n>"; the fallback must not repeat it.
            for (const TIconItem& other : *this)
                taken = taken || (&other != &icon && SameText(other.Name, icon.Name));
        } else {
            // Comparing with earlier icons is enough here: a later icon of the same name is
            // renamed when its own turn comes.
            for (qsizetype j = 0; j < i && !taken; ++j)
                taken = SameText((*this)[j]->Name, icon.Name);
        }
        if (taken)
            icon.Name = GetUniqueName(icon.Name);
    }
}

// Default values are left out, and LoadFromXml falls back to the same ones: checksum 0 and not
// hidden.
QString TIconItems::ToXml() const
{
    if (IsEmpty())
        return {};
    QString xml = QStringLiteral("<iconitems>");
    for (const TIconItem& icon : *this) {
        xml += QLatin1StringView("<icon");
        if (!icon.Name.isEmpty())
            xml += QLatin1StringView(" name=\"") + EscapeXmlText(icon.Name) + u'"';
        if (icon.CRC != 0)
            xml += QLatin1StringView(" crc=\"") + SignedDecimal(icon.CRC) + u'"';
        if (icon.Hidden)
            xml += QLatin1StringView(" hidden=\"1\"");
        xml += u'>';
        if (!icon.Hidden)
            xml += icon.PicturesXml();
        xml += QLatin1StringView("</icon>");
    }
    return xml + QLatin1StringView("</iconitems>");
}

void TIconItems::SaveToXml(QIODevice& stream) const
{
    WriteUtf8Text(stream, ToXml());
}

} // namespace sv
