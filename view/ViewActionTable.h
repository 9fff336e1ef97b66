#pragma once

#include <QKeyCombination>

#include <span>

namespace sv {

// How a command touches the open database: the read-only and rights gates of the action states use it.
enum class TActionChange : unsigned char {
    None,      // reads or shows only
    WithRight, // changes it; its own rule asks the right that allows that
    NoRight,   // changes it; nothing but the database's modify right can stop it
};

// One command of the database view.
struct TViewActionDef
{
    const char* Name;
    const char* Caption;
    QKeyCombination Shortcut = {};
    TActionChange Change = TActionChange::None;
    bool Checkable = false;
    // The entry type of an add command, the column of a sort command, the grouping of a grouping command.
    int Tag = -1;
    bool Hidden = false;
    // The command's picture in the shared command lists; none below 0.
    int Image = -1;
};

// Every command of the view, in menu order.
std::span<const TViewActionDef> ViewActionTable();

} // namespace sv
