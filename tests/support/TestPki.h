#pragma once

#include <QByteArray>
#include <QString>

namespace sv::test {

// The certificates of the tests, made with OpenSSL into a folder at creation: a test CA ("ca.pem"), and for
// each name below "<name>.pem" with its key "<name>.key":
//   leaf        localhost and 127.0.0.1, issued by the CA
//   expired     the same names, expired yesterday
//   otherhost   made out to other.example, issued by the CA
//   selfsigned  localhost and 127.0.0.1, signed by itself
//   chained     localhost and 127.0.0.1, issued by an intermediate CA that the file holds after it
class TTestPki
{
public:
    explicit TTestPki(const QString& folder);

    QString CaFile() const { return m_folder + QStringLiteral("/ca.pem"); }
    QString CertFile(const QString& name) const { return m_folder + QLatin1Char('/') + name + QStringLiteral(".pem"); }
    QString KeyFile(const QString& name) const { return m_folder + QLatin1Char('/') + name + QStringLiteral(".key"); }
    // The first certificate of the file, PEM.
    QByteArray CertPem(const QString& name) const;

private:
    QString m_folder;
};

} // namespace sv::test
