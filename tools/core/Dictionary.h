#pragma once

#include <QString>

#include <array>
#include <memory>

namespace sv {

// A set of words that can only be asked whether it holds one.
class IWordDictionary
{
public:
    virtual ~IWordDictionary() = default;
    virtual bool Available() const = 0;
    // Raises EReadError when the words cannot be read.
    virtual bool IsWord(const QString& word) = 0;
    // Lookups between these two, which nest, may share what the dictionary has read; see TLookupBatch.
    virtual void BeginLookups() {}
    virtual void EndLookups() noexcept {}
};

// Holds a batch of lookups open on a dictionary for as long as it lives: one estimate, one search for a
// covering word, one generation run.
class TLookupBatch
{
public:
    explicit TLookupBatch(IWordDictionary& dictionary) : m_dictionary(dictionary) { m_dictionary.BeginLookups(); }
    ~TLookupBatch() { m_dictionary.EndLookups(); }
    TLookupBatch(const TLookupBatch&) = delete;
    TLookupBatch& operator=(const TLookupBatch&) = delete;

private:
    IWordDictionary& m_dictionary;
};

// The password dictionary file: sorted 20-byte SHA-1 digests of the UTF-8 words, searched in place.
// Nothing of it is loaded. A lookup on its own opens and closes the file; the lookups of one batch share
// one open file and the records already read, since every binary search starts with the same probes:
// with system calls of a few microseconds each, that is what keeps an estimate of a long password quick.
// Nothing stays open once the batch ends.
class TPasswordDictionary : public IWordDictionary
{
public:
    TPasswordDictionary();
    ~TPasswordDictionary() override;
    TPasswordDictionary(TPasswordDictionary&&) noexcept;
    TPasswordDictionary& operator=(TPasswordDictionary&&) noexcept;

    // Available from now on when a file at the path can be opened for reading; nothing is reported.
    bool Open(const QString& path);
    // Unavailable again, as before any Open.
    void Close();
    bool Available() const override { return m_available; }
    const QString& Path() const noexcept { return m_path; }
    // False without touching the file when unavailable; raises EReadError when it cannot be read.
    bool IsWord(const QString& word) override;
    void BeginLookups() override;
    void EndLookups() noexcept override;

private:
    struct TBatch;
    QString m_path;
    bool m_available = false;
    int m_batchDepth = 0;
    std::unique_ptr<TBatch> m_batch;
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
