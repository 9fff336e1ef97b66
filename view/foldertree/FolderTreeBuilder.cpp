/*
 * Fills the folder tree from a password file. The whole tree is rebuilt at once, except that the
 * type and category headings start without children and get them from FillGroupingNode. Nodes
 * point at the file's own collections, so the tree must be rebuilt before those go away.
 */
#include "view/foldertree/FolderTreeBuilder.h"

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "services/options/ProgramOptions.h"

#include <utility>

namespace sv {

void BuildFolderTree(const TPassFile* passFile, TFolderTreeModel& tree, bool withFavoriteFolders)
{
    const TFolderTreeUpdate update(tree);
    tree.Clear();
    // Checked after the clearing, so a null file leaves an empty tree rather than the old nodes.
    if (passFile == nullptr)
        return;

    TInfo2Items* passwords = &passFile->Passwords();
    TFolderTreeNode* favorites = tree.AddChild(nullptr, {passwords, vmFavorites, 0, {}});
    if (withFavoriteFolders)
        AddFavoriteFolderNodes(*passFile, tree, favorites);

    TFolderTreeNode* root = tree.AddChild(nullptr, {passwords, vmNormal, 0, {}});
    AddFolderNodes(tree, root, *passwords);
    root->Expanded = true;

    tree.AddChild(nullptr, {&passFile->TrashCan(), vmTrash, 0, {}});
    tree.AddChild(nullptr, {&passFile->InfoTemplates(), vmTemplates, 0, {}});
    // HasChildren is set while no child exists yet, marking the heading as one that can be filled
    // later.
    tree.AddChild(nullptr, {passwords, vmTypes, kGroupingNodeClass, {}})->HasChildren = true;
    tree.AddChild(nullptr, {passwords, vmCategories, kGroupingNodeClass, {}})->HasChildren = true;
}

void AddFolderNodes(TFolderTreeModel& tree, TFolderTreeNode* parent, const TInfo2Items& items)
{
    // An explicit stack instead of recursion: folders may nest as deep as the file says.
    std::vector<std::pair<TFolderTreeNode*, const TInfo2Items*>> pending{{parent, &items}};
    while (!pending.empty()) {
        auto [node, collection] = pending.back();
        pending.pop_back();
        std::vector<std::pair<TFolderTreeNode*, const TInfo2Items*>> children;
        for (const TInfo2Item& item : *collection) {
            if (!item.IsGroup)
                continue;
            TFolderTreeNode* child = tree.AddChild(node, {&item.SubItems(), vmNormal, 0, {}});
            children.emplace_back(child, &item.SubItems());
        }
        // Every node of a level is made before its children, so each level keeps the collection's order.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending.push_back(*it);
    }
}

// The list is flat: subfolders of a favourite get no nodes. Fingerprints that find nothing or find
// a plain entry are skipped, as are expired folders when HideExpiredList is set.
void AddFavoriteFolderNodes(const TPassFile& passFile, TFolderTreeModel& tree, TFolderTreeNode* favorites)
{
    for (const QString& fingerprint : passFile.Favorites) {
        const TInfo2Item* item = passFile.FindItem(fingerprint);
        if (item == nullptr || !item->IsGroup)
            continue;
        if (ProgramOptions.HideExpiredList && item->IsExpired())
            continue;
        tree.AddChild(favorites, {&item->SubItems(), vmFavorites, 0, {}});
    }
}

void FillGroupingNode(const TPassFile& passFile, TFolderTreeModel& tree, TFolderTreeNode& node)
{
    // The children carry the same mode as their heading, so only the level keeps a child from
    // being filled like one.
    if (node.Level() != 0)
        return;
    if (node.Data.Mode == vmTypes) {
        // Removing the old children first lets a node be filled repeatedly without duplicates.
        tree.RemoveChildren(&node);
        for (int infoClass = 0; infoClass <= 13; ++infoClass)
            if (passFile.InfoClasses & (1u << infoClass))
                tree.AddChild(&node, {&passFile.Passwords(), vmTypes, static_cast<quint8>(infoClass), {}});
    } else if (node.Data.Mode == vmCategories) {
        tree.RemoveChildren(&node);
        for (const QString& category : passFile.Categories)
            tree.AddChild(&node, {&passFile.Passwords(), vmCategories, 0, category});
    }
}

} // namespace sv
