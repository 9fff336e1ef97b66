// The key file rows of certificate entries: each row keeps one attachment of the copy, the public key
// in the first and the private key in the second.
#include "entries/dialogs/NewModPasswdCertificates.h"

#include "core/common/Exceptions.h"
#include "core/model/Attachments.h"
#include "core/model/Info2Item.h"
#include "entries/dialogs/EntryDialogEnvironment.h"
#include "entries/dialogs/EntryFileRows.h"
#include "services/desktop/DesktopWindows.h"
#include "services/folders/SafeNames.h"
#include "services/neighbours/FileViewer.h"
#include "storage/certs/Certificate.h"
#include "ui/widgets/TaskDialog.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QFileInfo>
#include <QLineEdit>

namespace sv {
namespace {

// Indexed by the row number from RowOf, 0 or 1, for loading and saving alike.
const char* const kFilters[] = {
    "Public key files (*.crt *.cer *.pem *.der *.pfx *.p12);;All files (*)",
    "Private key files (*.key *.pem *.der *.pfx *.p12);;All files (*)",
};

// Finds the row by comparing the control with the two edit boxes. A null control is ruled out
// explicitly, so it cannot match a row that has no box. The exception ends up as a message in
// CertificateRowClick.
int RowOf(const TCertificateRowsHost& host, QWidget* control)
{
    for (int row = 0; row < 2; ++row)
        if (control != nullptr && host.Row(row) == control)
            return row;
    throw Exception(QStringLiteral("Control not specified."));
}

// The row's key file, created for loading only.
TAttachment& NewKeyOf(TInfo2Item& copy, int row)
{
    // A row's number is its attachment's index, so gaps have to be filled. Loading a private key
    // (row 1) into a copy without attachments adds two, and the one at index 0 stays empty.
    while (copy.Attachments().Count() <= row)
        copy.Attachments().Add();
    return *copy.Attachments()[row];
}

// The row's key file; none while the row holds no file.
const TAttachment* KeyOf(const TInfo2Item& copy, int row)
{
    if (copy.Attachments().Count() <= row)
        return nullptr;
    const TAttachment* key = copy.Attachments()[row];
    // An attachment with neither name nor data is such a filler from NewKeyOf and counts as no
    // file; either of the two is enough to make it a key file.
    return key->FileName.isEmpty() && !key->HasData() ? nullptr : key;
}

// The certificate in the key file's content, read as PEM, else DER; the content is wiped after reading.
std::optional<TCertificate> CertificateOf(const TAttachment& key)
{
    // fromRawData does not copy the bytes, so content has to stay alive until ReadCertificate has
    // returned.
    const SecureBytes content = key.Content();
    return ReadCertificate(
        QByteArray::fromRawData(reinterpret_cast<const char*>(content.data()), static_cast<qsizetype>(content.size())));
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
    // The file is loaded completely before the copy is touched. If loading throws, the old key,
    // the box's text and the expiry all stay as they were.
    TAttachment loaded = LoadAttachmentFile(choice->FileName);
    TAttachment& key = NewKeyOf(*copy, row);
    key = std::move(loaded);
    // The changed text also enables the row's buttons, if FollowKeyFileRow was set up for this
    // box.
    host.Row(row)->setText(key.FileName);
    if (row != 0)
        return;
    // A file that is no certificate keeps the expiry as it was.
    if (const std::optional<TCertificate> certificate = CertificateOf(key))
        host.SetExpiry(certificate->Summary().NotAfter);
}

void OpenCertificate(const TCertificateRowsHost& host, int row)
{
    const TInfo2Item* copy = host.Copy();
    const TAttachment* key = copy == nullptr ? nullptr : KeyOf(*copy, row);
    if (key == nullptr)
        return;
    const std::optional<TCertificate> certificate = CertificateOf(*key);
    // Content that cannot be read as a certificate, such as a bare private key, is shown in the
    // file viewer instead.
    if (!certificate) {
        FileViewer().ShowAttachmentViewer(*key);
        return;
    }
    EntryDialogEnvironment().ShowCertificate(host.Window, QStringLiteral("%1 properties").arg(host.Row(row)->text()),
                                             certificate->Summary());
}

void SaveKeyFile(const TCertificateRowsHost& host, int row)
{
    const TInfo2Item* copy = host.Copy();
    const TAttachment* key = copy == nullptr ? nullptr : KeyOf(*copy, row);
    if (key == nullptr)
        return;
    const std::optional<TFileChoice> choice = EntryDialogEnvironment().ChooseFile(
        host.Window, true, QString::fromLatin1(kFilters[row]), SafeBaseName(key->FileName));
    if (!choice || choice->FileName.isEmpty())
        return;
    // Has to come before the write, so that key material is not written through a link into some
    // other file.
    RefuseSymbolicLink(choice->FileName);
    key->SaveToFile(choice->FileName, TFileAccess::Private);
    TTaskDialog saved;
    saved.InitTaskDialog();
    saved.Title = QStringLiteral("Certificate \"%1\" saved to disk.").arg(QFileInfo(choice->FileName).fileName());
    saved.Text = QStringLiteral("Note that the extracted file(s) will remain on the disk in unprotected form!");
    saved.CommonButtons = QMessageBox::Ok;
    saved.VerificationText = QStringLiteral("Open containing folder");
    if (EntryDialogTaskDialog(host.Window, saved) == TTaskDialog::mrOk && saved.VerificationChecked)
        ShowFileInExplorer(choice->FileName);
}

} // namespace

// The buttons are searched by name below the box's parent, so each row needs a parent of its own
// with its box and buttons in it. The box must already have that parent when this is called; a
// button that is not found is simply left out.
void FollowKeyFileRow(QLineEdit& box)
{
    QList<QAbstractButton*> buttons;
    for (const char* name : {kOpenCertificateButton, kSaveKeyFileButton})
        if (auto* button = box.parentWidget()->findChild<QAbstractButton*>(QString::fromLatin1(name)))
            buttons << button;
    const auto follow = [buttons](const QString& text) {
        for (QAbstractButton* button : buttons)
            button->setEnabled(!text.isEmpty());
    };
    QObject::connect(&box, &QLineEdit::textChanged, &box, follow);
    // textChanged reports only later changes, so the state for the present text is set once by
    // hand.
    follow(box.text());
}

// The single entry point for the row buttons and the place where their errors are caught: the
// functions above just throw, and the title chosen first tells the user which action failed.
// Cancelling a file choice is no error and returns silently.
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
        ShowFileWarning(QString::fromLatin1(title) + QLatin1Char('\n') + QString::fromUtf8(error.what()));
    }
}

} // namespace sv
