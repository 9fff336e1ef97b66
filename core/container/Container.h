#pragma once

#include "core/files/CurFile.h"
#include "core/model/PassFile.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <functional>
#include <memory>

namespace sv {

// A container file holds the database member, one enciphered member per document entry and, for
// a server database's local copy, the offline journal.

std::unique_ptr<TPassFile> LoadPassFileFromContainer(const QString& fileName, const TKey256& key);
std::unique_ptr<TPassFile> LoadPassFileFromContainerStream(QIODevice& stream, const TKey256& key);
// Replaces the database member; every other member stays. A plain database file of that name
// becomes a new archive that holds only the database.
void SavePassFileToContainer(const QString& fileName, const TKey256& key, TPassFile& database);
// The same with the database member's bytes written by writeDocument, which needs no database
// (a sealed TBuiltDocument), so that it can run on a worker. The member is never whole in memory; what
// writeDocument raised is raised here.
void SaveDocumentToContainer(const QString& fileName, const std::function<void(QIODevice&)>& writeDocument);

// Writes every document of the old record's container, deciphered with its key and cipher and
// enciphered with the new record's, into a new archive at the new record's file. Neither the
// database member nor the offline journal is copied. False with the error's text on failure.
bool ReencryptContainerDocuments(const TCurFile& oldFile, const TCurFile& newFile, QString& errorText);
// The same, calling step before each document it copies (its index among the documents, their count and
// its member name); a step that returns false stops the copy, which then returns false with an empty text.
// With writeDatabase, the new archive also gets the database member it writes, so that the archive is
// written once.
using TReencryptStep = std::function<bool(qsizetype index, qsizetype count, const QString& member)>;
bool ReencryptContainerDocuments(const TCurFile& oldFile, const TCurFile& newFile, QString& errorText,
                                 const TReencryptStep& step, const std::function<void(QIODevice&)>& writeDatabase = {});

// The offline journal as its owner stores it in a container: deflated, replacing an older one.
void SaveOfflineJournalToContainer(const QString& fileName, const QByteArray& journal);
// False when the container has no journal.
bool LoadOfflineJournalFromContainer(const QString& fileName, QByteArray& journal);

} // namespace sv
