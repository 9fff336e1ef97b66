#pragma once

#include "core/common/DateTimes.h"
#include "core/common/FileLocation.h"
#include "core/common/Keys.h"
#include "core/common/SecureBytes.h"
#include "core/common/SortedStrings.h"
#include "core/crypto/AesStreams.h"
#include "core/crypto/Compression.h"
#include "core/crypto/KeyDerivation.h"
#include "core/model/AccessRights.h"
#include "core/model/GenTemplates.h"
#include "core/model/IconItems.h"
#include "core/model/Info2Items.h"
#include "core/model/MPHistoryItems.h"
#include "core/model/ModelTypes.h"
#include "core/model/PswFields.h"

#include <QIODevice>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace sv {

class TPassFile;
struct TBuiltDocument;

inline constexpr quint32 kAllInfoClasses = 2147483647;

// One open database: its entry tree, recycle bin and templates, the lists and settings of its
// document, the key-derivation parameters, the server binding, and the permissions with the
// rights that follow from them.
class TPassFile
{
public:
    TPassFile();
    TPassFile(const TPassFile&) = delete;
    TPassFile& operator=(const TPassFile&) = delete;
    ~TPassFile();

    // Fields in declaration order.
    TInfo2Items& Passwords() const noexcept { return *FPasswords; }
    QStringList Templates;
    QString FingerPrint;
    TPswFields& GlobalFields() const noexcept { return *FGlobalFields; }
    QString Hint;
    QString Comments;
    qint32 BackupInterval = 0;
    TDateTime LastBackup = 0;
    bool Modified = false;
    TInfo2Items& TrashCan() const noexcept { return *FTrashCan; }
    TSortedStrings Categories;
    QStringList Favorites;
    TSortedStrings SitesToIgnore;
    bool CanModify = true;
    bool CanDelete = true;
    bool CanInsert = true;
    TMPHistoryItems& MPHistoryItems() const noexcept { return *FMPHistoryItems; }
    QString BackupPath;
    TFileLocation BackupLocation = flLocal;
    quint32 AccessRights = 0xFFFFFFFF;
    bool AccessPolicy = false;
    QStringList AccessDeny;  // "fingerprint=bits" lines
    QStringList AccessAllow; // "fingerprint=bits" lines
    bool PolicyIncludeAtLeast = true;
    qint32 MaxHistory = 7;
    qint32 PolicyMinLength = 10;
    bool LastShowEditPass = false;
    qint32 PolicySelectedGroups = 15;
    bool DictionaryCheck = true;
    bool PolicyForce = true;
    bool KeepHistory = true;
    qint32 PolicyMinGroups = 3;
    TDateTime LastExpiryCheck = 0;
    QString BackupDisplayName;
    TGenTemplates& GenTemplates() const noexcept { return *FGenTemplates; }
    TIconItems& IconItems() const noexcept { return *FIconItems; }
    bool NeedConversion = false;
    TDateTime LastModified;
    bool LogAcess = false;
    qint32 DataFormat = 0;
    bool CanRead = true;
    TDateTime LastSyncTime = 0;
    TAuthenticationType AuthType = atPasswordOnly;
    TEncryptionType EncType = etAES_ECB;
    QStringList AccessInclude;
    TOnExportItemEvent OnExportItemEvent;
    bool Compressed = false;
    QString SVServer;
    TDateTime ServerTime = 0;
    qint32 ServerPort = 0;
    QString ServerUser;
    bool FOffline = false;
    bool ReasonDelete = false;
    TKDFType KDFType = kdfLMD;
    qint32 RecycleKeepNumber = 1000;
    quint32 InfoClasses = kAllInfoClasses;
    qint32 KDFIterations = 4096;
    QString OwnerID;
    QString UserID;
    TPWDAccessUsers& AccessPermissions() const noexcept { return *FAccessPermissions; }
    bool CanShare = false;
    bool CanSeal = false;
    bool CanSecondPass = true;
    quint32 ClientType = 0;
    bool ImageCustom = false;
    qint32 ImageIndex = -1;
    QString Hash; // of the database-wide second password
    bool MustUseSecondPass = false;
    TInfo2Items& InfoTemplates() const noexcept { return *FInfoTemplates; }
    QString ImageName;
    bool CanRecycleBin = false;
    qint32 AccessLimitHours = 0;
    QString AccessTimeServer;
    TDateTime AccessLimitTime = 0;
    bool CanAddonFill = true;
    bool CanAddonSuggest = true;
    bool PolicyExcludeBad = true;
    QString PolicyExcludeBadChars = QString::fromUtf16(kDefaultExcludeChars);
    quint8 Channels = 3;
    quint8 ApprovalRequired = 0;
    qint32 MaxOpen = 0;
    quint8 Require2FA = 0;
    qint32 LifeTime = 0;
    qint32 QuorumN = 0;
    QStringList DBAdmins;
    QStringList DBSupervisors;
    quint32 KDFMemoryCost = 65536;
    quint32 KDFTimeCost = 3;
    quint32 KDFParallelism = 4;
    QString KDFSecret;
    QString RpId;
    QString CredId;
    quint32 Transports = 0;

