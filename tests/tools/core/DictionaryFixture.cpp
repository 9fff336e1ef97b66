/*
 * Builds sorted dictionary records for test files and answers lookups from a set in memory, so
 * that tests can inspect both the file search and the order of questions.
 */
#include "tests/tools/core/DictionaryFixture.h"

#include "core/common/Exceptions.h"

#include <QCryptographicHash>

#include <algorithm>

namespace sv::test {

QByteArray DictionaryRecords(const QStringList& words)
{
    std::vector<QByteArray> digests;
    for (const QString& word : words)
        digests.push_back(QCryptographicHash::hash(word.toUtf8(), QCryptographicHash::Sha1));
    std::sort(digests.begin(), digests.end());
    QByteArray records;
    for (const QByteArray& digest : digests)
        records += digest;
    return records;
}

bool RecordingDictionary::IsWord(const QString& word)
{
    // Noted before the failure is raised, so a lookup that throws is counted too.
    Asked.push_back(word);
    if (Fails)
        throw EReadError();
    return Words.count(word) > 0;
}

} // namespace sv::test
