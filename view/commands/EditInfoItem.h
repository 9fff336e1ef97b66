#pragma once

class QWidget;

namespace sv {

class TInfo2Item;
class IViewDatabase;

// Opens the editor that fits the item: folders their properties, documents the document dialog, every
// other entry the entry dialog; read-only in the recycle bin or without the modify right. True on OK.
bool EditInfoItem(QWidget* owner, IViewDatabase& database, TInfo2Item& item);
// The view's Edit of an entry: its read right and conditions checked, then the editor, and a change it
// reports taken into the database (icons, category, the server's copy). True when a change was taken;
// a read-only database takes none.
bool EditAndTakeInfoItem(QWidget* owner, IViewDatabase& database, TInfo2Item& item);

} // namespace sv
