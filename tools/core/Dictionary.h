#pragma once

#include <QString>

namespace sv {

// A set of words that can only be asked whether it holds one.
class IWordDictionary
{
public:
    virtual ~IWordDictionary() = default;
    virtual bool Available() const = 0;
    // Raises EReadError when the words cannot be read.
    virtual bool IsWord(const QString& word) = 0;
};

// The password dictionary file: sorted 20-byte SHA-1 digests of the UTF-8 words, searched in place.
// Nothing of it is kept in memory, and no handle stays open between lookups.
class TPasswordDictionary : public IWordDictionary
{
public:
    // Available from now on when a file at the path can be opened for reading; nothing is reported.
    bool Open(const QString& path);
    // Unavailable again, as before any Open.
    void Close();
    bool Available() const override { return m_available; }
    const QString& Path() const noexcept { return m_path; }
    // False without touching the file when unavailable; raises EReadError when it cannot be read.
    bool IsWord(const QString& word) override;

private:
    QString m_path;
    bool m_available = false;
};

inline constexpr int kDictionaryRecordSize = 20;

// The program's dictionary, "passwords.dic" beside the executable.
TPasswordDictionary& ProgramDictionary();
QString DictionaryFilePath();
// Decides once at start whether the program's dictionary is available.
void OpenDictionary();
bool IsDictionaryWord(const QString& word);

// The longest dictionary word that covers all but at most three characters of the password, trying the
// whole password first, then shorter ones, right-most first. False with an empty word on no hit and on
// every error.
bool FindDictionaryWord(const QString& password, QString& word, IWordDictionary& dictionary);
bool FindDictionaryWord(const QString& password, QString& word);

} // namespace sv
