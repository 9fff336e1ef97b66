#pragma once

#include "core/common/DateTimes.h"
#include "core/common/FileLocation.h"
#include "core/common/Keys.h"
#include "core/crypto/AesStreams.h"
#include "core/crypto/KeyDerivation.h"
#include "core/model/ModelTypes.h"

#include <QIODevice>
#include <QString>

#include <optional>

namespace sv {

class TInfo2Item;

enum TFileType { ftVLTD, ftVLT, ftVLTX, ftVLTE, ftUnknown };

// One database file before and while it is open: where it is, what kind of file it is, how it is
// protected and, after sign-in, its key. A plain value, copied by assignment.
struct TCurFile
{
    QString DisplayFileName;
    QString LocalFileName;
    QString RemoteFileName;
    TFileLocation Location = flLocal;
    bool IsReadOnly = false;
    TFileType FileType = ftUnknown;
    bool Offline = false;
    TKey256 Key;
    TAuthenticationType AuthType = atPasswordOnly;
    TEncryptionType EncType = etAES_ECB;
    TKDFType KDFType = kdfLMD;
    QString KDFSalt;
    qint32 KDFIterations = 4096;
    quint32 KDFMemoryCost = 65536;
    quint32 KDFTimeCost = 3;
    quint32 KDFParallelism = 4;
    QString KDFSecret;
    QString RpId;
    QString CredId;
    quint32 Transports = 0;
    QString Comments;
    QString Hint;
    QString SVServer;
    QString ServerUser;
    qint32 ServerPort = 0;
    TDateTime ServerTime = 0;
    qint32 Size = 0;
    QString FileStorageUUID;
    QString CurrentNodeFinger;
    QString CurrentItemFinger;

    // Reads the header of a file whose FileType is set; other types leave the record as it is.
    void GetInfoFromFile(const QString& fileName);
    // Reads the header from the start of a stream holding a database document or its first part.
    void GetInfoFromStream(QIODevice& stream);
    TKey256 KeyFromPassword(QStringView password, const std::optional<TKey256>& externalKey) const;

    TKDFParameters KDFParameters() const;

    // The documents of a container's document entries, on LocalFileName with Key and EncType.
    bool IsDocumentInDB(const TInfo2Item& item) const;
    void LoadDocumentFromDB(const TInfo2Item& item, QIODevice& stream) const;
    void SaveDocumentToDB(const TInfo2Item& item, QIODevice& stream) const;
    void DeleteDocumentFromDB(const TInfo2Item& item) const;
    // DeleteDocumentFromDB for the routines that free items with their documents; it refers to this record.
    TDocumentRemover DocumentRemover() const;
};

// 32 zero bytes: the key of documents written for the server without encipherment.
const TKey256& EmptyKey();

// For kdfArgon2id always time cost 3, 65536 KiB and parallelism 4.
TKey256 DeriveDatabaseKey(QStringView password, const std::optional<TKey256>& externalKey, TKDFType kdfType,
                          QStringView salt, qint32 iterations);

bool SameKey(const TKey256& a, const TKey256& b);

// A database of the team server, which checks every change before it is made here.
inline bool IsServerDatabase(const TCurFile& file)
{
    return file.Location == flDIZServer;
}

} // namespace sv
