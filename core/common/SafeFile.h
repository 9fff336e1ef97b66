#pragma once

#include <QFileDevice>
#include <QIODevice>
#include <QString>

#include <functional>

namespace sv {

enum class TFileAccess {
    Private, // 0600: settings, key files, anything that may hold secrets
    Shared,  // as the user's umask allows: exports the user hands on
};

// The errno behind the failed write of the file, 0 when it reports none or Qt kept only the kind of the error:
// Qt names a full disk by a kind of its own.
int WriteFailureErrno(const QFileDevice& file);

// Makes a rename into the folder of fileName durable: the folder's entry is synced as well.
void SyncFolderOf(const QString& fileName);

// Replaces fileName atomically: write fills a temporary file beside it, which is flushed,
// synced and renamed over the target. On any failure the old file stays as it was and the
// error propagates (EFCreateError when the file cannot be made or replaced, EWriteError carrying the
// system's error when it cannot be written).
void WriteFileAtomically(const QString& fileName, const std::function<void(QIODevice&)>& write,
                         TFileAccess access = TFileAccess::Private);

} // namespace sv
