#pragma once

#include <memory>

namespace sv {

class TFileStorageItem;

// The storage-location editor of the storage subsystem, for the windows that add a location of their
// own (the properties' backup server). Until it is installed it raises EFeatureNotAvailable.
class IStorageLocationEditor
{
public:
    virtual ~IStorageLocationEditor() = default;
    // Edits the location (isNew: one being added); true on OK with the edits written into it. A cancel
    // gives false; a failure raises with its text.
    virtual bool ExecuteStorageLocationProfile(TFileStorageItem& location, bool isNew);
};

IStorageLocationEditor& StorageLocationEditor();
// Installs a replacement (nullptr: the stand-in) and returns the one it replaces.
std::unique_ptr<IStorageLocationEditor> SetStorageLocationEditor(std::unique_ptr<IStorageLocationEditor> editor);

} // namespace sv
