#pragma once

#include "core/model/ModelTypes.h"
#include "view/lists/EntryListModel.h"

#include <QCollator>
#include <QHash>
#include <QString>

#include <unordered_map>
#include <vector>

namespace sv {

class ICustomIcons;
class TInfo2Item;
class TInfo2Items;
class TPassFile;

// Every secret on screen that may not be shown in plain.
inline constexpr auto kPasswordMask = "*******************";

inline constexpr int kExpiredImage = 122;
inline constexpr int kHighImportanceImage = 120;
inline constexpr int kLowImportanceImage = 121;
inline constexpr int kLinkImage = 108;

// What the entry list's cells depend on besides the row.
struct TEntryListContext
{
    TViewMode Mode = vmNormal;
    qint32 GroupMode = 0;
    // The database's "Passwords hidden by default" is off.
    bool ShowPasswords = false;
};

// The plain password only when passwords are shown, the entry may be read and its second password,
// if any, is unlocked; else the mask when it has one.
QString PasswordCellText(const TInfo2Item& entry, bool showPasswords);
QString EntryCellText(const TNodeEntry& node, int column, const TEntryListContext& context);
// -1 for none; icons are the database's custom icons (none: the standard pictures only).
int EntryCellImage(const TNodeEntry& node, int column, const ICustomIcons* icons = nullptr);
// Compared case-sensitively and in the user's locale.
QCollator EntryListCollator();
// An entry's position in its collection, or among the favourites in that mode, -1 when not there;
// each collection and the favourites are indexed once, on first use, so a sort by position stays
// linear in the number of rows. Valid only while the collections do not change.
class TEntryPositions
{
public:
    int Of(const TInfo2Item& entry, TViewMode mode);

private:
    std::unordered_map<const TInfo2Items*, std::unordered_map<const TInfo2Item*, int>> m_collections;
    std::unordered_map<const TPassFile*, QHash<QString, int>> m_favorites;
};

TEntrySortKey EntrySortKey(const TNodeEntry& node, int column, const TEntryListContext& context,
                           const QCollator& collator, TEntryPositions& positions);
// Appends the keys of a sibling list, sharing one TEntryPositions.
void EntrySortKeys(const std::vector<const TNodeEntry*>& nodes, int column, const TEntryListContext& context,
                   const QCollator& collator, std::vector<TEntrySortKey>& keys);

} // namespace sv
