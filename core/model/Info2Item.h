#pragma once

#include "core/common/DateTimes.h"
#include "core/common/Keys.h"
#include "core/common/Published.h"
#include "core/common/SortedStrings.h"
#include "core/model/Attachments.h"
#include "core/model/IconItems.h"
#include "core/model/ModelTypes.h"
#include "core/model/PswFields.h"
#include "core/model/TANItems.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace sv {

class TInfo2Items;
class TPassFile;

inline constexpr double kNoExpiry = 2147483647.0;
inline constexpr QLatin1StringView kDefaultSequence("<USER><TAB><PASS><ENTER>");

// Everything a user keeps in a database: an entry of one of the fourteen types, a folder
// (IsGroup), an entry template, a link to another entry, or a history version. Owned by its
// collection; a folder owns the collection of its sub-items. Secret texts are held protected.
class TInfo2Item
{
public:
    // Defaults as declared; the fingerprint comes from the collection's Add.
    explicit TInfo2Item(TInfo2Items* collection = nullptr);
    // Created at the given moment, for a reader that makes many items at one time.
    TInfo2Item(TInfo2Items* collection, TDateTime created);
    TInfo2Item(const TInfo2Item&) = delete;
    TInfo2Item& operator=(const TInfo2Item&) = delete;
    ~TInfo2Item();

    // Published properties (Properties() gives their order); the texts first and the small values
    // packed after them, so that an item of a large database wastes no room on padding.
    QString ID;
    QString FingerPrint;
    QString Pass;    // protected: second-password key or string cipher
    QString Login;   // protected: string cipher
    QString URL;     // protected: string cipher
    QString Comment; // protected: string cipher
    TDateTime CDate() const noexcept { return m_cdate; }
    // Also raises the change time of the owning folders that are older.
    void SetCDate(TDateTime value);
    // The change time alone, as an entry's stored form holds it; the folders keep theirs.
    void AssignCDate(TDateTime value) noexcept { m_cdate = value; }
    double EDate = kNoExpiry;
    TDateTime Created;
    TDateTime LastAccessed = 0;
    QString Template;
    TInfo2Items& SubItems() const noexcept;
    TTANItems& TANs() const noexcept;
    TAttachments& Attachments() const noexcept;
    TSortedStrings URLs;
    // A link's fields are its master's.
    TPswFields& GetFields() const;
    TPswFields& OwnFields() const noexcept;
    TInfoClass InfoClass() const noexcept { return m_infoClass; }
    // A different type rebuilds the fixed fields first.
    void SetInfoClass(TInfoClass infoClass);
    QImage CustomImageData;
    QString URLMask;
    QString WebFormData;
    QString ImageName;
    QString ParamStr;
    QString Category;
    QString CustomBrowser;
    TInfo2Items& HistoryItems() const noexcept;
    QString RndCustom;
    QString SourceID;
    QString LoginId;
    QString PassId;
    QString Tags;
    QString Author;
    QString DeletedBy;
    QString OwnerID;
    QString WarnMsg;
    QString WarnVerify;
    QString Secret;
    QString Hash;
    QString InfoTemplate;
    QString WndTitle;
    QString LinkedItem;
    qint32 UsageCount = 0;
    qint32 Importance = 1;
    qint32 CustomImageIndex = 0;
    quint32 ImageCRC = 0;
    TAutoCompleteMethod ACM = acDefault;
    qint32 ImageIndex = -1;
    qint32 KeepHistory = 2; // 0 never, 1 always, 2 as the database says
    qint32 RndType = 1;
    quint32 AccessAllowFlag = 0;
    quint32 AccessDenyFlag = 0;
    quint32 UseTabs = 161;
    quint16 TotpPeriod = 30;
    quint8 WarnLvl = 0;
    quint8 TotpAlg = 0;
    quint8 TotpDigits = 6;
    bool IsGroup = false;
    bool UseCustomImage = false;
    bool UseCustomImageFile = false;
    bool SecondEye = false;
    bool ImageCustom = false;
    bool DoNotAddon = false;
    bool MarkAsSafe = false;
    bool SafeMode = false;
    bool ServerRqrd = false;
    bool IsTemplate = false;
    bool IsLink = false;

    // Public, never copied or stored.
    bool Allow = false;
    quint32 LockedAt = 0;
    QString LockedBy;
    QString LockedIP;
    void* LockedClient = nullptr;
    void* Tag = nullptr;

    static std::span<const TPublishedProperty<TInfo2Item>> Properties();

