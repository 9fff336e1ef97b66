/*
 * Keeps a list of password hashes that grows at the end and is trimmed at the front, which makes
 * the last item the newest. AddNew hashes through GetHash, and GetPassAge relies on that order.
 * Lookups compare hashes, so a password has to go through GetHash before FindByHash can match it.
 */
#include "core/model/MPHistoryItems.h"

#include "core/common/Exceptions.h"
#include "core/common/LocaleText.h"
#include "core/common/SecureBytes.h"
#include "core/common/Utf8.h"
#include "core/crypto/OpenSslError.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <memory>

namespace sv {

void TMPHistoryItem::AssignTo(TMPHistoryItem& target) const
{
    target.Hash = Hash;
    target.Created = Created;
}

TMPHistoryItem* TMPHistoryItems::AddNew(QStringView password, int limit)
{
    if (password.isEmpty())
        return nullptr;
    auto item = std::make_unique<TMPHistoryItem>();
    item->Hash = GetHash(password);
    item->Created = Now();
    TMPHistoryItem* added = Append(std::move(item));
    // With a limit of 3 and 3 items held, the append makes 4 and one deletion follows; with 0 the
    // new item goes too, hence the IndexOf test before its pointer is returned.
    const qsizetype kept = std::max(limit, 0);
    while (Count() > kept)
        Delete(0);
    return IndexOf(added) >= 0 ? added : nullptr;
}

QString TMPHistoryItems::GetHash(QStringView password)
{
    const SecureBytes bytes = ToUtf8(password);
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha1(), nullptr) != 1)
        throw ECipherException(FormatPlatformError(QStringLiteral("SHA-1"), LastOpenSslError()));
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(digest.data()), static_cast<qsizetype>(length)).toHex());
}

TMPHistoryItem* TMPHistoryItems::FindByHash(QStringView hash) const
{
    for (TMPHistoryItem& item : *this)
        if (SameTextLocale(item.Hash, hash))
            return &item;
    return nullptr;
}

TDateTime TMPHistoryItems::GetPassAge() const
{
    return IsEmpty() ? 0 : (*this)[Count() - 1]->Created;
}

void TMPHistoryItems::Assign(const TMPHistoryItems& source)
{
    // Clear would empty the source as well if both were the same list.
    if (&source == this)
        return;
    Clear();
    for (const TMPHistoryItem& item : source)
        Append(std::make_unique<TMPHistoryItem>())->Assign(item);
}

} // namespace sv
