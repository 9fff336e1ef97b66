#pragma once

#include <QString>

namespace sv {

class TFolderTreeNode;

// What the source files of the view's lists share and nothing else needs.
namespace viewlists {

// The hidden column that shows where an entry of the recycle bin or of the search results lives.
inline constexpr int kLocationColumn = 13;

inline QString Latin(const char* text)
{
    return QString::fromLatin1(text);
}

// A node of a folder of the database, not one of the special nodes.
bool IsRealFolder(const TFolderTreeNode& node);

} // namespace viewlists

} // namespace sv
