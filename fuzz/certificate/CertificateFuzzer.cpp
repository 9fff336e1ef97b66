// Certificate files from arbitrary bytes: the readers give a certificate or none, and a certificate read
// gives its summary, whose PEM text reads back as the same certificate.
#include "fuzz/support/FuzzSupport.h"
#include "storage/certs/Certificate.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray bytes = sv::fuzz::ToByteArray({data, size});
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    if (std::optional<sv::TCertificate> pem = sv::ReadPEMCertificate(buffer))
        pem->Summary();
    const std::optional<sv::TCertificate> certificate = sv::ReadCertificate(bytes);
    if (!certificate)
        return 0;
    const sv::TCertificateSummary summary = certificate->Summary();
    const std::optional<sv::TCertificate> again = sv::ReadCertificate(summary.Pem.toLatin1());
    if (!again || again->Summary().Sha256 != summary.Sha256)
        std::abort();
    return 0;
}
