/*
 * Gives the caption for an action code; both directions of adding, moving or updating share one
 * text, so a caption alone does not tell which database changes.
 */
#include "databases/core/sync/SyncActions.h"

#include "databases/core/sync/SyncTexts.h"

namespace sv {

QString SyncActionCaption(int action)
{
    switch (action) {
    case kSyncAddToFirst:
    case kSyncAddToSecond:
        return QString::fromUtf8(synctexts::kAdd);
    case kSyncSkip:
        return QString::fromUtf8(synctexts::kSkip);
    case kSyncMoveFirst:
    case kSyncMoveSecond:
        return QString::fromUtf8(synctexts::kMove);
    case kSyncUpdateFirst:
    case kSyncUpdateSecond:
        return QString::fromUtf8(synctexts::kUpdate);
    case kSyncDelete:
        return QString::fromUtf8(synctexts::kDelete);
    default:
        return {};
    }
}

} // namespace sv
