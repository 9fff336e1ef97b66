#pragma once

#include "core/model/ModelTypes.h"

#include <QCollator>
#include <QString>
#include <Qt>

#include <array>
#include <set>

class QModelIndex;

namespace sv {

inline constexpr int kViewModes = vmTemplates + 1;

class TFolderTreeNode;
class TMainView;

// The view's two lists: the keys and the double click of its trees, and the folder tree's order and
// expanded folders kept when its nodes are made anew. Owned by the view, made in its constructor.
class TViewLists
{
public:
    explicit TViewLists(TMainView& view);
    TViewLists(const TViewLists&) = delete;
    TViewLists& operator=(const TViewLists&) = delete;

    // Hands the trees' keys and the entry list's double click to the part; once, when the trees are made.
    void InstallTreeKeys();
    // The keys of the two trees: true when the key ran (or was meant for) a command of the tree.
    bool vtEntriesKeyDown(int key);
    bool vtFoldersKeyDown(int key);
    // The keys the folder tree claims before the window's shortcuts (F2 copies the password elsewhere).
    static bool IsFolderTreeKey(int key, Qt::KeyboardModifiers modifiers);
    // A double click on a row that holds an entry runs the double-click action after the click.
    void vtEntriesNodeDblClick(const QModelIndex& index);

    // The sort column of each list mode.
    std::array<qint32, kViewModes>& SortColumns() { return m_sortColumns; }
    const std::array<qint32, kViewModes>& SortColumns() const { return m_sortColumns; }
    // The grouping of the entry list (the options' GroupMode at first).
    int GroupMode() const { return FGroupMode; }
    void SetGroupMode(int groupMode) { FGroupMode = groupMode; }
    // The order of the folder tree's real folders, and the collation of the names both lists sort by.
    bool FolderSortDescending() const { return FFolderSortDescending; }
    void SetFolderSortDescending(bool descending) { FFolderSortDescending = descending; }
    QCollator& Collator() { return m_collator; }
    void SortFolderNodes(TFolderTreeNode* parent);
    // The expanded folders by fingerprint, and expanding them again after the nodes were made anew.
    std::set<QString> ExpandedFolders(TFolderTreeNode* parent) const;
    void ExpandFolders(TFolderTreeNode* parent, const std::set<QString>& fingerprints);

private:
    TMainView& m_view;
    std::array<qint32, kViewModes> m_sortColumns{};
    qint32 FGroupMode = 0;
    bool FFolderSortDescending = false;
    QCollator m_collator;
};

} // namespace sv
