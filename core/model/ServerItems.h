#pragma once

#include "common/OwnedList.h"
#include "common/Published.h"

#include <QLatin1StringView>
#include <QString>

#include <array>
#include <span>

namespace sv {

// Protocol of a file-transfer endpoint; stored as 0 to 7.
enum TServerType { stFTP, stHTTP, stSFTP, stHTTPS, stFTPS, stFTPES, stWebDAV, stWebDAVs };

inline constexpr std::array<QLatin1StringView, 8> kServerTypeNames{
    QLatin1StringView("stFTP"),    QLatin1StringView("stHTTP"),    QLatin1StringView("stSFTP"),
    QLatin1StringView("stHTTPS"),  QLatin1StringView("stFTPS"),    QLatin1StringView("stFTPES"),
    QLatin1StringView("stWebDAV"), QLatin1StringView("stWebDAVs"),
};

// TLS versions an endpoint allows, as bits 0 to 6.
inline constexpr std::array<QLatin1StringView, 7> kSSLVersionNames{
    QLatin1StringView("sslvSSLv2"),   QLatin1StringView("sslvSSLv23"),  QLatin1StringView("sslvSSLv3"),
    QLatin1StringView("sslvTLSv1"),   QLatin1StringView("sslvTLSv1_1"), QLatin1StringView("sslvTLSv1_2"),
    QLatin1StringView("sslvTLSv1_3"),
};
inline constexpr quint32 kDefaultSSLVersions = 96; // TLS 1.2 and 1.3

// One file-transfer server endpoint of the application settings.
class TServerItem
{
public:
    TServerType ServerType = stFTP;
    QString Host() const { return m_host; }
    // Drops everything up to and including the first "://".
    void SetHost(const QString& value);
    QString Port;
    QString Path = QStringLiteral("/");
    QString UserName;
    bool Passive = false;
    QString Password2;
    QString PrivateKey;
    QString KeyPassword;
    QString HostFingerprint;
    quint8 Authentication = 1;
    QString SSLCertFile;
    QString SSLCertKey;
    quint32 SSLVersions = kDefaultSSLVersions;
    qint32 ServiceID = 0;

    void Assign(const TServerItem& source);

    static std::span<const TPublishedProperty<TServerItem>> Properties();

private:
    QString m_host;
};

class TServerItems : public TOwnedList<TServerItem>
{
public:
    TServerItem* Add();
    void Assign(const TServerItems& source);
};

} // namespace sv
