// The key file rows of certificate entries: each row keeps one attachment of the copy, the public key
// in the first and the private key in the second.
#include "entries/dialogs/NewModPasswdCertificates.h"

#include "core/common/Exceptions.h"
#include "core/model/Attachments.h"
#include "core/model/Info2Item.h"
#include "entries/dialogs/EntryDialogEnvironment.h"
#include "entries/dialogs/NewModPasswdAttachments.h"
#include "services/folders/Paths.h"
#include "services/folders/SafeNames.h"
#include "services/globals/MessageBoxes.h"
#include "services/neighbours/FileViewer.h"
#include "storage/certs/Certificate.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

namespace sv {
namespace {

const char* const kFilters[] = {
    "Public key files (*.crt *.cer *.pem *.der *.pfx *.p12);;All files (*)",
    "Private key files (*.key *.pem *.der *.pfx *.p12);;All files (*)",
};

int RowOf(const TCertificateRowsHost& host, QWidget* control)
{
    for (int row = 0; row < 2; ++row)
        if (control != nullptr && host.Row(row) == control)
            return row;
    throw Exception(QStringLiteral("Control not specified."));
}

TAttachment& KeyOf(TInfo2Item& copy, int row)
{
    while (copy.Attachments().Count() <= row)
        copy.Attachments().Add();
    return *copy.Attachments()[row];
}

QByteArray ContentOf(const TAttachment& attachment)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    attachment.SaveToStream(buffer);
    return bytes;
}

void Warn(const QString& title, const std::exception& error)
{
    MessageBoxes().ShowMessage(mtWarning, QString(), title + QLatin1Char('\n') + QString::fromUtf8(error.what()));
}

void LoadKeyFile(const TCertificateRowsHost& host, int row)
{
    TInfo2Item* copy = host.Copy();
    if (copy == nullptr || host.ReadOnly())
        return;
    const std::optional<TFileChoice> choice =
        EntryDialogEnvironment().ChooseFile(host.Window, false, QString::fromLatin1(kFilters[row]), QString());
    if (!choice || choice->FileName.isEmpty())
        return;
    const QFileInfo info(choice->FileName);
    if (info.size() > TAttachmentsPage::kMaxAttachmentSize)
        throw Exception(QStringLiteral("The file is too big to be attached."));
    TAttachment loaded;
    loaded.LoadFromFile(choice->FileName);
    loaded.FileName = info.fileName();
    loaded.OriginalPath = MakePortablePath(QDir::toNativeSeparators(info.absolutePath()) + QLatin1Char('/'));
    TAttachment& key = KeyOf(*copy, row);
    key = std::move(loaded);
    host.Row(row)->setText(key.FileName);
    if (row != 0)
        return;
    // A file that is no certificate keeps the expiry as it was.
    if (const std::optional<TCertificate> certificate = ReadCertificate(ContentOf(key)))
        host.SetExpiry(certificate->Summary().NotAfter);
}

void OpenCertificate(const TCertificateRowsHost& host, int row)
{
    TInfo2Item* copy = host.Copy();
    if (copy == nullptr)
        return;
    const TAttachment& key = KeyOf(*copy, row);
    QByteArray bytes = ContentOf(key);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const std::optional<TCertificate> certificate = ReadPEMCertificate(buffer);
    if (!certificate) {
        FileViewer().ShowAttachmentViewer(key);
        return;
    }
    EntryDialogEnvironment().ShowCertificate(host.Window, QStringLiteral("%1 properties").arg(host.Row(row)->text()),
                                             certificate->Summary());
}

void SaveKeyFile(const TCertificateRowsHost& host, int row)
{
    TInfo2Item* copy = host.Copy();
    if (copy == nullptr)
        return;
    const TAttachment& key = KeyOf(*copy, row);
    const std::optional<TFileChoice> choice = EntryDialogEnvironment().ChooseFile(
        host.Window, true, QString::fromLatin1(kFilters[row]), SafeBaseName(key.FileName));
    if (!choice || choice->FileName.isEmpty())
        return;
    RefuseSymbolicLink(choice->FileName);
    key.SaveToFile(choice->FileName, TFileAccess::Private);
    MessageBoxes().ShowMessage(
        mtInformation, QStringLiteral("Certificate \"%1\" saved to disk.").arg(QFileInfo(choice->FileName).fileName()),
        QStringLiteral("Note that the extracted file(s) will remain on the disk in unprotected form!"));
}

} // namespace

void FollowKeyFileRow(QLineEdit& box)
{
    QList<QAbstractButton*> buttons;
    for (QAbstractButton* button : box.parentWidget()->findChildren<QAbstractButton*>())
        if (button->toolTip() == QStringLiteral("Open certificate") ||
            button->toolTip() == QStringLiteral("Save to file"))
            buttons << button;
    const auto follow = [buttons](const QString& text) {
        for (QAbstractButton* button : buttons)
            button->setEnabled(!text.isEmpty());
    };
    QObject::connect(&box, &QLineEdit::textChanged, &box, follow);
    follow(box.text());
}

void CertificateRowClick(const TCertificateRowsHost& host, TRowHandler handler, QWidget* control)
{
    const char* title = handler == TRowHandler::LoadKeyFileClick       ? "Error loading certificate:"
                        : handler == TRowHandler::OpenCertificateClick ? "Error opening certificate:"
                                                                       : "Error saving certificate:";
    try {
        const int row = RowOf(host, control);
        if (handler == TRowHandler::LoadKeyFileClick)
            LoadKeyFile(host, row);
        else if (handler == TRowHandler::OpenCertificateClick)
            OpenCertificate(host, row);
        else
            SaveKeyFile(host, row);
    } catch (const std::exception& error) {
        Warn(QString::fromLatin1(title), error);
    }
}

} // namespace sv
