#pragma once

#include <QString>

namespace sv {

class TFileStorageItem;

// What a view knows of how it was started: the record of a tab restored at start-up and the target the
// command line named.
struct TViewStartUp
{
    // The storage location of a tab restored at start-up; not owned.
    TFileStorageItem* FileStorageItem = nullptr;
    // A tab restored at start-up whose sign-in has not been shown yet.
    bool InitializationRequired = false;
    // The entry and the folder path named on the command line, taken by the first load.
    QString ShellEntry;
    QString ShellPath;
};

} // namespace sv
