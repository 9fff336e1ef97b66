#include "model/ServerItems.h"

#include "model/ModelTypes.h"

#include <memory>

namespace sv {

void TServerItem::SetHost(const QString& value)
{
    const qsizetype scheme = value.indexOf(QLatin1StringView("://"));
    // A host name is short; a hostile settings file cannot make it grow without bound.
    m_host = scheme < 0 ? value : value.mid(scheme + 3, 65535);
}

void TServerItem::Assign(const TServerItem& source)
{
    if (&source != this)
        CopyPublishedProperties(Properties(), *this, source);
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
        Secret(Field<&T::Password2>(name("Password2"), {})),
        Field<&T::PrivateKey>(name("PrivateKey"), {}),
        Secret(Field<&T::KeyPassword>(name("KeyPassword"), {})),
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
    return Append(std::make_unique<TServerItem>());
}

void TServerItems::Assign(const TServerItems& source)
{
    if (&source == this)
        return;
    Clear();
    for (const TServerItem& item : source)
        Add()->Assign(item);
}

} // namespace sv
