/*
 * Holds a database in memory and applies its access rules, limits and clean-up to three item
 * trees: the entries, the recycle bin and the entry templates. Permissions are merged into one set
 * of rights, and entries the user may not use are then taken out of the tree and parked in
 * m_withheld. Code that writes the database runs inside WithWithheldItems, which puts the parked
 * items back for that time and parks them again afterwards. The remaining methods are mostly walks
 * over the entry tree that clear, collect or look up data by fingerprint.
 */
#include "core/model/PassFile.h"

#include "core/common/Fingerprint.h"
#include "core/common/Integers.h"
#include "core/common/LocaleText.h"
#include "core/model/ItemDeletion.h"
#include "core/model/UnlockedKeys.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <exception>
#include <functional>
#include <set>

namespace sv {

TPassFile::TPassFile()
    : LastModified(Now()), FPasswords(std::make_unique<TInfo2Items>(nullptr, this)),
      FGlobalFields(std::make_unique<TPswFields>()), FTrashCan(std::make_unique<TInfo2Items>(nullptr, this)),
      FMPHistoryItems(std::make_unique<TMPHistoryItems>()), FGenTemplates(std::make_unique<TGenTemplates>()),
      FIconItems(std::make_unique<TIconItems>()), FAccessPermissions(std::make_unique<TPWDAccessUsers>()),
      FInfoTemplates(std::make_unique<TInfo2Items>(nullptr, this))
{
    FTrashCan->FIsTrash = true;
    FInfoTemplates->FIsTemplates = true;
}

TPassFile::~TPassFile() = default;

namespace {

// Visits every item of a collection at every depth, folders before their contents.
void ForEachItem(const TInfo2Items& collection, const std::function<void(TInfo2Item&)>& visit)
{
    for (TInfo2Item& item : collection) {
        visit(item);
        if (item.IsGroup)
            ForEachItem(item.SubItems(), visit);
    }
}

// Reads the number after the equals sign: "F=5" gives 5. Without a sign indexOf yields -1, so the
// whole line is parsed, and text that is no number counts as 0.
std::uint32_t LineValue(const QString& line)
{
    return static_cast<std::uint32_t>(StrToIntDef(QStringView(line).sliced(line.indexOf(u'=') + 1), 0));
}

// Compares only the part before the equals sign, or the whole line if there is none, so "AB=3" is
// found under "ab".
qsizetype IndexOfName(const QStringList& lines, QStringView name)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const qsizetype equals = lines[i].indexOf(u'=');
        if (QStringView(lines[i]).first(equals < 0 ? lines[i].size() : equals).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Merges item-rights lines: the bits of lines of the same fingerprint are ORed together.
void MergeItemRights(QStringList& merged, const QStringList& lines)
{
    for (const QString& line : lines) {
        const qsizetype equals = line.indexOf(u'=');
        const QStringView name = QStringView(line).first(equals < 0 ? line.size() : equals);
        // Merging "F=1" with "F=4" leaves the single line "F=5". The sum of bits is written as a
        // signed number, so a set top bit appears as a minus sign, which the cast in LineValue
        // turns back into the same bits.
        const qsizetype at = IndexOfName(merged, name);
        if (at < 0)
            merged << line;
        else
            merged[at] = merged[at].left(merged[at].indexOf(u'=')) + u'=' +
                         QString::number(static_cast<std::int32_t>(LineValue(merged[at]) | LineValue(line)));
    }
}

bool IsDocumentOf(const TInfo2Items& collection, const QString& fileName)
{
    bool found = false;
    ForEachItem(collection, [&](TInfo2Item& item) {
        if (!item.IsGroup && item.InfoClass() == icDocument && item.GetDocumentNameInDB() == fileName)
            found = true;
    });
    return found;
}

} // namespace

TKDFParameters TPassFile::KDFParameters() const
{
    return {KDFType, KDFIterations, KDFTimeCost, KDFMemoryCost, KDFParallelism};
}

// Walks the three trees in this order and returns the first hit; m_index is not consulted, so the
// cost grows with the size of the database.
TInfo2Item* TPassFile::FindItem(const QString& fingerprint) const
{
    for (const TInfo2Items* list : {FPasswords.get(), FTrashCan.get(), FInfoTemplates.get()})
        if (TInfo2Item* item = list->FindByFinger(fingerprint, true))
            return item;
    return nullptr;
}

TPWDAccessRights* TPassFile::GetActiveSeal(const TInfo2Item& item) const
{
    if (!AccessPolicy)
        return nullptr;
    const TDateTime now = Now();
    for (TPWDAccessRights& permission : *FAccessPermissions) {
        // A seal does not bind the user who issued it, and one outside its active period is
        // ignored.
        if (permission.Issuer.compare(UserID, Qt::CaseInsensitive) == 0 || !permission.IsActive(now))
            continue;
        if (permission.SealStatus < 1 || permission.SealStatus > 3)
            continue;
        // A seal on a folder covers what lies below it, so the search climbs from the item through
        // its parent folders.
        for (const TInfo2Item* covered = &item; covered; covered = covered->ParentItem())
            if (NamesItem(permission.ItemAllowRights, covered->FingerPrint))
                return &permission;
    }
    return nullptr;
}

void TPassFile::Loaded()
{
    if (FingerPrint.isEmpty())
        FingerPrint = NewFingerprint();
    const bool hasDefault = std::any_of(Templates.begin(), Templates.end(), [](const QString& sequence) {
        return sequence.compare(kDefaultSequence, Qt::CaseInsensitive) == 0;
    });
    // The default sequence goes to the front here, whereas UpdateTemplates appends it.
    if (!hasDefault)
        Templates.prepend(kDefaultSequence);
    ApplyRecycleBinSettings();
}

qint32 TPassFile::PasswordsCount() const
{
    // The count is a stored number, so it is refreshed before it is read.
    FPasswords->UpdateItemsCount();
    return FPasswords->ItemsCount();
}

std::vector<TInfo2Item*> TPassFile::FindEntriesByTitle(const QString& windowTitle) const
{
    constexpr std::size_t limit = 40;
    std::vector<TInfo2Item*> found;
    const std::function<void(const TInfo2Items&)> scan = [&](const TInfo2Items& collection) {
        for (TInfo2Item& item : collection) {
            if (item.IsGroup) {
                scan(item.SubItems());
                continue;
            }
            // An empty WndTitle is contained in any window title and would match them all, so such
            // entries are dropped before the comparison.
            if (!item.CanRead(true) || item.IsExpired() || item.WndTitle.isEmpty())
                continue;
            // Either text may contain the other: an entry for "Bank" matches the window "My Bank -
            // Browser", and the reverse holds too.
            if (item.WndTitle.contains(windowTitle, Qt::CaseInsensitive) ||
                windowTitle.contains(item.WndTitle, Qt::CaseInsensitive)) {
                found.push_back(&item);
                // Past the limit only this folder's walk ends; the folders around it go on.
                if (found.size() > limit)
                    return;
            }
        }
    };
    scan(*FPasswords);
    return found;
}

bool TPassFile::CheckSecondKey(const QString& password) const
{
    // No stored hash means that no second password is set, so any input passes.
    if (Hash.isEmpty())
        return true;
    try {
        const TSecondPasswordHash derived = HashSecondPassword(password);
        if (Hash.compare(derived.Hash, Qt::CaseInsensitive) != 0)
            return false;
        // A correct password also leaves its derived key in UnlockedKeys, filed under the stored
        // hash, so this check has a lasting effect.
        UnlockedKeys().Add(Hash, derived.Key);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void TPassFile::UpdateAccessRights(TDateTime moment)
{
    // Without permissions the stored AccessRights, AccessAllow and AccessDeny stay as they are,
    // and only the Can flags are derived again.
    if (!FAccessPermissions->IsEmpty()) {
        AccessAllow.clear();
        AccessDeny.clear();
        quint32 allow = 0;
        quint32 deny = 0;
        for (const TPWDAccessRights& permission : *FAccessPermissions) {
            if (!permission.IsActive(moment))
                continue;
            allow |= permission.Attr;
            deny |= permission.AttrDeny;
            MergeItemRights(AccessAllow, permission.ItemAllowRights);
            MergeItemRights(AccessDeny, permission.ItemDenyRights);
        }
        // A denial in one permission beats a grant in another: allow bits 0111 and deny bits 0010
        // leave 0101. If no permission is active, the result is 0.
        AccessRights = allow & ~deny;
    }
    CanRead = AccessRights & rights::Read;
    CanModify = AccessRights & rights::Update;
    CanInsert = AccessRights & rights::Create;
    CanDelete = AccessRights & rights::Delete;
    CanAddonFill = AccessRights & rights::AddonFill;
    CanAddonSuggest = AccessRights & rights::AddonOffer;
    CanShare = AccessRights & rights::Share;
    CanSeal = AccessRights & rights::Seal;
    CanSecondPass = AccessRights & rights::SecondPass;
}

// Lists the granted items and the folders above them, so that a grant deep in the tree keeps the
// path to it visible. A grant on entry E in folder B inside folder A yields E, B and A.
void TPassFile::UpdateIncludedFolders()
{
    AccessInclude.clear();
    for (const QString& line : AccessAllow) {
        if ((LineValue(line) & (rights::Read | rights::Use)) == 0)
            continue;
        const QString fingerprint = line.left(line.indexOf(u'='));
        if (const qsizetype denied = IndexOfName(AccessDeny, fingerprint);
            denied >= 0 && (LineValue(AccessDeny[denied]) & rights::Use))
            continue;
        for (const TInfo2Item* item = FindItem(fingerprint); item; item = item->ParentItem())
            if (!AccessInclude.contains(item->FingerPrint, Qt::CaseInsensitive))
                AccessInclude << item->FingerPrint;
    }
}

bool TPassFile::ApplyAccessRights()
{
    if (!AccessPolicy)
        return true;
    // The order matters: the included folders are computed from the merged item rights, and they
    // must be known, with the tree still whole, before WithholdUnusable takes items out.
    UpdateAccessRights(AccessCheckTime);
    UpdateIncludedFolders();
    if ((AccessRights & rights::Use) == 0)
        return false;
    // The limit counts only when both times are above 1. A refusal here or above returns before
    // anything is withheld, so the caller must not go on to show the entries.
    if (AccessLimitTime > 1 && AccessCheckTime > 1 && AccessLimitTime < AccessCheckTime)
        return false;
    WithholdUnusable(*FPasswords);
    return true;
}

void TPassFile::WithholdUnusable(TInfo2Items& collection)
{
    // Runs backwards because Withhold removes the item at i, which would shift the ones still to
    // be visited. Sub-items are handled before their folder, an order RestoreWithheld depends on.
    for (qsizetype i = collection.Count() - 1; i >= 0; --i) {
        TInfo2Item& item = *collection[i];
        item.AccessAllowFlag = ItemRightsOf(AccessAllow, item.FingerPrint);
        item.AccessDenyFlag = ItemRightsOf(AccessDeny, item.FingerPrint);
        if (item.IsGroup)
            WithholdUnusable(item.SubItems());
        // A folder the user may not use still stays if it leads to a granted item.
        if (!item.CanUse() && !AccessInclude.contains(item.FingerPrint, Qt::CaseInsensitive))
            Withhold(item);
    }
}

void TPassFile::Withhold(TInfo2Item& item)
{
    TInfo2Items& collection = *item.Collection();
    const TInfo2Item* folder = item.ParentItem();
    // The position has to be read before Extract, which hands over ownership and leaves the
    // collection without the item.
    const qsizetype index = collection.IndexOf(&item);
    m_withheld.push_back({folder ? folder->FingerPrint : QString(), index, collection.Extract(index)});
}

void TPassFile::RestoreWithheld()
{
    // Undoes the removals last to first, so a folder is back before its sub-items look for it and
    // lower positions are filled first. If B at 1 and D at 3 were taken from A, B, C, D, the
    // records read D, B; B returns to 1, then D to 3.
    for (auto withheld = m_withheld.rbegin(); withheld != m_withheld.rend(); ++withheld) {
        TInfo2Items* target = FPasswords.get();
        if (!withheld->ParentFingerprint.isEmpty()) {
            TInfo2Item* folder = FindItem(withheld->ParentFingerprint);
            // A folder deleted for good takes nothing of the other users with it: the item goes
            // to the recycle bin instead.
            target = folder && folder->IsGroup ? &folder->SubItems() : FTrashCan.get();
        }
        // The collection may have become shorter since: an item recorded at 5 is appended when
        // only 2 remain.
        target->AdoptAt(std::min(withheld->Index, target->Count()), std::move(withheld->Item));
    }
}

void TPassFile::WithWithheldItems(const std::function<void()>& write)
{
    if (m_withheld.empty()) {
        write();
        return;
    }
    // The plain pointers are gathered first because RestoreWithheld moves ownership out of the
    // records. They keep the original order, so parking the items again takes place in the
    // sequence that restoring needs.
    std::vector<TInfo2Item*> items;
    for (const TWithheldItem& withheld : m_withheld)
        items.push_back(withheld.Item.get());
    RestoreWithheld();
    // Runs even when write throws, so the withheld items do not stay in the visible tree. The
    // emptied records are dropped first, and Withhold notes each item's current place.
    const auto again = qScopeGuard([this, &items] {
        m_withheld.clear();
        for (TInfo2Item* item : items)
            Withhold(*item);
    });
    write();
}

QStringList TPassFile::WithheldFingerprints() const
{
    QStringList fingerprints;
    for (const TWithheldItem& withheld : m_withheld) {
        fingerprints << withheld.Item->FingerPrint;
        // Sub-items withheld before their folder are no longer in it, but have records of their
        // own and are listed through those.
        ForEachItem(withheld.Item->SubItems(), [&](TInfo2Item& item) { fingerprints << item.FingerPrint; });
    }
    return fingerprints;
}

void TPassFile::SetReadOnly()
{
    constexpr quint32 changes = rights::Update | rights::Create | rights::Delete;
    AccessRights &= ~changes;
    // UpdateAccessRights rebuilds AccessRights from the permissions, so the bits must go there too
    // or the next call would bring them back.
    for (TPWDAccessRights& permission : *FAccessPermissions)
        permission.Attr &= ~changes;
}

void TPassFile::ApplyRecycleBinSettings(const TDocumentRemover& removeDocument)
{
    std::exception_ptr failure;
    // Deletes from the front: with 12 items and 10 to keep, the first two go. The second test ends
    // the loop at an empty bin if the number to keep is negative.
    while (FTrashCan->Count() > RecycleKeepNumber && FTrashCan->Count() > 0) {
        try {
            DeleteItemWithDocuments((*FTrashCan)[0], removeDocument);
        } catch (...) {
            // The item is freed even when removing a document throws, so the loop still advances;
            // the first failure waits until the bin has been trimmed.
            if (!failure)
                failure = std::current_exception();
        }
        Modified = true;
    }
    if (failure)
        std::rethrow_exception(failure);
}

void TPassFile::ClearAttachments()
{
    ForEachItem(*FPasswords, [](TInfo2Item& item) {
        // Certificate entries keep their attachments.
        if (item.InfoClass() != icCertificate)
            item.Attachments().Clear();
    });
}

void TPassFile::ClearHistory()
{
    ForEachItem(*FPasswords, [](TInfo2Item& item) { item.HistoryItems().Clear(); });
}

void TPassFile::ClearIcons()
{
    if (ImageCustom) {
        ImageCustom = false;
        ImageName.clear();
        ImageIndex = -1;
    }
    // Items drop their references before the icon list is emptied, so none is left naming an icon
    // that is gone.
    ForEachItem(*FPasswords, [](TInfo2Item& item) {
        if (item.ImageCustom) {
            item.ImageCustom = false;
            item.ImageName.clear();
            item.ImageIndex = -1;
        }
    });
    FIconItems->Clear();
}

void TPassFile::CopyPropsTo(TPassFile& destination) const
{
    destination.Hash = Hash;
    destination.Comments = Comments;
    destination.Hint = Hint;
}

void TPassFile::SortFavorites(bool ascending)
{
    std::stable_sort(Favorites.begin(), Favorites.end(), [&](const QString& a, const QString& b) {
        const TInfo2Item* first = FPasswords->FindByFinger(a, true);
        const TInfo2Item* second = FPasswords->FindByFinger(b, true);
        if (!first || !second)
            return false;
        // Descending order flips the comparison instead of reversing the list, so the stable sort
        // keeps favorites with equal names in their present order either way.
        const int order = QString::localeAwareCompare(first->ID, second->ID);
        return ascending ? order < 0 : order > 0;
    });
}

void TPassFile::UpdateTemplates()
{
    // Looks at the list as it stands at each call, so a sequence shared by several entries, in
    // whatever case, is added once.
    auto holds = [this](const QString& sequence) {
        return std::any_of(Templates.begin(), Templates.end(),
                           [&](const QString& held) { return held.compare(sequence, Qt::CaseInsensitive) == 0; });
    };
    if (!holds(kDefaultSequence))
        Templates << kDefaultSequence;
    ForEachItem(*FPasswords, [&](TInfo2Item& item) {
        if (!item.Template.isEmpty() && !holds(item.Template))
            Templates << item.Template;
    });
}

// Deletes the files in the folder that nothing accounts for; those kept are the database file,
// documents of entries in the main tree or the bin, and documents of withheld entries. Subfolders
// are not touched, and a missing folder is no error.
void TPassFile::ValidateDatabaseOnDisk(const QString& folderName) const
{
    const QDir folder(folderName);
    if (!folder.exists())
        return;
    const QStringList withheld = WithheldFingerprints();
    for (const QFileInfo& file : folder.entryInfoList(QDir::Files | QDir::Hidden)) {
        const QString name = file.fileName();
        if (name == QLatin1StringView("_database.vltd") || IsDocumentOf(*FPasswords, name) ||
            IsDocumentOf(*FTrashCan, name))
            continue;
        // The documents of withheld entries belong to other users.
        const bool isWithheld = std::any_of(withheld.begin(), withheld.end(), [&](const QString& fingerprint) {
            // Withheld entries are out of the tree, so the file name is rebuilt from the
            // fingerprint: "AB-12" becomes "ab12".
            return QString(fingerprint).toLower().remove(u'-') == name;
        });
        if (!isWithheld)
            QFile::remove(file.absoluteFilePath());
    }
}

void TPassFile::AddToIndex(TInfo2Item* item)
{
    if (item)
        m_index.insert(item->FingerPrint, item);
}

void TPassFile::DeleteFromIndex(const TInfo2Item* item)
{
    // The key is the current fingerprint, so an item must leave the index before its fingerprint
    // changes, or the old key stays behind.
    if (item)
        m_index.remove(item->FingerPrint);
}

void TPassFile::CopyItemIcon(TPassFile& target, const TInfo2Item& source, TInfo2Item& targetItem) const
{
    if (!source.ImageCustom) {
        targetItem.ImageIndex = source.ImageIndex;
        targetItem.ImageCustom = false;
        targetItem.ImageName.clear();
        return;
    }
    const TIconItem* icon = FIconItems->FindByName(source.ImageName);
    // A custom icon that this database does not hold leaves the target item without an icon.
    if (!icon) {
        targetItem.ImageIndex = -1;
        targetItem.ImageCustom = false;
        targetItem.ImageName.clear();
        return;
    }
    // Icons are matched by name alone, so one of that name already in the target is reused and not
    // overwritten.
    TIconItem* targetIcon = target.FIconItems->FindByName(icon->Name);
    if (!targetIcon) {
        targetIcon = target.FIconItems->Add();
        icon->AssignTo(*targetIcon);
    }
    // The index is the position in the target's own list: an icon at 7 here, added to a list of 3,
    // gets 3 there.
    targetItem.ImageIndex = static_cast<qint32>(target.FIconItems->IndexOf(targetIcon));
    targetItem.ImageCustom = true;
    targetItem.ImageName = targetIcon->Name;
}

} // namespace sv
