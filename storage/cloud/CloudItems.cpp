/*
 * Holds the tree of cloud files and folders and reads values out of the providers' JSON replies. A
 * folder owns a collection and the collection owns its items, while plain pointers lead back up,
 * which is how a full path is built from a leaf. The JSON getters give the fallback for a missing
 * member but raise for one of the wrong kind. Times become a day count in UTC, read by hand first
 * and by Qt when that attempt gives up.
 */
#include "storage/cloud/CloudItems.h"

#include "core/common/Exceptions.h"

#include <limits>

namespace sv {
namespace {

QChar FoldAsciiLetter(QChar c)
{
    // Only a to z move, down by 32, so 'a' (97) becomes 'A' (65); accented letters still differ by
    // case.
    return c >= QLatin1Char('a') && c <= QLatin1Char('z') ? QChar(c.unicode() - 32) : c;
}

bool SameTextAz(const QString& a, const QString& b)
{
    // Equal lengths also keep b[at] in range in the loop below.
    if (a.size() != b.size())
        return false;
    for (qsizetype at = 0; at < a.size(); ++at)
        if (FoldAsciiLetter(a[at]) != FoldAsciiLetter(b[at]))
            return false;
    return true;
}

const TJson* Member(const TJson& object, const char* name)
{
    // A value that is no object reads like an object without the member, so the getters return
    // their fallback.
    if (!object.is_object())
        return nullptr;
    const auto found = object.find(name);
    return found == object.end() ? nullptr : &*found;
}

[[noreturn]] void RaiseConversion(const char* name)
{
    throw EConvertError(QStringLiteral("The JSON member \"%1\" has a value of another kind.").arg(QLatin1String(name)));
}

qint64 ReadInteger(const TJson& value, const char* name, qint64 low, qint64 high)
{
    qint64 result = 0;
    // The JSON parser stores non-negative numbers as unsigned. They are compared with high before
    // the cast, which would turn 2^63 into a negative number.
    if (value.is_number_integer() && value.is_number_unsigned()) {
        const auto unsignedValue = value.get<std::uint64_t>();
        if (unsignedValue > std::uint64_t(high))
            RaiseConversion(name);
        result = qint64(unsignedValue);
    } else if (value.is_number_integer()) {
        result = value.get<std::int64_t>();
    } else if (value.is_string()) {
        // A number sent as text is accepted: " 12 " reads as 12, while an empty text or "1.5"
        // raises.
        bool ok = false;
        result = FromJsonText(value).trimmed().toLongLong(&ok);
        if (!ok)
            RaiseConversion(name);
    } else {
        RaiseConversion(name);
    }
    // Catches what the branches above let through, such as the text "3000000000" in a 32-bit read.
    if (result < low || result > high)
        RaiseConversion(name);
    return result;
}

} // namespace

// Defined here because TCloudItems is still incomplete where the header declares this class, and
// unique_ptr needs the full type to delete it.
TCloudItem::~TCloudItem() = default;

void TCloudItem::SetIsFolder(bool folder)
{
    if (folder == FIsFolder)
        return;
    FIsFolder = folder;
    if (folder && !FSubItems)
        FSubItems = std::make_unique<TCloudItems>(this);
}

void TCloudItem::Assign(const TCloudItem& source)
{
    Id = source.Id;
    Name = source.Name;
    Path = source.Path;
    Size = source.Size;
    LastModified = source.LastModified;
    // Copied without SetIsFolder, so no collection is made: a former file then reports a folder
    // while SubItems() is still null, which callers have to check.
    FIsFolder = source.FIsFolder;
    ContentHash = source.ContentHash;
}

QString TCloudItem::GetFullPath() const
{
    QString result;
    // Climbs towards the root and puts each name in front: "f" gives "/f", then its folder "A"
    // gives "/A/f". The root belongs to no collection, which ends the climb.
    for (const TCloudItem* item = this; item != nullptr;
         item = item->FCollection != nullptr ? item->FCollection->ParentItem() : nullptr)
        if (!item->Name.isEmpty())
            result = QLatin1Char('/') + item->Name + result;
    return result.isEmpty() ? QStringLiteral("/") : result;
}

TCloudItem* TCloudItems::Add()
{
    // Items are held by pointer, so an address handed out stays valid when the vector grows, until
    // Clear or the end of the collection.
    m_items.push_back(std::make_unique<TCloudItem>(this));
    return m_items.back().get();
}

TCloudItem* TCloudItems::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError(index);
    return m_items[std::size_t(index)].get();
}

TCloudItem* TCloudItems::FindByName(const QString& name) const
{
    for (const auto& item : m_items)
        if (SameTextAz(item->Name, name))
            return item.get();
    return nullptr;
}

TCloudItem* TCloudItems::FindById(const QString& id) const
{
    for (const auto& item : m_items)
        if (SameTextAz(item->Id, id))
            return item.get();
    return nullptr;
}

