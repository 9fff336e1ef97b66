#pragma once

#include <QIODevice>
#include <QString>

#include <functional>

namespace sv {

enum class TFileAccess {
    Private, // 0600: settings, key files, anything that may hold secrets
    Shared,  // as the user's umask allows: exports the user hands on
};

// Makes a rename into the folder of fileName durable: the folder's entry is synced as well.
void SyncFolderOf(const QString& fileName);

// Replaces fileName atomically: write fills a temporary file beside it, which is flushed,
// synced and renamed over the target. On any failure the old file stays as it was and the
// error propagates (EFCreateError when the file cannot be made or replaced).
void WriteFileAtomically(const QString& fileName, const std::function<void(QIODevice&)>& write,
                         TFileAccess access = TFileAccess::Private);

} // namespace sv
