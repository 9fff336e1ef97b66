#pragma once

#include "view/foldertree/FolderTreeModel.h"

namespace sv {

class TPassFile;

// Empties the tree and fills it with the favourites, all folders, recycle bin, templates, types and
// categories nodes, in this order, and the folders below the root; a null database leaves it empty.
// Favourite folders are listed below the favourites node only when asked for (the top bar does).
void BuildFolderTree(const TPassFile* passFile, TFolderTreeModel& tree, bool withFavoriteFolders);
// One node per folder of items below parent, depth first in collection order.
void AddFolderNodes(TFolderTreeModel& tree, TFolderTreeNode* parent, const TInfo2Items& items);
// The children of the types node (one per entry type the database uses) or of the categories node (one per
// category), made anew when it is expanded; other nodes are left alone.
void FillGroupingNode(const TPassFile& passFile, TFolderTreeModel& tree, TFolderTreeNode& node);
void AddFavoriteFolderNodes(const TPassFile& passFile, TFolderTreeModel& tree, TFolderTreeNode* favorites);

} // namespace sv
