/*
 * Loads and saves a password database through a stream, a byte buffer or a file name. The password
 * and file-name loads both end in LoadPassFileFromStream with its default inflation limit, while
 * the byte load hands its buffer straight to TPassFile. Loaded runs only after the read has
 * returned, so an exception from the read skips it.
 */
#include "core/files/PassFileIO.h"

#include "core/common/Exceptions.h"
#include "core/crypto/Wipe.h"
#include "core/document/BuiltDocument.h"
#include "core/files/CurFile.h"
#include "core/files/FileLock.h"

#include <QScopeGuard>

namespace sv {

std::unique_ptr<TPassFile> LoadPassFileFromStream(QIODevice& stream, const TKey256& key, qint64 maxInflated)
{
    auto database = std::make_unique<TPassFile>();
    stream.seek(0);
    database->LoadFromStream(stream, key, maxInflated);
    database->Loaded();
    return database;
}

std::unique_ptr<TPassFile> LoadPassFileFromBytes(SecureBytes bytes, const TKey256& key, qint64 maxInflated)
{
    auto database = std::make_unique<TPassFile>();
    database->LoadFromBytes(std::move(bytes), key, maxInflated);
    database->Loaded();
    return database;
}

std::unique_ptr<TPassFile> LoadPassFileWithPassword(QIODevice& stream, QStringView password,
                                                    const std::optional<TKey256>& externalKey)
{
    TKey256 key = DeriveDatabaseKey(password, externalKey, kdfLMD, {}, 4096);
    // Wipes the derived key on return and on a throw alike, after the load has finished using it.
    const auto wipe = qScopeGuard([&key] { WipeKey(key); });
    return LoadPassFileFromStream(stream, key);
}

std::unique_ptr<TPassFile> LoadPassFileFromFile(const QString& fileName, const TKey256& key)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(fileName, file.errorString());
    // Declared after file and so destroyed before it: the lock is let go while the file is still
    // open.
    const TFileLock lock(file, TFileLock::Shared);
    return LoadPassFileFromStream(file, key);
}

void SavePassFileToStream(QIODevice& stream, TPassFile& database, const TKey256& key)
{
    database.SaveToStream(stream, true, key);
}

void SavePassFileToFile(const QString& fileName, const TKey256& key, TPassFile& database)
{
    const TTargetLock lock(fileName);
    database.SaveToFile(fileName, true, key);
}

} // namespace sv
