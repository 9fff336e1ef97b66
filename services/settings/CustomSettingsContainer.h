#pragma once

#include "core/common/Keys.h"
#include "core/common/Published.h"

#include <QIODevice>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>

namespace sv {

inline constexpr std::uint32_t kSettingsSignature = 0xB7D22019;
inline constexpr qint64 kEncryptHeaderSize = 48;
// Every writer puts 4096; a header asking for more than this is damage, not a setting.
inline constexpr std::uint32_t kMaxSettingsIterations = 100000;

// The 48 bytes in front of a container's ciphertext, little-endian on disk.
struct TEncryptHeader
{
    std::uint32_t Signature = 0;
    std::uint16_t EncType = 0; // 0 ECB, 1 CBC, 2 GCM
    std::uint16_t KDFType = 0; // 1: PBKDF2 from the built-in key; otherwise the built-in key itself
    std::array<std::uint8_t, 32> KDFSalt{};
    std::uint16_t Compression = 0; // reserved, kept as found
    std::uint16_t DataFormat = 0;
    std::uint32_t Iterations = 0;

    bool operator==(const TEncryptHeader&) const = default;
};

// An object whose published properties live in an enciphered file: published-property XML under
// a key made from the built-in key, behind a header that says how. Subclasses declare the
// properties; a file read with a header is written back with the same header and key.
class TCustomSettingsContainer
{
public:
    TCustomSettingsContainer();
    TCustomSettingsContainer(const TCustomSettingsContainer&) = delete;
    TCustomSettingsContainer& operator=(const TCustomSettingsContainer&) = delete;
    virtual ~TCustomSettingsContainer();

    qint32 Version = 0;
    bool Modified = false;

    // The root element's name.
    virtual QString ClassName() const = 0;
    virtual TObjectRef PublishedRef() = 0;

    // Deciphers from the stream's position and reads the document into the object; raises on failure,
    // and then forgets the header read, so that the next save makes a new one.
    virtual void LoadFromStream(QIODevice& stream);
    // Header and ciphertext at the stream's position.
    virtual void SaveToStream(QIODevice& stream);
    // False, never raising, when the file is missing or cannot be read; properties read before a
    // failure keep their new values, and LoadError() says why.
    virtual bool LoadFromFile(const QString& fileName);
    // Replaces the file atomically, owner-only, through the name with the extension ".~temp".
    virtual void SaveToFile(const QString& fileName);

    const QString& FileName() const noexcept { return FFileName; }
    const TEncryptHeader& Header() const noexcept { return FHeader; }
    const QString& LoadError() const noexcept { return FLoadError; }

    // For callers that share the container between threads; no operation here takes it.
    void Lock() { FLockObject.lock(); }
    void Unlock() { FLockObject.unlock(); }

    // The published table entry of Version, first in every subclass's table.
    template <class T>
    static TPublishedProperty<T> VersionProperty()
    {
        return published::NoDefault(
            published::Field<&TCustomSettingsContainer::Version, T>(QLatin1StringView("Version"), 0));
    }

protected:
    void DecryptFromStream(QIODevice& source, QIODevice& target);
    void EncryptToStream(QIODevice& source, QIODevice& target);
    void InitHeader();

private:
    void DeriveKey();
    void ForgetHeader();

    std::recursive_mutex FLockObject;
    QString FFileName;
    QString FLoadError;
    TKey256 FKey;
    TEncryptHeader FHeader;
};

// The file name with its extension replaced by ".~temp" (appended when it has none).
QString SettingsTempFileName(const QString& fileName);

bool SetBadFileAside(const QString& fileName);

// Loads a container the program keeps across runs. When an existing file cannot be read, it is
// kept beside as "<name>.damaged" (replacing an older one), so that the next save can neither
// overwrite the user's data with a partial read nor bring back what made the load fail. Returns
// false then, with the reason in reason.
bool LoadOrSetAside(TCustomSettingsContainer& container, const QString& fileName, QString& reason);

// The same, and the container starts again from its constructor's values.
template <class T>
bool LoadContainerOrSetAside(std::unique_ptr<T>& container, const QString& fileName, QString& reason)
{
    if (LoadOrSetAside(*container, fileName, reason))
        return true;
    container = std::make_unique<T>();
    return false;
}

} // namespace sv
