/*
 * Implements an entry or folder of the password tree: its protected texts, lists, copying, and
 * place among its folders. Pass, Login, URL and Comment hold protected text; the getters decrypt
 * it, and the setters protect a new value when it differs from the current one. The password may
 * also need a second key chosen by Hash, so operations that write one test for a locked key before
 * they change anything. A link reads its password, login, second key and fields from the master
 * item found through the database. The Properties table drives copying, on which history and
 * templates build, and its order matters.
 */
#include "core/model/Info2Item.h"

#include "core/common/Exceptions.h"
#include "core/common/Fingerprint.h"
#include "core/common/Masks.h"
#include "core/common/Urls.h"
#include "core/crypto/StringCipher.h"
#include "core/crypto/Wipe.h"
#include "core/model/Expiry.h"
#include "core/model/FieldLayouts.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "core/model/SecondKey.h"
#include "core/otp/OTPAuthenticator.h"
#include "core/xml/XmlParser.h"

#include <QDateTime>

#include <cmath>
#include <vector>

namespace sv {
namespace {

// Exact comparison, letter case included; the names must match those in the Properties table.
bool IsCollectionName(QLatin1StringView name, std::initializer_list<QLatin1StringView> names)
{
    for (const QLatin1StringView candidate : names)
        if (name == candidate)
            return true;
    return false;
}

} // namespace

TInfo2Item::TInfo2Item(TInfo2Items* collection) : TInfo2Item(collection, Now()) {}

// The header sees this struct as an incomplete type, so the destructor, which frees it through the
// unique_ptr, has to be defined after this point.
struct TInfo2Item::TLists
{
    // SubItems gets this item as owner, which is how children find their folder through
    // ParentItem. HistoryItems gets no owner, so for an old version the walk towards the root ends
    // at once.
    TLists(TInfo2Item* owner, TPassFile* passFile)
        : SubItems(owner, passFile), Fields(owner), HistoryItems(nullptr, passFile)
    {
    }

