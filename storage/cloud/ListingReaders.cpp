/*
 * Converts the listing replies of five cloud services into items appended to a folder. The readers
 * share one path: the body is parsed as an object, the service's array member is walked, elements
 * that are not objects are skipped, and the remaining ones are copied field by field. What a
 * reader returns is what its caller needs to go on: a cursor, token, link or count for further
 * pages, or the directory's id for HiDrive. The readers do not clear the folder, so pages add up
 * and the caller must empty it before the first one.
 */
#include "storage/cloud/ListingReaders.h"

#include "core/common/Exceptions.h"
#include "storage/signin/OAuthRedirect.h"

#include <QUrl>

#include <algorithm>
#include <cstdint>

namespace sv {
namespace {

const TJson& ArrayMember(const TJson& object, const char* name)
{
    // Static because the function returns a reference, which must stay valid when the member is
    // absent.
    static const TJson kEmpty = TJson::array();
    const auto found = object.find(name);
    // An absent array counts as an empty listing, while a member of another type, null included,
    // raises an error instead of passing for an empty folder.
    if (found == object.end())
        return kEmpty;
    if (!found->is_array())
        throw EConvertError(QStringLiteral("The JSON member \"%1\" is not an array.").arg(QLatin1String(name)));
    return *found;
}

} // namespace

QString PercentEncoded(const QString& text)
{
    // Non-ASCII text is encoded through its UTF-8 bytes, so the result is plain ASCII and Latin-1
    // loses nothing. A slash is encoded too: "a/b c" gives "a%2Fb%20c", which stays a single path
    // segment.
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

TJson ParseJsonObject(const QByteArray& body)
{
    // With exceptions switched off, malformed text gives a discarded value, which is not an object
    // either, so the one check below covers bad syntax and a wrong top-level type.
    TJson value = TJson::parse(body.constData(), body.constData() + body.size(), nullptr, false);
    if (!value.is_object())
        throw Exception(QStringLiteral("The answer is not a JSON object."));
    return value;
}

bool ReadDropboxListingPage(const QByteArray& body, TCloudItems& folder, QString& cursor)
{
    // Kept in a local because ArrayMember returns a reference into it; a temporary would be gone
    // while the loop still runs.
    const TJson page = ParseJsonObject(body);
    for (const TJson& entry : ArrayMember(page, "entries")) {
        if (!entry.is_object())
            continue;
        TCloudItem* item = folder.Add();
        item->SetIsFolder(JSONGetString(entry, ".tag").compare(QLatin1String("folder"), Qt::CaseInsensitive) == 0);
        item->Id = JSONGetString(entry, "id");
        item->Name = JSONGetString(entry, "name");
        item->Path = JSONGetString(entry, "path_display");
        // Tested first so that an entry without the member, as Dropbox sends for folders, keeps
        // the item's initial time.
        if (entry.contains("client_modified"))
            item->LastModified = ReadUtcTime(JSONGetString(entry, "client_modified"));
        item->Size = JSONGetInt64(entry, "size", 0);
        item->ContentHash = JSONGetString(entry, "content_hash");
    }
    // Replaced with each page, so a caller that passes the same variable again holds the cursor
    // for the page to come.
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

QString ReadOneDriveListingPage(const QByteArray& body, TCloudItems& folder)
{
    const TJson page = ParseJsonObject(body);
    for (const TJson& entry : ArrayMember(page, "value")) {
        if (!entry.is_object())
            continue;
        TCloudItem* item = folder.Add();
        // Graph marks a folder by the presence of a "folder" object rather than by a type name, so
        // its content does not matter here.
        const auto kind = entry.find("folder");
        item->SetIsFolder(kind != entry.end() && kind->is_object());
        item->Id = JSONGetString(entry, "id");
        item->Name = JSONGetString(entry, "name");
        item->Size = JSONGetInt64(entry, "size", 0);
        if (entry.contains("lastModifiedDateTime"))
            item->LastModified = ReadUtcTime(JSONGetString(entry, "lastModifiedDateTime"));
    }
    return JSONGetString(page, "@odata.nextLink");
}

qint32 ReadBoxListingPage(const QByteArray& body, TCloudItems& folder)
{
    const TJson page = ParseJsonObject(body);
    for (const TJson& entry : ArrayMember(page, "entries")) {
        if (!entry.is_object())
            continue;
        TCloudItem* item = folder.Add();
        item->SetIsFolder(JSONGetString(entry, "type").compare(QLatin1String("folder"), Qt::CaseInsensitive) == 0);
        item->Id = JSONGetString(entry, "id");
        item->Name = JSONGetString(entry, "name");
        item->Size = JSONGetInt64(entry, "size", 0);
        if (entry.contains("modified_at"))
            item->LastModified = ReadUtcTime(JSONGetString(entry, "modified_at"));
    }
    // A total and not a position: the caller has to keep track itself of how far it has read.
    return JSONGetInteger(page, "total_count", 0);
}

TDateTime ReadUnixSeconds(const TJson& value)
{
    constexpr TDateTime kUnixEpoch = 25569.0; // 1970-01-01 in days since 1899-12-30
    // Stays 0 for a value of another type, a fractional number included, and the result is then
    // 25569.0, the start of 1970, not a zero date-time.
    qint64 seconds = 0;
    // Must come before the signed test, which also accepts unsigned values: 2^64-1 read as signed
    // would become -1 and pass as one second before 1970.
    if (value.is_number_unsigned()) {
        // The cap of 2^41 fits a signed number yet lies above the 2^40 limit below, so an
        // oversized value still ends as 0.
        seconds = qint64(std::min<std::uint64_t>(value.get<std::uint64_t>(), std::uint64_t(1) << 41));
    } else if (value.is_number_integer()) {
        seconds = value.get<qint64>();
    } else if (value.is_string()) {
        bool ok = false;
        seconds = FromJsonText(value).toLongLong(&ok);
        if (!ok)
            seconds = 0;
    }
    // Far outside any file's time the number means nothing.
    if (seconds < -(qint64(1) << 40) || seconds > (qint64(1) << 40))
        seconds = 0;
    // Days with a fraction: 129600 seconds are 1.5 days and give 25570.5, noon on 2 January 1970.
    return kUnixEpoch + TDateTime(seconds) / 86400.0;
}

QString ReadHiDriveListing(const QByteArray& body, TCloudItems& folder)
{
    const TJson page = ParseJsonObject(body);
    for (const TJson& entry : ArrayMember(page, "members")) {
        if (!entry.is_object())
            continue;
        TCloudItem* item = folder.Add();
        item->SetIsFolder(JSONGetString(entry, "type").compare(QLatin1String("dir"), Qt::CaseInsensitive) == 0);
        item->Id = JSONGetString(entry, "id");
        item->Name = FormDecode(JSONGetString(entry, "name"));
        item->Size = JSONGetInt64(entry, "size", 0);
        if (const auto mtime = entry.find("mtime"); mtime != entry.end())
            item->LastModified = ReadUnixSeconds(*mtime);
    }
    // The directory's own id, not a page token: this listing comes in one reply.
    return JSONGetString(page, "id");
}

} // namespace sv
