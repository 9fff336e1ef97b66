#pragma once

#include <QByteArray>
#include <QDateTime>

namespace sv::test {

// A self-signed certificate made here, valid until notAfter, with the common name given.
struct TMadeCertificate
{
    QByteArray Pem;
    QByteArray Der;
};
TMadeCertificate MakeCertificate(const QByteArray& commonName, const QDateTime& notAfter, long serial = 4242);

} // namespace sv::test