    TKDFParameters KDFParameters() const;

    // After every load: a fingerprint when there is none, the default sequence, the bin trimmed.
    void Loaded();

    // The database document (see DatabaseDocument.h for the byte form). BuildDocument takes
    // everything from the database; sealing and writing the result needs the database no more.
    TBuiltDocument BuildDocument(bool encrypt);
    void SaveToStream(QIODevice& stream, bool encrypt, const TKey256& key);
    // The compressed data block inflates to at most maxInflated bytes: the bound of what the
    // document was unpacked from, when it came out of a compressed member.
    void LoadFromStream(QIODevice& stream, const TKey256& key, qint64 maxInflated = kMaxInflatedSize);
    // The same from the document's bytes, which are taken over: they are read, and deciphered, in place.
    void LoadFromBytes(SecureBytes bytes, const TKey256& key, qint64 maxInflated = kMaxInflatedSize);
    void SaveToFile(const QString& fileName, bool encrypt, const TKey256& key);
    void LoadFromFile(const QString& fileName, const TKey256& key);

    qint32 PasswordsCount() const;
    qint32 IconsCount() const { return static_cast<qint32>(FIconItems->Count()); }
    // Searches the entries, then the recycle bin, then the templates, through all folders.
    TInfo2Item* FindItem(const QString& fingerprint) const;
    // Readable, unexpired entries whose window title and the given one contain each other.
    std::vector<TInfo2Item*> FindEntriesByTitle(const QString& windowTitle) const;
    // The active seal of another user that covers the item or one of its folders; none without a policy.
    TPWDAccessRights* GetActiveSeal(const TInfo2Item& item) const;
    bool CheckSecondKey(const QString& password) const;

    // Folds the active permissions into the rights, then withholds the items the user may not
    // use. Withheld items stay with the database, out of reach, and are written back in their
    // places whenever it is saved, so no save loses them for the other users. False when the
    // user may not use the database at all or its access has ended.
    bool ApplyAccessRights();
    void UpdateAccessRights(TDateTime moment);
    void UpdateIncludedFolders();
    // The reference time of the opening-time check; 0 until it has run.
    TDateTime AccessCheckTime = 0;
    bool HasWithheldItems() const noexcept { return !m_withheld.empty(); }
    // Fingerprints of every item withheld, with everything inside them.
    QStringList WithheldFingerprints() const;
    // Runs write with every withheld item back in its place, and withholds them again after.
    void WithWithheldItems(const std::function<void()>& write);

    void SetReadOnly();
    // Frees the oldest recycle-bin items beyond RecycleKeepNumber, their documents handed to removeDocument
    // (see DeleteItemWithDocuments), and sets Modified when any went. Every item beyond the number goes even
    // when a removal raises; the first failure is raised afterwards.
    void ApplyRecycleBinSettings(const TDocumentRemover& removeDocument = {});
    void ClearAttachments();
    void ClearHistory();
    void ClearIcons();
    void CopyPropsTo(TPassFile& destination) const;
    void SortFavorites(bool ascending);
    void UpdateTemplates();
    // Deletes the files of a document folder that belong to no document entry.
    void ValidateDatabaseOnDisk(const QString& folderName) const;
    // Deletes the members of a container file that belong to no document entry.
    void ValidateDatabase(const QString& fileName) const;

    void AddToIndex(TInfo2Item* item);
    void DeleteFromIndex(const TInfo2Item* item);
    qsizetype EntriesCount() const noexcept { return m_index.size(); }
    void CopyItemIcon(TPassFile& target, const TInfo2Item& source, TInfo2Item& targetItem) const;

    bool IsAccessPermissionsStored() const { return !FAccessPermissions->IsEmpty(); }

private:
    // Where a withheld item stood: its folder's fingerprint (empty for the top level), its index.
    struct TWithheldItem
    {
        QString ParentFingerprint;
        qsizetype Index;
        std::unique_ptr<TInfo2Item> Item;
    };
    void WithholdUnusable(TInfo2Items& collection);
    void Withhold(TInfo2Item& item);
    void RestoreWithheld();

    std::unique_ptr<TInfo2Items> FPasswords;
    std::unique_ptr<TPswFields> FGlobalFields;
    std::unique_ptr<TInfo2Items> FTrashCan;
    std::unique_ptr<TMPHistoryItems> FMPHistoryItems;
    std::unique_ptr<TGenTemplates> FGenTemplates;
    std::unique_ptr<TIconItems> FIconItems;
    std::unique_ptr<TPWDAccessUsers> FAccessPermissions;
    std::unique_ptr<TInfo2Items> FInfoTemplates;
    QHash<QString, TInfo2Item*> m_index;
    // In the order they were withheld; put back in the reverse order.
    std::vector<TWithheldItem> m_withheld;
};

} // namespace sv
