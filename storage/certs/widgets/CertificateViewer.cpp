/*
 * Shows one certificate's summary in a modal dialog and lets the user save its PEM text. The
 * constructor copies the PEM text and works out a file name up front, so the export handler needs
 * nothing from the caller's summary later. The save dialog is reached through a replaceable
 * function, so the handler does not call QFileDialog itself. A failed export ends in a message box
 * and the viewer stays open.
 */
#include "storage/certs/widgets/CertificateViewer.h"

#include "ui_CertificateViewer.h"

#include "core/common/Exceptions.h"
#include "core/common/SafeFile.h"
#include "services/folders/SafeNames.h"
#include "services/globals/MessageBoxes.h"

#include <QFileDialog>
#include <QFontDatabase>
#include <QIODevice>
#include <QPlainTextEdit>
#include <QPushButton>

namespace sv {

namespace {

QString GmtText(const QDateTime& time)
{
    return time.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss 'GMT'"));
}

// "<common name>.pem" from the subject, made safe as a file name; "certificate.pem" without one.
QString ProposedFileName(const QString& subject)
{
    QString name;
    // A later match overwrites an earlier one, so with several CN parts the last one names the
    // file: "CN=Root, O=X, CN=Leaf" gives "Leaf.pem".
    for (const QString& part : subject.split(QLatin1Char(',')))
        if (part.trimmed().startsWith(QLatin1String("CN="), Qt::CaseInsensitive))
            name = part.trimmed().mid(3);
    // "CN=" without a value leaves the name empty too, so it gets the same default as a subject
    // without a CN.
    name = name.isEmpty() ? QStringLiteral("certificate") : SafeBaseName(name);
    return name + QStringLiteral(".pem");
}

QString ChooseExportFile(QWidget* owner, const QString& proposed)
{
    return QFileDialog::getSaveFileName(owner, QStringLiteral("Export certificate"), proposed,
                                        QStringLiteral("Certificate files (*.pem *.crt);;All files (*)"));
}

} // namespace

TCertificateExportChooser& CertificateExportChooser()
{
    // Built on first use. The caller gets a reference, so a function assigned through it stays in
    // force for later exports.
    static TCertificateExportChooser chooser = ChooseExportFile;
    return chooser;
}

TfrmCertificateViewer::TfrmCertificateViewer(const QString& title, const TCertificateSummary& certificate,
                                             QWidget* owner)
    : TfrmDialogTemplate(owner), m_ui(std::make_unique<Ui::CertificateViewerClient>()), m_pem(certificate.Pem),
      m_proposed(ProposedFileName(certificate.Subject))
{
    setObjectName(QStringLiteral("frmCertificateViewer"));
    // Creates the widgets, so each use of a m_ui widget has to come after it.
    m_ui->setupUi(ClientArea());
    setWindowTitle(title);
    setSizeGripEnabled(true);
    m_ui->txtSubject->setText(certificate.Subject);
    m_ui->txtIssuer->setText(certificate.Issuer);
    m_ui->txtValidFrom->setText(GmtText(certificate.NotBefore));
    m_ui->txtValidTo->setText(GmtText(certificate.NotAfter));
    m_ui->txtSerialNumber->setText(certificate.SerialNumber);
    m_ui->txtSha256->setText(certificate.Sha256);
    m_ui->txtSha1->setText(certificate.Sha1);
    m_ui->memPem->setPlainText(certificate.Pem);

    // Hex digits line up, and a PEM line of 64 characters is shown whole.
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (QWidget* widget : {static_cast<QWidget*>(m_ui->txtSerialNumber), static_cast<QWidget*>(m_ui->txtSha256),
                            static_cast<QWidget*>(m_ui->txtSha1), static_cast<QWidget*>(m_ui->memPem)})
        widget->setFont(fixed);
    const QFontMetrics metrics(fixed);
    // Room for 66 characters, two more than a full PEM line, plus the frame on both sides and 24
    // pixels to spare; the height is ten text lines.
    m_ui->memPem->setMinimumSize(metrics.horizontalAdvance(QString(66, QLatin1Char('M'))) +
                                     2 * m_ui->memPem->frameWidth() + 24,
                                 metrics.lineSpacing() * 10);

    connect(m_ui->btnExport, &QPushButton::clicked, this, &TfrmCertificateViewer::ExportClick);
    connect(m_ui->btnClose, &QPushButton::clicked, this, &QDialog::accept);
    m_ui->btnClose->setFocus();
}

// Defined here because the header only declares the Ui class, and unique_ptr needs the full type
// to delete it.
TfrmCertificateViewer::~TfrmCertificateViewer() = default;

void TfrmCertificateViewer::ExportClick()
{
    const QString fileName = CertificateExportChooser()(this, m_proposed);
    if (fileName.isEmpty())
        return;
    // Qt does not support exceptions that leave a slot, so a refused link and a failed write both
    // end in the message below.
    try {
        // The user chose the name, but a link there would write into a file the user never chose.
        RefuseSymbolicLink(fileName);
        const QByteArray pem = m_pem.toLatin1();
        WriteFileAtomically(
            fileName, [&pem](QIODevice& file) { file.write(pem); }, TFileAccess::Private);
    } catch (const std::exception& error) {
        MessageBoxes().ShowMessage(mtWarning, QString(),
                                   QStringLiteral("Error saving certificate:\n") + ExceptionText(error));
    }
}

void ShowCertificateDialog(QWidget* owner, const QString& title, const TCertificateSummary& certificate)
{
    // The dialog lives on the stack and exec() blocks until it closes, so owner must outlive this
    // call.
    TfrmCertificateViewer viewer(title, certificate, owner);
    viewer.exec();
}

} // namespace sv
