#pragma once

#include "lists/EntryListModel.h"
#include "model/ModelTypes.h"

#include <QCollator>
#include <QString>

namespace sv {

class ICustomIcons;
class TInfo2Item;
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
TEntrySortKey EntrySortKey(const TNodeEntry& node, int column, const TEntryListContext& context,
                           const QCollator& collator);

} // namespace sv