    TInfo2Items SubItems;
    TTANItems TANs;
    TAttachments Attachments;
    TPswFields Fields;
    TInfo2Items HistoryItems;
};

// The database pointer is taken from the collection once, here; a later change has to reach the
// nested lists through SetPassFileDeep.
TInfo2Item::TInfo2Item(TInfo2Items* collection, TDateTime created)
    : Created(created), m_lists(std::make_unique<TLists>(this, collection ? collection->PassFile() : nullptr)),
      m_collection(collection)
{
}

TInfo2Items& TInfo2Item::SubItems() const noexcept
{
    return m_lists->SubItems;
}

TTANItems& TInfo2Item::TANs() const noexcept
{
    return m_lists->TANs;
}

TAttachments& TInfo2Item::Attachments() const noexcept
{
    return m_lists->Attachments;
}

TPswFields& TInfo2Item::OwnFields() const noexcept
{
    return m_lists->Fields;
}

TInfo2Items& TInfo2Item::HistoryItems() const noexcept
{
    return m_lists->HistoryItems;
}

TInfo2Item::~TInfo2Item()
{
    // The stored password goes with a filler of its own length.
    if (!Pass.isEmpty())
        WipeString(Pass);
}

// Passes a newer date up to the enclosing folders and stops at the first one that is already as
// new, counting on the folders above it being no older. An earlier date changes this item alone;
// folders are not set back.
void TInfo2Item::SetCDate(TDateTime value)
{
    m_cdate = value;
    for (TInfo2Item* folder = ParentItem(); folder && folder->m_cdate < value; folder = folder->ParentItem())
        folder->m_cdate = value;
}

// The reference may belong to another item: for a link with a known master, adding or clearing
// fields changes the master's list. Without a database or a matching master, the item's own list
// is used.
TPswFields& TInfo2Item::GetFields() const
{
    if (IsLink)
        if (const TInfo2Item* master = GetMasterItem())
            return master->m_lists->Fields;
    return m_lists->Fields;
}

// The field layout is applied when the class really changes, and it works on the item's own list
// even for a link. Setting the current class again leaves the fields alone.
void TInfo2Item::SetInfoClass(TInfoClass infoClass)
{
    if (infoClass != m_infoClass)
        InitTemplateFields(infoClass);
    m_infoClass = infoClass;
}

void TInfo2Item::InitTemplateFields(TInfoClass infoClass)
{
    ApplyFieldLayout(m_lists->Fields, infoClass);
}

// Table order is the order in which CopyPropsTo copies. InfoClass comes after Fields and goes
// through its setter, so copying a different class applies that class's layout to fields already
// copied. IsLink and LinkedItem come last, so a fresh target is not yet a link while its fields
// are copied and receives them in its own list. Copying CDate through its setter also raises the
// dates of the target's folders.
std::span<const TPublishedProperty<TInfo2Item>> TInfo2Item::Properties()
{
    using namespace published;
    using T = TInfo2Item;
    auto name = [](const char* text) { return QLatin1StringView(text); };
    // TANs and attachments have no published form of their own yet: copied, not written.
    auto assignTANs = [](T& target, const T& source) { target.m_lists->TANs.Assign(source.m_lists->TANs); };
    auto assignAttachments = [](T& target, const T& source) {
        target.m_lists->Attachments.Assign(source.m_lists->Attachments);
    };
    // The predicates decide about writing, not about copying: CopyPropsTo also copies plain values
    // marked Never. Pass and Hash both travel as stored, so the copied password still matches its
    // second key.
    static const TPublishedProperty<T> properties[] = {
        Field<&T::ID>(name("ID"), {}),
        Field<&T::IsGroup>(name("IsGroup"), false, kBooleanNames),
        Field<&T::FingerPrint>(name("FingerPrint"), {}),
        Field<&T::Pass>(name("Pass"), {}),
        Field<&T::Login>(name("Login"), {}),
        Field<&T::URL>(name("URL"), {}),
        Field<&T::Comment>(name("Comment"), {}),
        Accessor<&T::CDate, &T::SetCDate>(name("CDate"), 0),
        Field<&T::EDate>(name("EDate"), kNoExpiry),
        Field<&T::Created>(name("Created"), 0),
        Field<&T::LastAccessed>(name("LastAccessed"), 0),
        Field<&T::UsageCount>(name("UsageCount"), 0),
        Field<&T::Importance>(name("Importance"), 1),
        Stored(Field<&T::Template>(name("Template"), {}), [](const T& item) { return item.IsTemplateStored(); }),
        Owned<&T::SubItems>(name("SubItems"), [](const T& item) { return item.IsSubItemsStored(); }),
        Object<T>(name("TANs"), assignTANs, [](const T& item) { return item.IsTANsStored(); }),
        Object<T>(name("Attachments"), assignAttachments, [](const T& item) { return item.IsAttachmentsStored(); }),
        Owned<&T::URLs>(name("URLs"), [](const T& item) { return item.IsURLsStored(); }),
        // A link's fields are its master's.
        Owned<&T::GetFields>(name("Fields"), [](const T& item) { return item.IsFieldsStored(); }),
        Accessor<&T::InfoClass, &T::SetInfoClass>(name("InfoClass"), icPassword, kInfoClassNames),
        Stored(Field<&T::UseCustomImage>(name("UseCustomImage"), false, kBooleanNames), &Never<T>),
        Stored(Field<&T::UseCustomImageFile>(name("UseCustomImageFile"), false, kBooleanNames), &Never<T>),
        Stored(Field<&T::CustomImageIndex>(name("CustomImageIndex"), 0), &Never<T>),
        // Editing state of the icon choice; never copied.
        Object<T>(name("CustomImageData"), nullptr, &Never<T>),
        Stored(Field<&T::URLMask>(name("URLMask"), {}), &Never<T>),
        Stored(Field<&T::WebFormData>(name("WebFormData"), {}), &Never<T>),
        Stored(Field<&T::ImageCRC>(name("ImageCRC"), 0), &Never<T>),
        Field<&T::SecondEye>(name("SecondEye"), false, kBooleanNames),
        Field<&T::ACM>(name("ACM"), acDefault, kAutoCompleteMethodNames),
        Field<&T::ImageIndex>(name("ImageIndex"), -1),
        Field<&T::ImageCustom>(name("ImageCustom"), false, kBooleanNames),
        Field<&T::ImageName>(name("ImageName"), {}),
        Field<&T::ParamStr>(name("ParamStr"), {}),
        Field<&T::Category>(name("Category"), {}),
        Field<&T::CustomBrowser>(name("CustomBrowser"), {}),
        Field<&T::KeepHistory>(name("KeepHistory"), 2),
        Owned<&T::HistoryItems>(name("HistoryItems"), &Never<T>),
        Field<&T::DoNotAddon>(name("DoNotAddon"), false, kBooleanNames),
        Field<&T::MarkAsSafe>(name("MarkAsSafe"), false, kBooleanNames),
        Field<&T::RndType>(name("RndType"), 1),
        Stored(Field<&T::RndCustom>(name("RndCustom"), {}), [](const T& item) { return item.IsRndCustomStored(); }),
        Stored(Field<&T::SourceID>(name("SourceID"), {}), [](const T& item) { return item.IsSourceIDStored(); }),
        Stored(Field<&T::AccessAllowFlag>(name("AccessAllowFlag"), 0), &Never<T>),
        Stored(Field<&T::AccessDenyFlag>(name("AccessDenyFlag"), 0), &Never<T>),
        Field<&T::SafeMode>(name("SafeMode"), false, kBooleanNames),
        Field<&T::LoginId>(name("LoginId"), {}),
        Field<&T::PassId>(name("PassId"), {}),
        Field<&T::Tags>(name("Tags"), {}),
        Field<&T::Author>(name("Author"), {}),
        Field<&T::DeletedBy>(name("DeletedBy"), {}),
        Field<&T::OwnerID>(name("OwnerID"), {}),
        Field<&T::WarnMsg>(name("WarnMsg"), {}),
        Field<&T::WarnLvl>(name("WarnLvl"), 0),
        Field<&T::WarnVerify>(name("WarnVerify"), {}),
        Field<&T::ServerRqrd>(name("ServerRqrd"), false, kBooleanNames),
        Field<&T::Secret>(name("Secret"), {}),
        Field<&T::TotpAlg>(name("TotpAlg"), 0),
        Field<&T::TotpDigits>(name("TotpDigits"), 6),
        Field<&T::TotpPeriod>(name("TotpPeriod"), 30),
        Field<&T::Hash>(name("Hash"), {}),
        Field<&T::IsTemplate>(name("IsTemplate"), false, kBooleanNames),
        Field<&T::InfoTemplate>(name("InfoTemplate"), {}),
        Field<&T::UseTabs>(name("UseTabs"), 161),
        Field<&T::WndTitle>(name("WndTitle"), {}),
        Field<&T::IsLink>(name("IsLink"), false, kBooleanNames),
        Field<&T::LinkedItem>(name("LinkedItem"), {}),
    };
    return properties;
}

// The table contains FingerPrint too; a caller whose item must keep its own identity has to
// restore it afterwards, as ApplyTemplate does.
void TInfo2Item::Assign(const TInfo2Item& source)
{
    if (&source != this)
        CopyPublishedProperties(Properties(), *this, source);
}

// Copies the plain values and, of the lists, Fields, TANs and URLs. The target's sub-items,
// attachments and history stay as they are, so a version kept in the history does not carry a
// history of its own.
void TInfo2Item::CopyPropsTo(TInfo2Item& target) const
{
    if (&target == this)
        return;
    for (const TPublishedProperty<TInfo2Item>& property : Properties()) {
        if (property.Kind != TTypeKind::tkClass)
            property.Set(target, property.Get(*this));
        else if (property.AssignObject &&
                 IsCollectionName(property.Name,
                                  {QLatin1StringView("Fields"), QLatin1StringView("TANs"), QLatin1StringView("URLs")}))
            property.AssignObject(target, *this);
    }
}

void TInfo2Item::AddToHistory(TInfo2Items& history) const
{
    // The limit comes from the database of the topmost collection. An item outside any collection
    // or database adds its version without a limit.
    if (m_collection)
        if (const TPassFile* database = m_collection->TopCollection().PassFile()) {
            // A maximum below one keeps no versions at all.
            if (database->MaxHistory < 1) {
                history.Clear();
                return;
            }
            // Makes room for the version added below, dropping from the front, where the oldest
            // stands. With a maximum of 5 and 7 versions held, three are deleted, four remain, and
            // the new one makes five.
            while (history.Count() > database->MaxHistory - 1)
                history.Delete(0);
        }
    CopyPropsTo(*history.Add());
}

void TInfo2Item::ApplyTemplate(const TInfo2Item& entryTemplate)
{
    const TPswFields& templateFields = entryTemplate.GetFields();
    // The template's own hash decides the password's key once it is assigned: refuse before any change.
    bool locked = false;
    // A locked key matters if the template has a password field, since that field leads to
    // SetPass; other templates can be applied while it is locked.
    SecondKeyOf(entryTemplate.Hash, locked);
    if (locked)
        for (const TPswField& field : templateFields)
            if (field.Kind() == fkPass)
                throw ESecondKeyLocked();

    // Assign overwrites the fingerprint with the template's, so the item's own is put aside and
    // put back.
    const QString ownFingerprint = FingerPrint;
    Assign(entryTemplate);
    FingerPrint = ownFingerprint;
    IsTemplate = false;
    SetInfoClass(icCustom);
    // Remembers which template the entry came from, by fingerprint.
    InfoTemplate = entryTemplate.FingerPrint;
    ImageIndex = entryTemplate.ImageIndex;
    ImageCustom = entryTemplate.ImageCustom;
    ImageName = entryTemplate.ImageName;
    TPswFields& fields = GetFields();
    // Drops the fields that Assign and the class change put there; the loop below rebuilds the
    // list from the template's custom fields.
    fields.Clear();
    for (const TPswField& field : templateFields) {
        // Custom fields become fields of this entry, while the standard kinds fill its own
        // properties. User name, password, address and comment take the field's value; importance,
        // expiry, category and tags come from the template entry itself.
        switch (field.Kind()) {
        case fkCustom: {
            // A field that Find matches by name is overwritten rather than added a second time.
            TPswField* target = fields.Find(field.Name);
            (target ? target : fields.Add())->Assign(field);
            break;
        }
        case fkUser:
            SetLogin(field.GetValue());
            break;
        case fkPass:
            SetPass(field.GetValue());
            break;
        case fkURL:
            SetURL(field.GetValue());
            break;
        case fkComments:
            SetComment(field.GetValue());
            break;
        case fkImportance:
            Importance = entryTemplate.Importance;
            break;
        case fkExpiryDate:
            EDate = entryTemplate.EDate;
            break;
        case fkCategory:
            Category = entryTemplate.Category;
            break;
        case fkTags:
            Tags = entryTemplate.Tags;
            break;
        }
    }
}

// Gives the item a new identity and, for a folder, everything below it, and drops the old
// versions. InfoTemplate or SourceID values in other items that hold the old fingerprint are not
// rewritten.
void TInfo2Item::RenewFingerprints()
{
    FingerPrint = NewFingerprint();
    m_lists->HistoryItems.Clear();
    if (IsGroup)
        for (TInfo2Item& item : m_lists->SubItems)
            item.RenewFingerprints();
}

// Has three outcomes: a key; no key with locked false, when the password needs none; or no key
// with locked true, when one is needed but not available. Callers set locked to false beforehand
// and must test it before they write.
const TKey128* TInfo2Item::PassKey(bool& locked) const
{
    return SecondKeyOf(Hash, locked);
}

// Although const, this may set SecondEye on the item. A link whose master is not found falls back
// to its own stored text.
QString TInfo2Item::GetPass() const
{
    if (IsLink)
        if (const TInfo2Item* master = GetMasterItem())
            return master->GetPass();
    bool locked = false;
    if (const TKey128* key = PassKey(locked))
        return UnprotectValue(Pass, key);
    const QString plain = UnprotectString(Pass);
    // Enciphered with a key whose hash was never stored: remember that a second password guards it.
    if (Hash.isEmpty() && plain.isEmpty() && !Pass.isEmpty())
        const_cast<TInfo2Item*>(this)->SecondEye = true;
    return plain;
}

// On a link the value is dropped and any stored password cleared; the master is not touched. With
// a locked key the call raises even for an unchanged password, because the lock is tested before
// the comparison.
void TInfo2Item::SetPass(const QString& plain)
{
    if (IsLink) {
        Pass.clear();
        return;
    }
    bool locked = false;
    const TKey128* key = PassKey(locked);
    if (locked)
        throw ESecondKeyLocked();
    // An unchanged password keeps its stored form instead of being enciphered anew.
    if (plain == GetPass())
        return;
    Pass = ProtectValue(plain, key);
}

QString TInfo2Item::GetLogin() const
{
    if (IsLink)
        if (const TInfo2Item* master = GetMasterItem())
            return master->GetLogin();
    return UnprotectString(Login);
}

// Follows the same link rule as SetPass, but the login takes no second key and can be changed
// while the key is locked.
void TInfo2Item::SetLogin(const QString& plain)
{
    if (IsLink) {
        Login.clear();
        return;
    }
    if (plain != UnprotectString(Login))
        Login = ProtectString(plain);
}

// Not redirected for links: a link has an address and a comment of its own.
QString TInfo2Item::GetURL() const
{
    return UnprotectString(URL);
}

void TInfo2Item::SetURL(const QString& plain)
{
    if (plain != UnprotectString(URL))
        URL = ProtectString(plain);
}

QString TInfo2Item::GetComment() const
{
    return UnprotectString(Comment);
}

void TInfo2Item::SetComment(const QString& plain)
{
    if (plain != UnprotectString(Comment))
        Comment = ProtectString(plain);
}

// Looks at the stored text without deciphering it, so it also answers while the second key is
// locked.
bool TInfo2Item::HasPass() const
{
    if (IsLink)
        if (const TInfo2Item* master = GetMasterItem())
            return master->HasPass();
    return !Pass.isEmpty();
}

bool TInfo2Item::HasLogin() const
{
    if (IsLink)
        if (const TInfo2Item* master = GetMasterItem())
            return master->HasLogin();
    return !Login.isEmpty();
}

// An empty result means either that no second key is in use or that it is locked;
// IsSecondKeyUnlocked tells the two apart.
std::optional<TKey128> TInfo2Item::GetSecondKey() const
{
    if (IsLink)
        if (const TInfo2Item* master = GetMasterItem())
            return master->GetSecondKey();
    bool locked = false;
    if (const TKey128* key = PassKey(locked))
        return *key;
    return std::nullopt;
}

// Also true for an item that needs no second key.
bool TInfo2Item::IsSecondKeyUnlocked() const
{
    if (IsLink)
        if (const TInfo2Item* master = GetMasterItem())
            return master->IsSecondKeyUnlocked();
    bool locked = false;
    PassKey(locked);
    return !locked;
}

TPassFile* TInfo2Item::PassFile() const
{
    return m_collection ? m_collection->PassFile() : nullptr;
}

// Null for an item outside a database or when LinkedItem matches nothing; callers then use the
// item's own values.
TInfo2Item* TInfo2Item::GetMasterItem() const
{
    const TPassFile* database = PassFile();
    return database ? database->FindItem(LinkedItem) : nullptr;
}

// Null at the top level and for an item in no collection, which ends the loops that climb the
// tree.
TInfo2Item* TInfo2Item::ParentItem() const
{
    return m_collection ? m_collection->Owner() : nullptr;
}

// The entry "Mail" in folder "Web" gives "Web\Mail". Doubled backslashes are collapsed at the end,
// so a folder named "Web\" gives the same path.
QString TInfo2Item::FullPath() const
{
    QString path = ID;
    for (const TInfo2Item* folder = ParentItem(); folder; folder = folder->ParentItem())
        path = folder->ID + u'\\' + path;
    return path.replace(QLatin1StringView("\\\\"), QLatin1StringView("\\"));
}

// Names the folders alone, from the root and with a leading backslash: an entry in "Bank" inside
// "Web" gives "\Web\Bank", one at the top level "\".
QString TInfo2Item::GetLocation() const
{
    QString location;
    for (const TInfo2Item* folder = ParentItem(); folder; folder = folder->ParentItem())
        location = u'\\' + folder->ID + location;
    return location.isEmpty() ? QStringLiteral("\\") : location;
}

// Answers for items lying directly in the trash list and gives null for others. If SourceID is
// empty, or the folder it names is gone or is no group, the top-level list stands in.
TInfo2Items* TInfo2Item::GetOriginalCollection() const
{
    if (!m_collection || !m_collection->FIsTrash)
        return nullptr;
    TPassFile* database = PassFile();
    if (!database)
        return nullptr;
    if (!SourceID.isEmpty())
        if (TInfo2Item* folder = database->Passwords().FindByFinger(SourceID, true); folder && folder->IsGroup)
            return &folder->SubItems();
    return &database->Passwords();
}

// The result is kept in m_deletedFrom once found, so a later renaming of the folder does not show.
// It stays empty when the item came from the top level, as that list has no owner.
QString TInfo2Item::GetOriginalLoocation()
{
    if (m_deletedFrom.isEmpty())
        if (const TInfo2Items* original = GetOriginalCollection())
            if (const TInfo2Item* folder = original->Owner()) {
                const QString location = folder->GetLocation();
                // The root is already a backslash: folder "Web" at the top gives "\Web", and
                // "Bank" inside it gives "\Web\Bank".
                m_deletedFrom =
                    location == QLatin1StringView("\\") ? location + folder->ID : location + u'\\' + folder->ID;
            }
    return m_deletedFrom;
}

// Counts the folders at every depth below this one, without the item itself.
int TInfo2Item::GetGroupsCount() const
{
    int count = 0;
    for (const TInfo2Item& item : m_lists->SubItems)
        if (item.IsGroup)
            count += 1 + item.GetGroupsCount();
    return count;
}

// Folders add their contents but not themselves: one entry beside a folder of two entries makes 3.
int TInfo2Item::GetPasswordsCount() const
{
    int count = 0;
    for (const TInfo2Item& item : m_lists->SubItems)
        count += item.IsGroup ? item.GetPasswordsCount() : 1;
    return count;
}

// The nearest value wins: the item's own, then that of each enclosing folder going outwards, then
// the database's.
QString TInfo2Item::GetOwnerID() const
{
    for (const TInfo2Item* item = this; item; item = item->ParentItem())
        if (!item->OwnerID.isEmpty())
            return item->OwnerID;
    const TPassFile* database = PassFile();
    return database ? database->OwnerID : QString();
}

QString TInfo2Item::GetDocumentNameInDB() const
{
    return FingerPrint.toLower().remove(u'-');
}

// For an item in no collection the target takes ownership of this very object, so it must have
// been created with new and must not be owned elsewhere, for example by a unique_ptr the caller
// still holds.
void TInfo2Item::MoveTo(TInfo2Items& target)
{
    if (m_collection != nullptr) {
        target.MoveItemsHere({this});
        return;
    }
    // An item of no collection has no folder to record and is simply taken in.
    SourceID.clear();
    target.Adopt(std::unique_ptr<TInfo2Item>(this));
}

// Both nested lists keep a database pointer of their own and have to be told; the item itself asks
// its collection.
void TInfo2Item::SetPassFileDeep(TPassFile* passFile)
{
    m_lists->SubItems.SetPassFileDeep(passFile);
    m_lists->HistoryItems.SetPassFileDeep(passFile);
}

// Does not return acDefault: the item's own method comes first, then the program's, then acKbd.
TAutoCompleteMethod TInfo2Item::GetACM(TAutoCompleteMethod programDefault) const
{
    if (ACM != acDefault)
        return ACM;
    return programDefault != acDefault ? programDefault : acKbd;
}

// Works from the item's own Secret and settings; a link is not redirected to its master here.
QString TInfo2Item::GetOTP() const
{
    if (Secret.isEmpty())
        return {};
    return TsvOTPAuthenticator::GetOTP(Secret, -1, TotpDigits, TotpPeriod, static_cast<TOTPAlgorithm>(TotpAlg));
}

bool TInfo2Item::IsExpired() const
{
    // Most entries never expire: they need not ask the clock, which reads the time zone every time.
    return CanExpire(EDate) && IsExpiredOn(EDate, TodayDayNumber());
}

// The masks in URLs add to the main address and do not replace it: without a main address nothing
// matches.
bool TInfo2Item::IsURLMatches(const QString& address) const
{
    if (URL.isEmpty())
        return false;
    if (SameURL(address, GetURL()))
        return true;
    for (const QString& mask : URLs)
        if (MatchesMask(address, mask))
            return true;
    return false;
}

// Works in three steps: the capture is read into a plan, the plan is checked against the second
// key, and then it is applied. A refusal in the first two steps leaves the entry unchanged.
void TInfo2Item::LoadFromWebForm(const QString& data)
{
    if (data.isEmpty())
        return;
    struct TPlannedField
    {
        bool IsPassword;
        bool IsFirst; // goes to the entry's own user name or password
        QString Name;
        QString Value;
    };
    std::vector<TPlannedField> plan;
    {
        TXmlParser document;
        document.LoadText(data);
        bool haveUser = false;
        bool havePass = false;
        for (const auto& form : document.Root()->ChildNodes()) {
            const TXmlNode* inputs = form->GetChildNode(u"fields");
            // A form without inputs ends the capture: nothing of it is kept.
            if (!inputs || !inputs->HasChildNodes()) {
                document.SecureClear();
                return;
            }
            qsizetype j = 0;
            for (const auto& input : inputs->ChildNodes()) {
                // Counts skipped inputs as well and starts again with each form: an unnamed third
                // input becomes "fld_2".
                const qsizetype index = j++;
                if (input->Value.isEmpty())
                    continue;
                const QString type = input->GetAttribute(u"type");
                const bool isText = type.compare(u"text", Qt::CaseInsensitive) == 0 ||
                                    type.compare(u"email", Qt::CaseInsensitive) == 0 ||
                                    type.compare(u"number", Qt::CaseInsensitive) == 0;
                const bool isPassword = type.compare(u"password", Qt::CaseInsensitive) == 0;
                if (!isText && !isPassword)
                    continue;
                QString name = input->GetAttribute(u"name");
                if (name.isEmpty())
                    name = QStringLiteral("fld_%1").arg(index);
                // The flags live outside the form loop, so one user name and one password are
                // picked across all forms. Empty inputs were passed over above and do not use up
                // the place.
                bool& taken = isPassword ? havePass : haveUser;
                plan.push_back({isPassword, !taken, name, input->Value});
                taken = true;
            }
        }
        // The parsed document holds the captured passwords in plain text, so it is cleared here as
        // well as on the early return.
        document.SecureClear();
    }

    // Check before the first change that every value can be protected.
    bool locked = false;
    PassKey(locked);
    const bool fieldsUseKey = m_infoClass == icPassword || m_infoClass == icCustom;
    // The first text input becomes the login, which uses no second key, so it is not a reason to
    // refuse.
    for (const TPlannedField& field : plan)
        if (locked && ((field.IsPassword && field.IsFirst) || (!field.IsFirst && fieldsUseKey)))
            throw ESecondKeyLocked();

    QString sequence;
    for (TPlannedField& field : plan) {
        if (field.IsFirst) {
            if (field.IsPassword) {
                SetPass(field.Value);
                PassId = field.Name;
                sequence += QLatin1StringView("<PASS><TAB>");
            } else {
                SetLogin(field.Value);
                LoginId = field.Name;
                sequence += QLatin1StringView("<USER><TAB>");
            }
        } else {
            TPswField* custom = GetFields().Add();
            custom->Name = field.Name;
            custom->SetValue(field.Value);
            custom->InputId = field.Name;
            sequence += u'<' + field.Name + QLatin1StringView("><TAB>");
        }
        WipeString(field.Value);
    }
    // Removes the last "<TAB>", which is five characters long. A user name followed by a password
    // ends as "<USER><TAB><PASS><ENTER>". With an empty plan the sequence stays empty and Template
    // is left alone.
    sequence.chop(5);
    if (!sequence.isEmpty())
        Template = sequence + QLatin1StringView("<ENTER>");
}

int TInfo2Item::UsageFrequency() const
{
    // Whole days since creation, in either direction. The small addend lets a difference that
    // falls just short of a whole day through rounding count as that day.
    const double days = std::floor(std::fabs(Now() - Created) + 1e-9);
    // Uses per hundred days; the added day avoids dividing by zero on the first day. Ten uses
    // after 30 days give 1000 / 31, rounded to 32, which is level 2.
    const double v = std::nearbyint(UsageCount * 100.0 / (days + 1));
    if (v <= 20)
        return 1;
    if (v <= 50)
        return 2;
    if (v <= 90)
        return 3;
    if (v <= 150)
        return 4;
    return 5;
}

// The index is checked against the list before it is used. A checksum of 0 stands for no custom
// icon to show, be it hidden, out of range or not chosen.
void TInfo2Item::UpdateImage(const TIconItems& icons)
{
    const bool shown = ImageCustom && ImageIndex >= 0 && ImageIndex < icons.Count() && !icons[ImageIndex]->Hidden;
    ImageCRC = shown ? icons[ImageIndex]->CRC : 0;
}

// The default sequence, in whatever letter case, is not written.
bool TInfo2Item::IsTemplateStored() const
{
    return HasAutoCompleteSequence(m_infoClass) && Template.compare(kDefaultSequence, Qt::CaseInsensitive) != 0;
}

bool TInfo2Item::IsSubItemsStored() const
{
    return IsGroup && !m_lists->SubItems.IsEmpty();
}

bool TInfo2Item::IsTANsStored() const
{
    return !m_lists->TANs.IsEmpty();
}

// Attachments and URLs are written for entries alone, sub-items for folders alone; TANs and fields
// are not tied to either.
bool TInfo2Item::IsAttachmentsStored() const
{
    return !IsGroup && !m_lists->Attachments.IsEmpty();
}

bool TInfo2Item::IsURLsStored() const
{
    return !IsGroup && !URLs.IsEmpty();
}

// Looks at the item's own list, so the fields of a link's master do not count.
bool TInfo2Item::IsFieldsStored() const
{
    return !m_lists->Fields.IsEmpty();
}

bool TInfo2Item::IsRndCustomStored() const
{
    return RndType > 2;
}

// The folder an item came from is written while it lies directly in the trash list; elsewhere the
// value is left out.
bool TInfo2Item::IsSourceIDStored() const
{
    return m_collection && m_collection->FIsTrash;
}

} // namespace sv
