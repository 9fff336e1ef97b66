#pragma once

class QWidget;

namespace sv {

class TInfo2Item;
class IViewDatabase;

// Opens the editor that fits the item: folders their properties, documents the document dialog, every
// other entry the entry dialog; read-only in the recycle bin or without the modify right. True on OK.
bool EditInfoItem(QWidget* owner, IViewDatabase& database, TInfo2Item& item);

} // namespace sv
