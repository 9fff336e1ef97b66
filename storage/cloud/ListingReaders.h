#pragma once

#include "storage/cloud/CloudItems.h"

#include <QByteArray>
#include <QString>

namespace sv {

// One page of a Dropbox folder listing into folder: its entries appended in order. Gives whether more
// pages follow and their cursor. Raises Exception on a body that is not the expected JSON.
bool ReadDropboxListingPage(const QByteArray& body, TCloudItems& folder, QString& cursor);

// One page of a Google Drive file listing into folder; gives the next page's token, empty at the end.
QString ReadGoogleListingPage(const QByteArray& body, TCloudItems& folder);

// The body as a JSON object; anything else raises Exception.
TJson ParseJsonObject(const QByteArray& body);

} // namespace sv
