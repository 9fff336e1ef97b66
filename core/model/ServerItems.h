#pragma once

#include "core/common/OwnedList.h"
#include "core/common/Published.h"
#include "core/common/WipingString.h"

#include <QLatin1StringView>
#include <QString>

#include <array>
#include <span>

namespace sv {

class TServerItems;

// Stored as 0 to 7.
enum TServerType {
    stFTP,
    stHTTP,
    stSFTP,
    stHTTPS,
    stFTPS,
    stFTPES,
    stWebDAV,
    stWebDAVs,
};

inline constexpr std::array<QLatin1StringView, 8> kServerTypeNames{
    QLatin1StringView("stFTP"),    QLatin1StringView("stHTTP"),    QLatin1StringView("stSFTP"),
    QLatin1StringView("stHTTPS"),  QLatin1StringView("stFTPS"),    QLatin1StringView("stFTPES"),
    QLatin1StringView("stWebDAV"), QLatin1StringView("stWebDAVs"),
};

// The TLS versions an endpoint allows, as bits 0 to 6 of TSSLVersions. Stored files carry these
// bits and they are kept exactly as given, older versions included; the transfer layer that opens
// connections never goes below TLS 1.2, whatever the bits say.
enum TIdSSLVersion {
    sslvSSLv2,
    sslvSSLv23,
    sslvSSLv3,
    sslvTLSv1,
    sslvTLSv1_1,
    sslvTLSv1_2,
    sslvTLSv1_3,
};
using TSSLVersions = quint8;

inline constexpr std::array<QLatin1StringView, 7> kSSLVersionNames{
    QLatin1StringView("sslvSSLv2"),   QLatin1StringView("sslvSSLv23"),  QLatin1StringView("sslvSSLv3"),
    QLatin1StringView("sslvTLSv1"),   QLatin1StringView("sslvTLSv1_1"), QLatin1StringView("sslvTLSv1_2"),
    QLatin1StringView("sslvTLSv1_3"),
};

constexpr TSSLVersions SSLVersionBit(TIdSSLVersion version)
{
    return static_cast<TSSLVersions>(1u << version);
}
inline constexpr TSSLVersions kDefaultSSLVersions = SSLVersionBit(sslvTLSv1_2) | SSLVersionBit(sslvTLSv1_3);

// One file-transfer endpoint (FTP, FTPS, SFTP, HTTP(S), WebDAV) of the application settings.
class TServerItem
{
public:
    explicit TServerItem(TServerItems* collection = nullptr) : m_collection(collection) {}
    TServerItem(const TServerItem&) = delete;
    TServerItem& operator=(const TServerItem&) = delete;

    TServerType ServerType = stFTP;
    QString Port; // empty: the protocol's default
    QString Path = QStringLiteral("/");
    QString UserName;
    bool Passive = false;
    QString HostFingerprint;
    quint8 Authentication = 1;
    QString SSLCertFile;
    QString SSLCertKey;
    TSSLVersions SSLVersions = kDefaultSSLVersions;
    qint32 ServiceID = 0;

    const QString& Host() const noexcept { return m_host; }
    // Drops everything up to and including the first "://", so a pasted URL leaves its host.
    void SetHost(const QString& value);

    QString Password() const { return m_password.Text(); }
    void SetPassword(const QString& value) { m_password.Assign(value); }
    QString PrivateKey() const { return m_privateKey.Text(); }
    void SetPrivateKey(const QString& value) { m_privateKey.Assign(value); }
    QString KeyPassword() const { return m_keyPassword.Text(); }
    void SetKeyPassword(const QString& value) { m_keyPassword.Assign(value); }

    // The extra "Password" property of the binary component form: the password protected by the
    // string cipher; reading back unprotects it (a text that cannot be unprotected gives "").
    QString PasswordProperty() const;
    void SetPasswordProperty(const QString& stored);

    QString CombineURL(const QString& fileName) const;
    QString GetDisplayName() const;

    // Copies every field; the host as it is, not through SetHost.
    void AssignTo(TServerItem& destination) const;

    TServerItems* Collection() const noexcept { return m_collection; }

    static std::span<const TPublishedProperty<TServerItem>> Properties();

private:
    QString m_host;
    TWipingString m_password;
    TWipingString m_privateKey;
    TWipingString m_keyPassword;
    TServerItems* m_collection;
};

class TServerItems : public TOwnedList<TServerItem>
{
public:
    TServerItem* Add();
    TServerItem* GetItems(qsizetype index) const { return (*this)[index]; }
    void SetItems(qsizetype index, const TServerItem& item) { item.AssignTo(*GetItems(index)); }
    void Assign(const TServerItems& source);

    // The first endpoint whose display name occurs in text, case ignored.
    TServerItem* FindByDisplayName(const QString& text) const;
    // The first endpoint whose CombineURL("") occurs in url, case ignored.
    TServerItem* FindByURL(const QString& url) const;

private:
    using TOwnedList<TServerItem>::Append;
};

} // namespace sv
