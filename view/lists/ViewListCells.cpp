// The texts and images of the view's rows: the folder tree's nodes and the entry list's cells.
#include "view/lists/ViewListContents.h"

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "services/images/EntryImages.h"
#include "services/texts/EntryTexts.h"
#include "view/MainView.h"
#include "view/MainViewShared.h"
#include "view/foldertree/FolderTreeModel.h"
#include "view/lists/EntryListDisplay.h"
#include "view/lists/ListTexts.h"
#include "view/lists/ViewLists.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QPalette>
#include <QSize>

namespace sv {

using viewlists::IsRealFolder;
using viewlists::Latin;

namespace {

constexpr int kRowHeight = 32;
constexpr int kCategoryImages = 6;
// Category nodes take their images in turn from here: with six images, row 0 gets 113, row 5 gets
// 118 and row 6 starts again at 113.
constexpr int kFirstCategoryImage = 113;

} // namespace

TEntryListContext TViewListContents::ListContext() const
{
    // The file is tested before its setting is read; with no file open the flag is false.
    return {m_lists.CurrentListMode, GroupMode(),
            m_view.WorkingFile() != nullptr && m_view.WorkingFile()->LastShowEditPass};
}

QVariant TViewListContents::FolderDisplay(const TFolderTreeNode& node, int column, int role) const
{
    if (column != 0)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return GetFolderCellText(&node);
    case Qt::EditRole:
        // Renaming a real folder starts from its stored ID, whereas the display text is trimmed.
        // Other nodes offer the text they show.
        return IsRealFolder(node) ? node.Data.Entries->Owner()->ID : GetFolderCellText(&node);
    case Qt::DecorationRole:
        return ListImage(GetFolderImageIndex(&node));
    case Qt::SizeHintRole:
        // Only the height is fixed; -1 leaves the width unset.
        return QSize(-1, kRowHeight);
    default:
        return {};
    }
}

QVariant TViewListContents::EntryDisplay(const TNodeEntry& node, int column, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
        return EntryCellText(node, column, ListContext());
    case Qt::DecorationRole: {
        return ListImage(EntryCellImage(node, column, m_view.CustomIcons()));
    }
    case Qt::ForegroundRole:
        // Rows copied or cut are drawn dimmed until the paste.
        if (node.Entry && m_isMarked(node.Entry))
            return QApplication::palette().color(QPalette::Disabled, QPalette::Text);
        // Expired entries get the same dimmed colour as marked ones, so the two states look alike
        // and the order of the tests does not matter.
        if (node.Entry && node.Entry->IsExpired())
            return QApplication::palette().color(QPalette::Disabled, QPalette::Text);
        return {};
    case Qt::FontRole:
        // No entry means a grouping row, whose caption is set off from the entries by its weight.
        if (node.Entry == nullptr) {
            QFont font = QApplication::font();
            font.setWeight(QFont::DemiBold);
            return font;
        }
        return {};
    case Qt::TextAlignmentRole:
        // Centres the same two columns whose captions the model's headerData centres; an empty
        // variant leaves the others to the view's default.
        return column == 1 || column == 3 ? QVariant(Qt::AlignCenter) : QVariant();
    case Qt::SizeHintRole:
        return QSize(-1, kRowHeight);
    default:
        return {};
    }
}

QVariant TViewListContents::ListImage(int index) const
{
    const QIcon icon = m_view.imlMainSmall().Icon(index);
    // A null icon is returned as an empty variant, so that the view sees no decoration at all.
    return icon.isNull() ? QVariant() : QVariant(icon);
}

// Gives the caption for a node. No node, or a normal node whose entries have no owner, gives the
// root caption.
QString TViewListContents::GetFolderCellText(const TFolderTreeNode* node) const
{
    if (node == nullptr)
        return RootGroupCaption();
    const TNodeFolder& data = node->Data;
    const TInfo2Item* owner = data.Entries ? data.Entries->Owner() : nullptr;
    switch (data.Mode) {
    case vmNormal:
        return owner ? owner->ID.trimmed() : RootGroupCaption();
    case vmTrash:
        return Latin(listtexts::kRecycleBin);
    case vmFavorites:
        // Favourites that are folders share this mode with the favourites node itself; having an
        // owner tells them apart.
        return owner ? owner->ID.trimmed() : Latin(listtexts::kFavorites);
    case vmSearch:
        return Latin(listtexts::kSearchResults);
    case vmTypes:
        // kGroupingNodeClass marks the node above the single types, just as an empty category
        // marks the node above the single categories.
        return data.InfoClass == kGroupingNodeClass ? Latin(listtexts::kTypes) : InfoClassToStr(data.InfoClass);
    case vmCategories:
        return data.Category.isEmpty() ? Latin(listtexts::kCategories) : data.Category;
    case vmTemplates:
        return Latin(listtexts::kTemplates);
    }
    return RootGroupCaption();
}

int TViewListContents::GetFolderImageIndex(const TFolderTreeNode* node) const
{
    if (node == nullptr)
        return kDatabaseImage;
    const TNodeFolder& data = node->Data;
    // An owning item goes before the mode: a favourite that is a folder shows that folder's image,
    // and only the favourites node without an owner reaches 26 below.
    if (const TInfo2Item* owner = data.Entries ? data.Entries->Owner() : nullptr)
        return ItemImageIndex(m_view.CustomIcons(), *owner);
    switch (data.Mode) {
    case vmTrash:
        return 47;
    case vmFavorites:
        return 26;
    case vmTypes:
        return data.InfoClass == kGroupingNodeClass ? 30 : InfoClassToImageIndex(data.InfoClass);
    case vmCategories:
        // The image follows the node's row, not the category's name, so it can change when
        // categories are added or removed above it.
        return data.Category.isEmpty() ? 72 : kFirstCategoryImage + node->Row() % kCategoryImages;
    case vmTemplates:
        return 41;
    default:
        return kDatabaseImage;
    }
}

} // namespace sv
