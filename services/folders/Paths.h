#pragma once

#include <QString>

namespace sv {

// True when the text contains "://" anywhere.
bool IsURL(const QString& text);

// The form in which the options store a path in portable mode: relative to the program folder when the
// path lies on the program's volume, otherwise (and for URLs) unchanged.
QString MakePortablePath(const QString& path);

// The form in which the recent lists keep a database or key file and look it up: the portable form in
// portable mode; otherwise the absolute path with links resolved (a relative one taken against the program
// folder), so that it means the same file whichever folder the program is started from. A URL is unchanged.
QString StoredFilePath(const QString& path);

// The usable absolute path of a stored one (a URL unchanged): environment references expanded, a leading "~"
// taken as the home folder, a relative path taken against the program folder; an empty text stays empty. The
// current folder is left alone.
QString ResolveProgramPath(const QString& stored);

// The path with the home folder in front written as "~"; any other path unchanged.
QString WithHomeAsTilde(const QString& path);
// A stored folder as the user sees it: a text with %NAME% references shows them expanded, with the home
// folder as "~"; any other text as it is stored.
QString FolderForDisplay(const QString& stored);
// What to store for a folder shown by FolderForDisplay: the stored text while the user left what is shown
// alone, else the text shown.
QString FolderFromDisplay(const QString& shown, const QString& stored);

// The text with its %NAME% references to environment variables expanded, trimmed. Names compare without
// regard to case, as the stored texts expect; "UserProfile" stands for the home folder when it is not set.
// A reference to a variable that does not exist stays as it is.
QString ExpandEnvironmentPath(const QString& text);

} // namespace sv
