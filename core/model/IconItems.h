#pragma once

#include "core/common/OwnedList.h"
#include "core/common/Published.h"
#include "core/images/GraphicToPng.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>

#include <optional>
#include <span>

namespace sv {

class TIconItems;
class TXmlNode;

// The checksum by which entries refer to a custom icon: the complement of the usual CRC-32 of the
// picture file, masked with 0x80FFFFFF. Stored entries hold these values, so the form is fixed.
quint32 IconChecksum(QByteArrayView pictureFile);

// The image file inside a stored (compressed) picture. Raises EZDecompressionError for damaged bytes
// and EInvalidFileFormat for a picture beyond any icon's size.
QByteArray InflateIconPicture(const QByteArray& stored);

// One custom icon of a database: a name, a small (16 x 16) and a large picture, each kept as its
// image file compressed into one zlib stream, and the checksum of the small picture.
class TIconItem
{
public:
    explicit TIconItem(TIconItems* collection = nullptr) : m_collection(collection) {}
    TIconItem(const TIconItem&) = delete;
    TIconItem& operator=(const TIconItem&) = delete;

    // Published, in declaration order.
    quint32 CRC = 0;
    // A hidden icon keeps its name and checksum; its pictures are neither written nor read.
    bool Hidden = false;
    QString Name;

    // The stored (compressed) bytes of a picture.
    const QByteArray& StoredData(bool small) const noexcept { return small ? m_smallData : m_largeData; }
    void SetStoredData(bool small, QByteArray stored) { (small ? m_smallData : m_largeData) = std::move(stored); }
    // The image file of a picture. Raises EZDecompressionError for damaged stored bytes and
    // EInvalidFileFormat for a picture beyond any icon's size.
    QByteArray PictureFile(bool small) const;

    // Stores the graphic in its own file format (PNG, BMP, icon file; any other picture as PNG);
    // storing the small picture refreshes CRC. Errors are swallowed, possibly after a partial update.
    void SetIcon(const TGraphic& graphic, bool small) noexcept;
    void SetBitmap(const TBitmap& bitmap, bool small) noexcept;
    void UpdateCRC();
    // Takes a PNG file from the stream's start as the large picture and its 16 x 16 form as the
    // small one. Raises EInvalidFileFormat, changing nothing, when the stream holds no PNG image.
    void UpdateIcons(QIODevice& stream);
    // The large picture as a bitmap: BMP and PNG files only; nothing for any other file or error.
    std::optional<TBitmap> GetBitmap() const noexcept;
    // The stored bytes of the picture as Base64 text; nothing for an empty picture.
    void EncodeToStream(QIODevice& stream, bool small) const noexcept;

    // The single-icon document.
    void SaveToStream(QIODevice& stream) const;
    // Without a root element nothing changes. Raises EInvalidFileFormat, changing nothing, for
    // pictures that are not Base64 text.
    void LoadFromStream(QIODevice& stream);

    // Copies CRC, Hidden, both pictures and Name.
    void AssignTo(TIconItem& destination) const;

    // The binary properties "SmallData" and "LargeData" of the component streaming form.
    void WriteDataProperty(QIODevice& stream, bool small) const;
    void ReadDataProperty(QIODevice& stream, bool small);

    TIconItems* Collection() const noexcept { return m_collection; }

    static std::span<const TPublishedProperty<TIconItem>> Properties();

private:
    friend class TIconItems;
    void StorePicture(bool small, QByteArrayView pictureFile);
    QByteArray Base64(bool small) const { return StoredData(small).toBase64(); }
    // Both picture elements of the stored forms.
    QString PicturesXml() const;

    QByteArray m_smallData;
    QByteArray m_largeData;
    TIconItems* m_collection;
};

class TIconItems : public TOwnedList<TIconItem>
{
public:
    TIconItem* Add();
    TIconItem* GetItems(qsizetype index) const { return (*this)[index]; }
    void SetItems(qsizetype index, const TIconItem& item) { item.AssignTo(*GetItems(index)); }

    // Names compare without regard to ASCII letter case.
    TIconItem* FindByName(const QString& name) const;
    // The position of the first icon with that checksum, or -1.
    qsizetype FindIcon(quint32 crc) const;
    // baseName, or the first of "baseName (2)", "baseName (3)", ... that no icon has.
    QString GetUniqueName(const QString& baseName) const;

    // Every child element of node becomes an icon, whatever its name; names are then made unique.
    // Without a node the list is left empty. Raises EInvalidFileFormat, changing nothing, for
    // pictures that are not Base64 text.
    void LoadFromXml(const TXmlNode* node);
    // Nothing at all for an empty list.
    void SaveToXml(QIODevice& stream) const;
    QString ToXml() const;

private:
    using TOwnedList<TIconItem>::Append;
    void MakeNamesUnique();
};

} // namespace sv
