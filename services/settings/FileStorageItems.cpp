/*
 * Decides which values of a storage location are published, builds its address and keeps its
 * folder history, and manages the list that owns such locations. Copying a location goes through
 * the same property table that names its published values. The current folder works with two
 * stacks: going to a new folder or up pushes the old one and empties the forward stack, while back
 * and forward move paths between the stacks. The searches run from the front and return the first
 * match, which the list goes on owning.
 */
#include "services/settings/FileStorageItems.h"

#include "core/model/ModelTypes.h"

namespace sv {
namespace {

// Each scheme ends in two slashes, which CombineURL relies on when it tidies the join; a type not
// named here is addressed as FTP.
QString SchemeOf(TServerType type)
{
    switch (type) {
    case stHTTP:
        return QStringLiteral("http://");
    case stSFTP:
        return QStringLiteral("sftp://");
    case stHTTPS:
        return QStringLiteral("https://");
    case stWebDAV:
        return QStringLiteral("dav://");
    case stWebDAVs:
        return QStringLiteral("davs://");
    default:
        return QStringLiteral("ftp://");
    }
}

} // namespace

TFileStorageItem::~TFileStorageItem() = default;

// Copies through the property table, so what is not in it, such as Connector, LoggedIn and the
// folder history, stays as it was in this object.
void TFileStorageItem::Assign(const TFileStorageItem& source)
{
    if (&source != this)
        CopyPublishedProperties(Properties(), *this, source);
}

// The XML reader finds properties by these names, so renaming one loses its value from existing
// files. A value absent from a file keeps what the constructor set, so a default here has to agree
// with the member's initialiser, as 1 does for Authentication.
std::span<const TPublishedProperty<TFileStorageItem>> TFileStorageItem::Properties()
{
    using namespace published;
    using T = TFileStorageItem;
    auto name = [](const char* text) { return QLatin1StringView(text); };
    // Static because the returned span only points at the array.
    static const TPublishedProperty<T> properties[] = {
        Field<&T::Title>(name("Title"), {}),
        Field<&T::UUID>(name("UUID"), {}),
        NoDefault(Field<&T::LocationID>(name("LocationID"), 0)),
        Field<&T::Host>(name("Host"), {}),
        NoDefault(Field<&T::Port>(name("Port"), 0)),
        Field<&T::Path>(name("Path"), {}),
        Field<&T::Username>(name("Username"), {}),
        Secret(Field<&T::Password>(name("Password"), {})),
        Field<&T::AccessToken>(name("AccessToken"), {}),
        Field<&T::RefreshToken>(name("RefreshToken"), {}),
        Field<&T::TokenExpires>(name("TokenExpires"), 0),
        NoDefault(Field<&T::ServerType>(name("ServerType"), stFTP, kServerTypeNames)),
        NoDefault(Field<&T::Passive>(name("Passive"), false, kBooleanNames)),
        NoDefault(Field<&T::ServiceID>(name("ServiceID"), 0)),
        Field<&T::Authentication>(name("Authentication"), 1),
        Field<&T::PrivateKey>(name("PrivateKey"), {}),
        Secret(Field<&T::KeyPassword>(name("KeyPassword"), {})),
        Field<&T::SSLCertFile>(name("SSLCertFile"), {}),
        Field<&T::SSLCertKey>(name("SSLCertKey"), {}),
        Field<&T::HostFingerprint>(name("HostFingerprint"), {}),
        Field<&T::LastFile>(name("LastFile"), {}),
        NoDefault(Field<&T::SortColumn>(name("SortColumn"), 0)),
        NoDefault(Field<&T::SortDirection>(name("SortDirection"), 0)),
    };
    return properties;
}

QString TFileStorageItem::CombineURL(const QString& fileName) const
{
    QString address = Host;
    if (Port != 0)
        address += QLatin1Char(':') + QString::number(Port);
    address += QLatin1Char('/') + Path + QLatin1Char('/') + fileName;
    // Host h, port 21, path /a/ and file f give h:21//a//f, then h:21/a/f. One pass halves a run
    // of slashes, so two passes bring up to four down to one. The scheme is added afterwards to
    // keep its own pair.
    for (int pass = 0; pass < 2; ++pass)
        address.replace(QLatin1StringView("//"), QLatin1StringView("/"));
    address = SchemeOf(ServerType) + address;
    // An empty Host leaves the address starting with a slash, which would make three after the
    // scheme's colon.
    return address.replace(QLatin1StringView("///"), QLatin1StringView("//"));
}

QString TFileStorageItem::GetCurrentPath()
{
    // Path is taken over by the first call that finds no current folder; once that is done, a
    // change of Path is no longer followed.
    if (FCurrentPath.isEmpty())
        FCurrentPath = Path;
    return FCurrentPath;
}

void TFileStorageItem::Navigate(const QString& path)
{
    const QString current = GetCurrentPath();
    // A folder already on top is not pushed again, so going back does not stop at it twice.
    if (HistoryBack.isEmpty() || HistoryBack.last() != current)
        HistoryBack.append(current);
    FCurrentPath = path;
    HistoryForward.clear();
}

void TFileStorageItem::GoBack()
{
    if (HistoryBack.isEmpty())
        return;
    // The current folder has to be saved before it is overwritten: with b current and a on top of
    // the back stack, a becomes current and b waits for GoForward.
    HistoryForward.append(GetCurrentPath());
    FCurrentPath = HistoryBack.takeLast();
}

void TFileStorageItem::GoForward()
{
    if (HistoryForward.isEmpty())
        return;
    HistoryBack.append(GetCurrentPath());
    FCurrentPath = HistoryForward.takeLast();
}

void TFileStorageItem::GoUp()
{
    const QString current = GetCurrentPath();
    // Remote folders are not the local file system: the parent is worked out on the text alone.
    QString path = current;
    // The folder /a/b/ loses its last slash and gives /a, and /a gives the root. The root and a
    // bare name have no parent, so nothing changes for them.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString up = slash < 0 ? QString() : slash == 0 ? QStringLiteral("/") : path.left(slash);
    if (up.isEmpty() || up == current)
        return;
    HistoryBack.append(current);
    FCurrentPath = up;
    HistoryForward.clear();
}

TFileStorageItem* TFileStorageItems::Add()
{
    return Append(std::make_unique<TFileStorageItem>());
}

void TFileStorageItems::Assign(const TFileStorageItems& source)
{
    // Clear would destroy the very items that are to be copied.
    if (&source == this)
        return;
    Clear();
    for (const TFileStorageItem& item : source)
        Add()->Assign(item);
}

TFileStorageItem* TFileStorageItems::FindByTitle(const QString& title) const
{
    for (TFileStorageItem& item : *this)
        if (item.Title.compare(title, Qt::CaseInsensitive) == 0)
            return &item;
    return nullptr;
}

TFileStorageItem* TFileStorageItems::FindByUuid(const QString& uuid) const
{
    for (TFileStorageItem& item : *this)
        if (item.UUID.compare(uuid, Qt::CaseInsensitive) == 0)
            return &item;
    return nullptr;
}

TFileStorageItem* TFileStorageItems::FindByURL(const QString& address) const
{
    // Without a file name the combined address ends in a slash, so a server at folder a does not
    // match an address under ab.
    for (TFileStorageItem& item : *this)
        if (item.LocationID == slidFileServer && address.contains(item.CombineURL({}), Qt::CaseInsensitive))
            return &item;
    return nullptr;
}

QString TFileStorageItems::FindUniqueTitle(const QString& base) const
{
    if (!FindByTitle(base))
        return base;
    // With "Work" and "work (2)" taken the result is "Work (3)", since FindByTitle ignores case.
    for (qsizetype number = 2;; ++number) {
        const QString title = QStringLiteral("%1 (%2)").arg(base).arg(number);
        if (!FindByTitle(title))
            return title;
    }
}

} // namespace sv
