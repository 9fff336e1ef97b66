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

// One page of a OneDrive (Graph) children listing into folder; gives "@odata.nextLink", empty at the end.
QString ReadOneDriveListingPage(const QByteArray& body, TCloudItems& folder);

// One page of a Box folder listing into folder; gives "total_count" (0 when absent).
qint32 ReadBoxListingPage(const QByteArray& body, TCloudItems& folder);

// The one reply of a HiDrive directory listing into folder, names URL-decoded; gives the directory's "id".
QString ReadHiDriveListing(const QByteArray& body, TCloudItems& folder);

// A HiDrive "mtime" member: seconds since 1970 as a UTC date-time, 0 when it is not a number.
TDateTime ReadUnixSeconds(const TJson& value);

// The text as one path segment or query value: everything but the unreserved characters percent-encoded.
QString PercentEncoded(const QString& text);

// The body as a JSON object; anything else raises Exception.
TJson ParseJsonObject(const QByteArray& body);

} // namespace sv
