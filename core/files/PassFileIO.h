#pragma once

#include "core/common/Keys.h"
#include "core/model/PassFile.h"

#include <QIODevice>
#include <QString>

#include <memory>
#include <optional>

namespace sv {

// Each load rewinds, reads the whole document with the key and runs Loaded; a failure frees the
// partly loaded database and lets the error through.
std::unique_ptr<TPassFile> LoadPassFileFromStream(QIODevice& stream, const TKey256& key,
                                                  qint64 maxInflated = kMaxInflatedSize);
// The same from a document's bytes, taken over rather than copied.
std::unique_ptr<TPassFile> LoadPassFileFromBytes(SecureBytes bytes, const TKey256& key,
                                                 qint64 maxInflated = kMaxInflatedSize);
// With the legacy derivation, no salt and 4096 iterations; an empty password is the built-in key.
std::unique_ptr<TPassFile> LoadPassFileWithPassword(QIODevice& stream, QStringView password,
                                                    const std::optional<TKey256>& externalKey);
// Holds a shared lock on the file while reading, so no cooperating writer replaces it meanwhile.
std::unique_ptr<TPassFile> LoadPassFileFromFile(const QString& fileName, const TKey256& key);

void SavePassFileToStream(QIODevice& stream, TPassFile& database, const TKey256& key);
// Replaces the file atomically; a failed save leaves the old one as it was.
void SavePassFileToFile(const QString& fileName, const TKey256& key, TPassFile& database);

} // namespace sv