    // Every published property; the lists replace the target's.
    void Assign(const TInfo2Item& source);
    // The copy that becomes a history version: of the lists only fields, TANs and addresses.
    void CopyPropsTo(TInfo2Item& target) const;
    // Prunes the oldest versions to the database's maximum, then appends a copy of this item.
    void AddToHistory(TInfo2Items& history) const;
    // Turns the item into a custom entry made from an entry template.
    void ApplyTemplate(const TInfo2Item& entryTemplate);
    // New fingerprints for the item and, for a folder, everything in it; history is dropped.
    void RenewFingerprints();
    void InitTemplateFields(TInfoClass infoClass);

    // Protected texts. Readers give "" for a value whose second password is not entered yet;
    // writers raise ESecondKeyLocked then and change nothing. Writing back the text just read
    // keeps the stored form.
    QString GetPass() const;
    void SetPass(const QString& plain);
    QString GetLogin() const;
    void SetLogin(const QString& plain);
    QString GetURL() const;
    void SetURL(const QString& plain);
    QString GetComment() const;
    void SetComment(const QString& plain);
    bool HasPass() const;
    bool HasLogin() const;
    // A copy of the unlocked key (the master's for a link); none without hash or when locked.
    std::optional<TKey128> GetSecondKey() const;
    bool IsSecondKeyUnlocked() const;

    // Second passwords. Checking unlocks the key for the rest of the run; modifying re-protects
    // the values and answers false, changing nothing, when the current key is not unlocked.
    bool CheckSecondKey(const QString& password);
    bool ModifySecondKey(const QString& newHash, const TKey128& newKey);
    bool ModifySecondKey(const QString& newPassword);
    // The stored, still protected password when the user may read it and its key is unlocked.
    QString GetReadablePassword() const;
    bool CanReadPass() const;

    // Rights: the item's own deny, then grant bits, then its folders, then the database.
    bool CanRead(bool sealTest = true) const;
    bool CanModify() const;
    bool CanInsert() const;
    bool CanDelete() const;
    bool CanUse() const;
    bool CanShare() const;
    bool CanSeal() const;
    bool CanSecondPass() const;
    bool CanAutoComplete() const;
    QString GetRightsString() const;
    quint8 GetSealStatus() const;

    // Structure.
    TInfo2Items* Collection() const noexcept { return m_collection; }
    TPassFile* PassFile() const;
    TInfo2Item* GetMasterItem() const;
    TInfo2Item* ParentItem() const;
    QString FullPath() const;
    QString GetLocation() const;
    TInfo2Items* GetOriginalCollection() const;
    QString GetOriginalLoocation();
    int GetGroupsCount() const;
    int GetPasswordsCount() const;
    QString GetOwnerID() const;
    QString GetDocumentNameInDB() const;
    // Moves the item into target, recording where it came from when target is the recycle bin; a move
    // into the item itself or below it is refused (see TInfo2Items::MoveItemsHere).
    void MoveTo(TInfo2Items& target);

    // Other operations.
    TAutoCompleteMethod GetACM(TAutoCompleteMethod programDefault) const;
    // The current one-time password; empty without a secret.
    QString GetOTP() const;
    bool IsExpired() const;
    bool IsURLMatches(const QString& address) const;
    // Fills user name, password, custom fields and the sequence from captured web-form data.
    void LoadFromWebForm(const QString& data);
    int UsageFrequency() const;
    // Keeps the checksum of the entry's custom icon, or 0 when it shows none of the list.
    void UpdateImage(const TIconItems& icons);

    // The stored rules of the conditional properties.
    bool IsTemplateStored() const;
    bool IsSubItemsStored() const;
    bool IsTANsStored() const;
    bool IsAttachmentsStored() const;
    bool IsURLsStored() const;
    bool IsFieldsStored() const;
    bool IsRndCustomStored() const;
    bool IsSourceIDStored() const;

private:
    friend class TInfo2Items;
    // The key that guards Pass, or none for the string cipher; locked when the user must enter it first.
    const TKey128* PassKey(bool& locked) const;
    void SetPassFileDeep(TPassFile* passFile);
    bool ResolveRight(std::uint32_t bit, bool sealTest, bool (*databaseFlag)(const TPassFile&)) const;

    // The item's lists, made in one piece: most items hold none, and a large database has many items.
    struct TLists;

    TDateTime m_cdate = 0;
    TInfoClass m_infoClass = icPassword;
    std::unique_ptr<TLists> m_lists;
    TInfo2Items* m_collection;
    QString m_deletedFrom;
};

} // namespace sv
