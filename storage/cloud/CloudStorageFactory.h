#pragma once

#include "storage/cloud/CloudStorage.h"

#include <memory>

namespace sv {

class TCloudStorageFactory
{
public:
    // Raises Exception "Unsupported cloud storage type" for a kind without a connector.
    static std::unique_ptr<TSvCloudStorage> CreateStorage(TCloudStorageType storageType);
    // "Unknown" for a value outside the kinds.
    static QString GetDisplayName(TCloudStorageType storageType);
};

} // namespace sv
