#pragma once

#include "storage/certs/Certificate.h"
#include "ui/base/DialogTemplate.h"

#include <QString>

#include <functional>
#include <memory>

namespace Ui {
class CertificateViewerClient;
}

namespace sv {

// The save dialog of "Export..."; an empty text when cancelled. Tests replace it.
using TCertificateExportChooser = std::function<QString(QWidget* owner, const QString& proposed)>;
TCertificateExportChooser& CertificateExportChooser();

// One certificate's summary, read-only. "Export..." saves its PEM text; no trust store is ever changed.
class TfrmCertificateViewer : public TfrmDialogTemplate
{
public:
    TfrmCertificateViewer(const QString& title, const TCertificateSummary& certificate, QWidget* owner = nullptr);
    ~TfrmCertificateViewer() override;

    Ui::CertificateViewerClient* Form() const { return m_ui.get(); }

private:
    void ExportClick();

    std::unique_ptr<Ui::CertificateViewerClient> m_ui;
    QString m_pem;
    QString m_proposed;
};

// The viewer over owner, modal, until the user closes it.
void ShowCertificateDialog(QWidget* owner, const QString& title, const TCertificateSummary& certificate);

} // namespace sv
