#pragma once

#include "core/model/ServerItems.h"

#include <QString>

#include <span>

namespace sv {

// The cloud-drive connector a storage location keeps, as the services see it: the location owns it and
// frees it; the connectors themselves derive from it with the remote-file code.
class TCloudConnector
{
public:
    virtual ~TCloudConnector() = default;
};

// One WebDAV service preset of the storage-location editor.
struct TWebDAVServicePreset
{
    QString Name;
    QString Server;
    qint32 Mode = 0;
    QString Folder;
    qint32 ImageIndex = -1;
    TServerType ServerType = stWebDAVs;
};

// The presets are the remote-file code's data; it registers its table at start-up, and the
// icon loader writes each preset's image index into it.
std::span<TWebDAVServicePreset> WebDAVServicePresets();
void RegisterWebDAVServicePresets(std::span<TWebDAVServicePreset> presets);

} // namespace sv
