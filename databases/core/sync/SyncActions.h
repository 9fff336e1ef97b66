#pragma once

#include <QString>

namespace sv {

// The actions of a synchronisation row. Each code is also the index of its picture in the small icons.
inline constexpr int kSyncAddToFirst = 3;
inline constexpr int kSyncAddToSecond = 5;
inline constexpr int kSyncSkip = 15;
inline constexpr int kSyncMoveFirst = 91;
inline constexpr int kSyncMoveSecond = 92;
inline constexpr int kSyncUpdateFirst = 126;
inline constexpr int kSyncUpdateSecond = 127;
inline constexpr int kSyncDelete = 135;

// The groups of the differences, in the order they are shown; the value is the group row's kind.
enum class TSyncGroup {
    Moved = -3,
    Missing = -1,
    Modified = -2,
};

// The caption of an action; empty for a code that is none of the above.
QString SyncActionCaption(int action);

} // namespace sv
