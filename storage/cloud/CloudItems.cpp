#include "storage/cloud/CloudItems.h"

#include "core/common/Exceptions.h"

#include <limits>

namespace sv {
namespace {

QChar FoldAsciiLetter(QChar c)
{
    return c >= QLatin1Char('a') && c <= QLatin1Char('z') ? QChar(c.unicode() - 32) : c;
}

bool SameTextAz(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype at = 0; at < a.size(); ++at)
        if (FoldAsciiLetter(a[at]) != FoldAsciiLetter(b[at]))
            return false;
    return true;
}

const TJson* Member(const TJson& object, const char* name)
{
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
    if (value.is_number_integer() && value.is_number_unsigned()) {
        const auto unsignedValue = value.get<std::uint64_t>();
        if (unsignedValue > std::uint64_t(high))
            RaiseConversion(name);
        result = qint64(unsignedValue);
    } else if (value.is_number_integer()) {
        result = value.get<std::int64_t>();
    } else if (value.is_string()) {
        bool ok = false;
        result = FromJsonText(value).trimmed().toLongLong(&ok);
        if (!ok)
            RaiseConversion(name);
    } else {
        RaiseConversion(name);
    }
    if (result < low || result > high)
        RaiseConversion(name);
    return result;
}

} // namespace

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
    FIsFolder = source.FIsFolder;
    ContentHash = source.ContentHash;
}

QString TCloudItem::GetFullPath() const
{
    QString result;
    for (const TCloudItem* item = this; item != nullptr;
         item = item->FCollection != nullptr ? item->FCollection->ParentItem() : nullptr)
        if (!item->Name.isEmpty())
            result = QLatin1Char('/') + item->Name + result;
    return result.isEmpty() ? QStringLiteral("/") : result;
}

TCloudItem* TCloudItems::Add()
{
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

TDateTime ReadUtcTime(const QString& text)
{
    const QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid())
        return 0;
    const QDateTime utc = parsed.toUTC();
    // The UTC fields as they stand, not moved into local time.
    return FromQDateTime(QDateTime(utc.date(), utc.time()));
}

} // namespace sv
