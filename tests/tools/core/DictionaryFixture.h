#pragma once

#include "tools/core/Dictionary.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <set>
#include <stdexcept>
#include <vector>

namespace sv::test {

// The records of a dictionary file: the SHA-1 of each word's UTF-8 bytes, sorted.
QByteArray DictionaryRecords(const QStringList& words);

// A dictionary that knows its words as written, counts every lookup and can be made to fail.
class RecordingDictionary : public IWordDictionary
{
public:
    std::set<QString> Words;
    std::vector<QString> Asked;
    bool IsAvailable = true;
    bool Fails = false;

    bool Available() const override { return IsAvailable; }
    bool IsWord(const QString& word) override;
};

} // namespace sv::test
