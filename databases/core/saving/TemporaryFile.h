#pragma once

#include "databases/core/saving/SaveDatabase.h"

#include <QLatin1StringView>
#include <QString>

#include <sys/types.h>

namespace sv {

struct TCurFile;

inline constexpr QLatin1StringView kTemporarySuffix(".temp");

[[noreturn]] void RaiseSystemError(int code);

// A new, unique file beside the target ("<name>.XXXXXX.temp", 0600): no two databases of one folder
// share one, and no database named "*.temp" is ever written through itself. Removed unless kept.
class TTemporaryFile
{
public:
    explicit TTemporaryFile(const QString& target);
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;
    ~TTemporaryFile();

    int Handle() const noexcept { return m_handle; }
    const QString& Path() const noexcept { return m_path; }
    void CloseHandle();

    // Gives the file its final mode, makes its bytes durable and renames it over target.
    void ReplaceTarget(const QString& target, mode_t mode);

private:
    int m_handle = -1;
    QString m_path;
};

// The mode a replacement of target gets: that of the file it replaces, 0600 for a new one.
mode_t ReplacementMode(const QString& target);

// The document writer in force (tests may have replaced it).
TDocumentWriter CurrentDocumentWriter();
// Removes what interrupted saves of target left beside it.
void RemoveLeftoverTemporaryFiles(const QString& target);

// The upload of a saved local working copy to where the database lives; raises what failed.
bool UploadDatabaseFile(const TCurFile& curFile);

} // namespace sv
