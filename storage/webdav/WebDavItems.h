#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <vector>

namespace sv {

// One entry of a folder listing.
class TWebDavItem
{
public:
    TWebDavItem(QString fileName, bool isFolder, QDateTime modified, QString tag, qint64 size)
        : FFileName(std::move(fileName)), FIsFolder(isFolder), FModified(std::move(modified)), FSize(size),
          FTag(std::move(tag))
    {
    }
    const QString& FileName() const { return FFileName; }
    bool IsFolder() const { return FIsFolder; }
    // Local time; invalid when the server sent none.
    const QDateTime& Modified() const { return FModified; }
    qint64 Size() const { return FSize; }
    const QString& Tag() const { return FTag; }

private:
    QString FFileName;
    bool FIsFolder = false;
    QDateTime FModified;
    qint64 FSize = 0;
    QString FTag;
};

// Replies larger than this or nested deeper fail the listing.
inline constexpr qint64 kPropfindReplyLimit = 16 * 1024 * 1024;
inline constexpr int kPropfindDepthLimit = 64;

// The entries of a PROPFIND multistatus reply, without the response that describes the requested folder
// (whose decoded path is folderPath) and without the temporary names of unfinished uploads. A reply that
// holds no multistatus is an empty folder; malformed XML, a document type declaration, or a reply over the
// limits raise Exception. charset is the one the reply's Content-Type declared, used when the XML itself
// declares none.
std::vector<TWebDavItem> ParsePropfindReply(const QByteArray& reply, const QString& folderPath,
                                            const QByteArray& charset = {});

// The end of the temporary name an upload goes to before it replaces its target.
inline constexpr char kUploadTempSuffix[] = ".svtmp";

} // namespace sv
