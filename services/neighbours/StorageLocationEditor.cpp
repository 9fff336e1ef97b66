#include "services/neighbours/StorageLocationEditor.h"

#include "platform/Slot.h"

#include "services/neighbours/FeatureNotAvailable.h"

namespace sv {
namespace {

TSlot<IStorageLocationEditor>& InstalledStorageLocationEditor()
{
    static TSlot<IStorageLocationEditor> editor{std::in_place_type<IStorageLocationEditor>};
    return editor;
}

} // namespace

bool IStorageLocationEditor::ExecuteStorageLocationProfile(TFileStorageItem&, bool)
{
    throw EFeatureNotAvailable();
}

IStorageLocationEditor& StorageLocationEditor()
{
    return InstalledStorageLocationEditor().Get();
}

std::unique_ptr<IStorageLocationEditor> SetStorageLocationEditor(std::unique_ptr<IStorageLocationEditor> editor)
{
    return InstalledStorageLocationEditor().Set(std::move(editor));
}

} // namespace sv
