/*
 * Opens the certificate viewer on the certificate that an engine holds as its current one. A step
 * that comes up empty returns false, and a standard exception while reading or showing it becomes
 * false too.
 */
#include "storage/certs/widgets/LastVerified.h"

#include "storage/certs/CertChainEngine.h"
#include "storage/certs/widgets/CertificateViewer.h"

namespace sv {

bool ViewCertLastVerified(const TSVCertChainEngine& engine, QWidget* parent, const QString& title)
{
    try {
        if (!engine.CurCertCtx())
            return false;
        const std::optional<TCertificate> certificate = engine.CurCertCtx()->Certificate();
        if (!certificate)
            return false;
        ShowCertificateDialog(parent, title.isEmpty() ? QStringLiteral("Certificate") : title, certificate->Summary());
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace sv