QString JSONGetString(const TJson& object, const char* name, const QString& fallback)
{
    const TJson* value = Member(object, name);
    if (value == nullptr)
        return fallback;
    if (value->is_string())
        return FromJsonText(*value);
    // An object or array raises. A number or boolean comes back as its JSON text, 42 as "42" and
    // true as "true".
    if (value->is_structured())
        RaiseConversion(name);
    return QString::fromStdString(value->dump());
}

bool JSONGetBoolean(const TJson& object, const char* name, bool fallback)
{
    const TJson* value = Member(object, name);
    if (value == nullptr)
        return fallback;
    if (!value->is_boolean())
        RaiseConversion(name);
    return value->get<bool>();
}

qint64 JSONGetInt64(const TJson& object, const char* name, qint64 fallback)
{
    const TJson* value = Member(object, name);
    if (value == nullptr)
        return fallback;
    return ReadInteger(*value, name, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
}

qint32 JSONGetInteger(const TJson& object, const char* name, qint32 fallback)
{
    const TJson* value = Member(object, name);
    if (value == nullptr)
        return fallback;
    return qint32(ReadInteger(*value, name, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

namespace {

// "2026-12-18T05:00:00Z", with an optional fraction and offset, the form every provider sends: read by
// hand, since a QDateTime goes through the time-zone files for each entry of a listing.
bool ReadIsoFields(const QString& text, TDateTime& result)
{
    // Past the end this gives a null character, which matches no separator, so a short text fails
    // without a length check at each position.
    const auto charAt = [&](qsizetype at) { return at < text.size() ? text[at] : QChar(); };
    const auto digits = [&](qsizetype at, qsizetype count, int& value) {
        if (at + count > text.size())
            return false;
        value = 0;
        for (qsizetype i = at; i < at + count; ++i) {
            // isDigit also accepts digits of other scripts; the bound leaves only 0 to 9, on which
            // the subtraction below relies.
            if (!text[i].isDigit() || text[i].unicode() > '9')
                return false;
            value = value * 10 + (text[i].unicode() - '0');
        }
        return true;
    };
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!digits(0, 4, year) || charAt(4) != QLatin1Char('-') || !digits(5, 2, month) || charAt(7) != QLatin1Char('-') ||
        !digits(8, 2, day) || charAt(10).toUpper() != QLatin1Char('T') || !digits(11, 2, hour) ||
        charAt(13) != QLatin1Char(':') || !digits(14, 2, minute) || charAt(16) != QLatin1Char(':') ||
        !digits(17, 2, second))
        return false;
    // "2026-12-18T05:00:00" is 19 characters long, so a fraction or the zone starts here. For
    // ".25" the loop adds 2 * 0.1 and 5 * 0.01.
    qsizetype at = 19;
    double fraction = 0;
    if (charAt(at) == QLatin1Char('.')) {
        double scale = 0.1;
        for (++at; at < text.size() && text[at].isDigit() && text[at].unicode() <= '9'; ++at, scale /= 10)
            fraction += (text[at].unicode() - '0') * scale;
    }
    int offsetMinutes = 0;
    if (charAt(at).toUpper() == QLatin1Char('Z')) {
        ++at;
    } else if (charAt(at) == QLatin1Char('+') || charAt(at) == QLatin1Char('-')) {
        int offsetHours = 0, offsetMinute = 0;
        if (!digits(at + 1, 2, offsetHours) || charAt(at + 3) != QLatin1Char(':') || !digits(at + 4, 2, offsetMinute))
            return false;
        // "+02:30" gives 150 and "-02:30" gives -150. The offset is subtracted later, so 05:00 at
        // +02:00 becomes 03:00 UTC.
        offsetMinutes = (offsetHours * 60 + offsetMinute) * (text[at] == QLatin1Char('-') ? -1 : 1);
        at += 6;
    } else {
        // A time without a zone is left to the caller's second attempt, where Qt takes it as local
        // time.
        return false;
    }
    const QDate date(year, month, day);
    // Text after the zone, a year before 1900 or a field out of range, such as second 60, is also
    // left to Qt.
    if (at != text.size() || !date.isValid() || year < 1900 || hour > 23 || minute > 59 || second > 59)
        return false;
    constexpr qint64 kEpochJulianDay = 2415019; // 30 December 1899
    // Noon UTC on 1 January 1900 gives 2415021 - 2415019 = 2 days plus 43200 / 86400, so 2.5.
    // Seconds pushed below zero or past a day by the offset carry into the neighbouring day.
    const double seconds = hour * 3600 + minute * 60 + second + fraction - offsetMinutes * 60;
    result = double(date.toJulianDay() - kEpochJulianDay) + seconds / 86400.0;
    return true;
}

} // namespace

TDateTime ReadUtcTime(const QString& text)
{
    TDateTime fast = 0;
    if (ReadIsoFields(text, fast))
        return fast;
    const QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid())
        return 0;
    const QDateTime utc = parsed.toUTC();
    // The UTC fields as they stand, not moved into local time.
    return FromQDateTime(QDateTime(utc.date(), utc.time()));
}

} // namespace sv
