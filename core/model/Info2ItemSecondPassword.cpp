/*
 * Ties an item's password, and the field values of password and custom entries, to a key derived
 * from a second password. Checking proves a typed password against the stored Hash or, where there
 * is none, by deciphering a stored value, and then registers the key in UnlockedKeys. Changing the
 * password needs the current key unlocked, because the values are turned back to plain text and
 * protected anew. The readers at the end hand out or report on the password only once that key is
 * unlocked.
 */
#include "core/common/Utf8.h"
#include "core/crypto/AesProvider.h"
#include "core/crypto/KeyDerivation.h"
#include "core/crypto/StringCipher.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/SecondKey.h"
#include "core/model/UnlockedKeys.h"

#include <QByteArray>

#include <optional>
#include <vector>

namespace sv {
namespace {

constexpr qsizetype kBlockSize = 16;

// Deciphers a probe value with a candidate key, strictly: the final block's count must be at
// most 15 with zero padding, and the text valid UTF-8. The tolerant stream form would accept
// almost any key here and so unlock with a wrong password.
std::optional<QString> DecipherProbe(const QString& stored, const TKey128& key)
{
    const auto decoded = QByteArray::fromBase64Encoding(stored.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // An empty value must stop here, as the subtraction that finds the final block would wrap
    // around.
    if (!decoded || decoded.decoded.isEmpty() || decoded.decoded.size() % kBlockSize != 0)
        return std::nullopt;
    SecureBytes plain(decoded.decoded.begin(), decoded.decoded.end());
    TAESKeyObject cipher(key, TChainingMode::ECB, false);
    cipher.Transform(plain.data(), static_cast<qsizetype>(plain.size()), QStringLiteral("BCryptDecrypt"));
    const std::size_t last = plain.size() - kBlockSize;
    // The last byte says how many bytes of the final block are text. With 32 bytes and a count of
    // 5 the text is the first 21 bytes, and bytes 21 to 30 must be zero.
    const std::uint8_t count = plain[plain.size() - 1];
    if (count >= kBlockSize)
        return std::nullopt;
    for (std::size_t i = last + count; i < plain.size() - 1; ++i)
        if (plain[i] != 0)
            return std::nullopt;
    return FromUtf8Strict(std::span<const std::uint8_t>(plain.data(), last + count));
}

bool FieldsUseKey(TInfoClass infoClass)
{
    return infoClass == icPassword || infoClass == icCustom;
}

} // namespace

// True does not always mean that a key was unlocked: without a Hash, a folder with SecondEye unset
// or an item with nothing to decipher accepts whatever password is given and stays as it was.
bool TInfo2Item::CheckSecondKey(const QString& password)
{
    try {
        const TSecondPasswordHash derived = HashSecondPassword(password);
        if (!Hash.isEmpty()) {
            if (Hash.compare(derived.Hash, Qt::CaseInsensitive) != 0)
                return false;
            UnlockedKeys().Add(Hash, derived.Key);
            return true;
        }
        if (IsGroup && !SecondEye)
            return true;
        // The password serves as the probe, or else the first field value that is not empty; one
        // value that deciphers is enough.
        QString probe = Pass;
        if (probe.isEmpty() && FieldsUseKey(m_infoClass))
            for (const TPswField& field : GetFields())
                if (!field.Value.isEmpty()) {
                    probe = field.Value;
                    break;
                }
        if (probe.isEmpty())
            return true;
        if (!DecipherProbe(probe, derived.Key))
            return false;
        // The item had no Hash, so the proven one is stored and later checks need only compare
        // hashes.
        UnlockedKeys().Add(derived.Hash, derived.Key);
        Hash = derived.Hash;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TInfo2Item::ModifySecondKey(const QString& newHash, const TKey128& newKey)
{
    try {
        bool locked = false;
        const TKey128* oldKey = PassKey(locked);
        // Values that cannot be read now would be re-protected as empty: refuse instead.
        if (locked || (Hash.isEmpty() && SecondEye))
            return false;
        // An empty new hash removes the second password: the null key selects the string cipher
        // and newKey is ignored.
        const TKey128* key = newHash.isEmpty() ? nullptr : &newKey;
        auto reprotect = [&](const QString& stored) {
            return stored.isEmpty() ? stored : ProtectValue(UnprotectValue(stored, oldKey), key);
        };
        // Everything is computed before anything changes.
        const QString pass = reprotect(Pass);
        std::vector<QString> values;
        TPswFields& fields = GetFields();
        if (FieldsUseKey(m_infoClass))
            for (const TPswField& field : fields)
                values.push_back(reprotect(field.Value));
        Pass = pass;
        // Values were collected in field order, so the indexes match; for other types the list is
        // empty and no field is touched.
        for (std::size_t i = 0; i < values.size(); ++i)
            fields[static_cast<qsizetype>(i)]->Value = values[i];
        Hash = newHash.toLower();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TInfo2Item::ModifySecondKey(const QString& newPassword)
{
    try {
        const TSecondPasswordHash derived = HashSecondPassword(newPassword);
        return ModifySecondKey(derived.Hash, derived.Key);
    } catch (const std::exception&) {
        return false;
    }
}

QString TInfo2Item::GetReadablePassword() const
{
    // A link answers with its master's password under the master's rights; a link whose master is
    // not found falls through to its own.
    if (IsLink)
        if (const TInfo2Item* master = GetMasterItem())
            return master->GetReadablePassword();
    return CanRead(false) && IsSecondKeyUnlocked() ? Pass : QString();
}

bool TInfo2Item::CanReadPass() const
{
    return HasPass() && CanRead(true) && IsSecondKeyUnlocked();
}

} // namespace sv
