/*
 * Holds the file-transfer endpoints and builds the URL texts by which they are shown and found.
 * JoinURL makes both the full URL and the display name, and the two searches look for these inside
 * a given text, so a change to its output changes which endpoint is found.
 */
#include "core/model/ServerItems.h"

#include "core/crypto/StringCipher.h"
#include "core/model/ModelTypes.h"

namespace sv {
namespace {

// Limits the host only when a scheme is cut off; a text without "://" is stored whole.
constexpr qsizetype kMaxHostLength = 65535;

QLatin1StringView Scheme(TServerType type)
{
    switch (type) {
    case stHTTP:
        return QLatin1StringView("http://");
    case stSFTP:
        return QLatin1StringView("sftp://");
    case stHTTPS:
        return QLatin1StringView("https://");
    case stWebDAV:
        return QLatin1StringView("dav://");
    case stWebDAVs:
        return QLatin1StringView("davs://");
    case stFTP:
    case stFTPS:
    case stFTPES:
        break;
    }
    // The three FTP types share one scheme, so a URL does not tell them apart.
    return QLatin1StringView("ftp://");
}

// Stored lists match on these exact texts, so the doubled-slash passes stay as they are: two
// passes of "//" to "/", then the scheme, then "///" to "//".
QString JoinURL(TServerType type, QString hostAndPort, const QString& path, const QString& fileName)
{
    QString url = std::move(hostAndPort) + u'/' + path + u'/' + fileName;
    url.replace(QLatin1StringView("//"), QLatin1StringView("/"));
    url.replace(QLatin1StringView("//"), QLatin1StringView("/"));
    url.prepend(Scheme(type));
    return url.replace(QLatin1StringView("///"), QLatin1StringView("//"));
}

} // namespace

void TServerItem::SetHost(const QString& value)
{
    const qsizetype at = value.indexOf(QLatin1StringView("://"));
    m_host = at < 0 ? value : value.mid(at + 3, kMaxHostLength);
}

QString TServerItem::PasswordProperty() const
{
    return ProtectString(m_password.Text());
}

void TServerItem::SetPasswordProperty(const QString& stored)
{
    m_password.Assign(UnprotectString(stored));
}

QString TServerItem::CombineURL(const QString& fileName) const
{
    return JoinURL(ServerType, Port.isEmpty() ? m_host : m_host + u':' + Port, Path, fileName);
}

QString TServerItem::GetDisplayName() const
{
    // The port is left out, so endpoints that differ only in port share a display name and a
    // search by it returns the first.
    return JoinURL(ServerType, m_host, Path, QString());
}

void TServerItem::AssignTo(TServerItem& destination) const
{
    if (&destination == this)
        return;
    CopyPublishedProperties(Properties(), destination, *this);
    destination.m_host = m_host;
}

std::span<const TPublishedProperty<TServerItem>> TServerItem::Properties()
{
    using namespace published;
    using T = TServerItem;
    auto name = [](const char* text) { return QLatin1StringView(text); };
    static const TPublishedProperty<T> properties[] = {
        NoDefault(Field<&T::ServerType>(name("ServerType"), stFTP, kServerTypeNames)),
        Accessor<&T::Host, &T::SetHost>(name("Host"), {}),
        Field<&T::Port>(name("Port"), {}),
        Field<&T::Path>(name("Path"), {}),
        Field<&T::UserName>(name("UserName"), {}),
        Field<&T::Passive>(name("Passive"), false, kBooleanNames),
        Secret(Accessor<&T::Password, &T::SetPassword>(name("Password2"), {})),
        Accessor<&T::PrivateKey, &T::SetPrivateKey>(name("PrivateKey"), {}),
        Secret(Accessor<&T::KeyPassword, &T::SetKeyPassword>(name("KeyPassword"), {})),
        Field<&T::HostFingerprint>(name("HostFingerprint"), {}),
        Field<&T::Authentication>(name("Authentication"), 1),
        Field<&T::SSLCertFile>(name("SSLCertFile"), {}),
        Field<&T::SSLCertKey>(name("SSLCertKey"), {}),
        SetOf<&T::SSLVersions>(name("SSLVersions"), kDefaultSSLVersions, kSSLVersionNames),
        NoDefault(Field<&T::ServiceID>(name("ServiceID"), 0)),
    };
    return properties;
}

TServerItem* TServerItems::Add()
{
    return Append(std::make_unique<TServerItem>(this));
}

void TServerItems::Assign(const TServerItems& source)
{
    if (&source == this)
        return;
    // Existing items are destroyed here, so pointers to them must not be kept across the call.
    Clear();
    for (const TServerItem& item : source)
        item.AssignTo(*Add());
}

TServerItem* TServerItems::FindByDisplayName(const QString& text) const
{
    for (TServerItem& item : *this)
        if (text.contains(item.GetDisplayName(), Qt::CaseInsensitive))
            return &item;
    return nullptr;
}

TServerItem* TServerItems::FindByURL(const QString& url) const
{
    for (TServerItem& item : *this)
        if (url.contains(item.CombineURL(QString()), Qt::CaseInsensitive))
            return &item;
    return nullptr;
}

} // namespace sv
