#pragma once

#include <QByteArray>
#include <QDateTime>

namespace sv::test {

// A certificate made here, valid for a year until notAfter, with the common name given; signed by its own
// key, and named as issued by issuerName when one is given, else by itself.
struct TMadeCertificate
{
    QByteArray Pem;
    QByteArray Der;
};
TMadeCertificate MakeCertificate(const QByteArray& commonName, const QDateTime& notAfter, long serial = 4242,
                                 const QByteArray& issuerName = {});

} // namespace sv::test
