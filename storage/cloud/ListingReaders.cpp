#include "storage/cloud/ListingReaders.h"

#include "core/common/Exceptions.h"

namespace sv {
namespace {

const TJson& ArrayMember(const TJson& object, const char* name)
{
    static const TJson kEmpty = TJson::array();
    const auto found = object.find(name);
    if (found == object.end())
        return kEmpty;
    if (!found->is_array())
        throw EConvertError(QStringLiteral("The JSON member \"%1\" is not an array.").arg(QLatin1String(name)));
    return *found;
}

} // namespace

TJson ParseJsonObject(const QByteArray& body)
{
    TJson value = TJson::parse(body.constData(), body.constData() + body.size(), nullptr, false);
    if (!value.is_object())
        throw Exception(QStringLiteral("The answer is not a JSON object."));
    return value;
}

bool ReadDropboxListingPage(const QByteArray& body, TCloudItems& folder, QString& cursor)
{
    const TJson page = ParseJsonObject(body);
    for (const TJson& entry : ArrayMember(page, "entries")) {
        if (!entry.is_object())
            continue;
        TCloudItem* item = folder.Add();
        item->SetIsFolder(JSONGetString(entry, ".tag").compare(QLatin1String("folder"), Qt::CaseInsensitive) == 0);
        item->Id = JSONGetString(entry, "id");
        item->Name = JSONGetString(entry, "name");
        item->Path = JSONGetString(entry, "path_display");
        if (entry.contains("client_modified"))
            item->LastModified = ReadUtcTime(JSONGetString(entry, "client_modified"));
        item->Size = JSONGetInt64(entry, "size", 0);
        item->ContentHash = JSONGetString(entry, "content_hash");
    }
    cursor = JSONGetString(page, "cursor");
    return JSONGetBoolean(page, "has_more", false);
}

QString ReadGoogleListingPage(const QByteArray& body, TCloudItems& folder)
{
    const TJson page = ParseJsonObject(body);
    for (const TJson& entry : ArrayMember(page, "files")) {
        if (!entry.is_object())
            continue;
        TCloudItem* item = folder.Add();
        item->SetIsFolder(JSONGetString(entry, "mimeType") == QLatin1String("application/vnd.google-apps.folder"));
        item->Id = JSONGetString(entry, "id");
        item->Name = JSONGetString(entry, "name");
        item->Size = JSONGetInt64(entry, "size", 0);
        if (entry.contains("modifiedTime"))
            item->LastModified = ReadUtcTime(JSONGetString(entry, "modifiedTime"));
    }
    return JSONGetString(page, "nextPageToken");
}

} // namespace sv
