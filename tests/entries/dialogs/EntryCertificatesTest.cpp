// The key rows of certificate entries: loading a key file, opening it as a certificate and saving it.
#include "tests/entries/dialogs/DialogFixture.h"

#include "core/model/Attachments.h"
#include "entries/dialogs/DatePicker.h"
#include "services/neighbours/FileViewer.h"
#include "storage/certs/Certificate.h"
#include "tests/storage/certs/TestCertificate.h"
#include "ui/widgets/TaskDialog.h"

#include <QAbstractButton>
#include <QFile>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace sv {
namespace {

using test::EntryDialogTest;

// The end of validity given to the certificates made here. Half an hour before midnight separates
// a UTC reading from a local one: at UTC+1 the same instant is 00:30 on 5 March.
const QDateTime kNotAfter(QDate(2030, 3, 4), QTime(23, 30, 0), Qt::UTC);

using test::RecordingViewer;

// Replaces the dialog's file choice, certificate view, task dialog and file viewer by recorders,
// so a press on a row button runs to its end without a window waiting for the user. The tests
// steer it through m_choice and m_saveTo and read the lists afterwards.
class EntryCertificates : public EntryDialogTest
{
protected:
    EntryCertificates()
    {
        // The filters are noted before the answer is worked out, so even a cancelled choice leaves
        // a trace and an empty m_filters proves that no file dialog was asked for. An empty path
        // stands for cancel. Both paths are read at the time of the call, which lets a test change
        // them between two presses.
        EntryDialogEnvironment().ChooseFile = [this](QWidget*, bool save, const QString& filters, const QString&) {
            m_filters << filters;
            const QString choice = save ? m_saveTo : m_choice;
            return choice.isEmpty() ? std::nullopt : std::optional<TFileChoice>(TFileChoice{choice, 1});
        };
        EntryDialogEnvironment().ShowCertificate = [this](QWidget*, const QString& title,
                                                          const TCertificateSummary& certificate) {
            m_certificates << title + QLatin1Char('|') + certificate.Subject;
        };
        EntryDialogEnvironment().RunTaskDialog = [this](QWidget*, TTaskDialog& dialog) {
            m_told << dialog.Title + QLatin1Char('|') + dialog.Text + QLatin1Char('|') + dialog.VerificationText;
            return int(TTaskDialog::mrOk);
        };
        m_viewerInstall.emplace(SetFileViewer, std::make_unique<RecordingViewer>(m_viewed));
        m_entry = AddEntry(icCertificate);
    }

    // Presses the button with that hint on the row of the box.
    static void Press(TfrmNewModPasswd& form, const char* box, const char* hint)
    {
        // The buttons are searched below the parent of the edit box, because the same hints occur
        // on the public and the private row.
        auto* edit = Find<QLineEdit>(form, box);
        ASSERT_NE(edit, nullptr);
        for (QAbstractButton* button : edit->parentWidget()->findChildren<QAbstractButton*>())
            if (button->toolTip() == QString::fromLatin1(hint)) {
                // click() does nothing on a disabled button, so a press there passes without a
                // failure and the test has to notice the missing effect itself.
                button->click();
                return;
            }
        ADD_FAILURE() << "no button " << hint;
    }

    QString m_choice;
    QString m_saveTo;
    QStringList m_filters;
    QStringList m_certificates;
    QStringList m_told;
    QStringList m_viewed;
    // Declared after m_viewed, which the viewer writes to: members are destroyed in reverse order,
    // so the viewer is uninstalled while the list still exists.
    std::optional<test::TScopedInstall<IFileViewer>> m_viewerInstall;
    TInfo2Item* m_entry = nullptr;
};

// The parameter picks the encoding of the file: true writes PEM, false writes DER.
class LoadedCertificate : public EntryCertificates, public ::testing::WithParamInterface<bool>
{};

TEST_P(LoadedCertificate, SetsTheExpiryToItsEndOfValidityInUtc)
{
    const test::TMadeCertificate made = test::MakeCertificate("Signing", kNotAfter);
    m_choice = WriteFile(QStringLiteral("signing.crt"), GetParam() ? made.Pem : made.Der);
    QString shown;
    TDateTime expiry = 0;
    bool checked = false;
    // The form is read before done(), while the loaded values are still on show; the entry itself
    // is examined after the dialog has been accepted.
    Modify(*m_entry, [&](TfrmNewModPasswd& form) {
        Press(form, "edtCertificatePublic", "Load from file");
        Press(form, "edtCertificatePublic", "Open certificate");
        shown = Find<QLineEdit>(form, "edtCertificatePublic")->text();
        expiry = form.dtExpiresOn->DayNumber();
        checked = form.dtExpiresOn->Checked();
        form.done(QDialog::Accepted);
    });
    EXPECT_EQ(shown, QStringLiteral("signing.crt"));
    EXPECT_TRUE(checked);
    // 23:30 UTC is the next day east of Greenwich: the date is the one in UTC, whatever the local zone.
    EXPECT_EQ(DayNumberToDate(expiry), QDate(2030, 3, 4));
    // Stops here if nothing was stored, since the next line indexes the first attachment.
    ASSERT_GE(m_entry->Attachments().Count(), 1);
    EXPECT_EQ(m_entry->Attachments()[0]->FileName, QStringLiteral("signing.crt"));
    EXPECT_TRUE(m_boxes.Shown().empty());
    EXPECT_TRUE(m_filters.value(0).startsWith(QStringLiteral("Public key files")));
    EXPECT_EQ(m_certificates, QStringList{QStringLiteral("signing.crt properties|CN=Signing")})
        << "PEM and DER both open as a certificate";
    EXPECT_TRUE(m_viewed.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Formats, LoadedCertificate, ::testing::Bool(),
                         [](const auto& info) { return info.param ? std::string("Pem") : std::string("Der"); });

TEST_F(EntryCertificates, OpeningShowsACertificateAndOtherwiseTheInternalViewer)
{
    m_choice = WriteFile(QStringLiteral("server.pem"), test::MakeCertificate("Server", kNotAfter).Pem);
    Modify(*m_entry, [&](TfrmNewModPasswd& form) {
        Press(form, "edtCertificatePublic", "Load from file");
        // The next choice is set while the dialog is open, so the two rows load different files: a
        // certificate in the public one and plain text in the private one.
        m_choice = WriteFile(QStringLiteral("notes.key"), "not a certificate\n");
        Press(form, "edtCertificatePrivate", "Load from file");
        Press(form, "edtCertificatePublic", "Open certificate");
        Press(form, "edtCertificatePrivate", "Open certificate");
    });
    // The content decides where a file opens. The PEM file reaches the certificate view under its
    // file name plus "properties", and the text that cannot be read as a certificate goes to the
    // viewer instead.
    EXPECT_EQ(m_certificates, QStringList{QStringLiteral("server.pem properties|CN=Server")});
    EXPECT_EQ(m_viewed, QStringList{QStringLiteral("notes.key")});
    EXPECT_TRUE(m_filters.value(1).startsWith(QStringLiteral("Private key files")));
}

TEST_F(EntryCertificates, SavingWritesAPrivateFileAndRefusesALink)
{
    const QByteArray pem = test::MakeCertificate("Saved", kNotAfter).Pem;
    m_choice = WriteFile(QStringLiteral("saved.pem"), pem);
    const QString victim = WriteFile(QStringLiteral("victim.txt"), "unchanged");
    const QString link = m_sandbox.Path(QStringLiteral("link.pem"));
    // The link lies at the path offered for the second save and points to victim.txt, so a save
    // that followed it would overwrite the "unchanged" in there.
    ASSERT_TRUE(QFile::link(victim, link));
    Modify(*m_entry, [&](TfrmNewModPasswd& form) {
        Press(form, "edtCertificatePublic", "Load from file");
        m_saveTo = m_sandbox.Path(QStringLiteral("out.pem"));
        Press(form, "edtCertificatePublic", "Save to file");
        m_saveTo = link;
        Press(form, "edtCertificatePublic", "Save to file");
    });
    QFile out(m_sandbox.Path(QStringLiteral("out.pem")));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.readAll(), pem);
    struct stat info
    {};
    // The mask 0777 drops the file type bits from the mode. What remains must be 0600: read and
    // write for the owner, nothing for group and others.
    ASSERT_EQ(::stat(QFile::encodeName(out.fileName()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600U);
    QFile target(victim);
    ASSERT_TRUE(target.open(QIODevice::ReadOnly));
    EXPECT_EQ(target.readAll(), "unchanged");
    // One message for two saves: the first is reported with its file name, while the refused one
    // shows just the error box checked below.
    EXPECT_EQ(m_told, QStringList{QStringLiteral("Certificate \"out.pem\" saved to disk.|Note that the extracted "
                                                 "file(s) will remain on the disk in unprotected form!|Open containing "
                                                 "folder")});
    ASSERT_EQ(m_boxes.Shown().size(), 1U);
    EXPECT_TRUE(m_boxes.Shown()[0].Text.startsWith(QStringLiteral("Error saving certificate:")));
}

TEST_F(EntryCertificates, OpenAndSaveFollowTheRowsFile)
{
    m_choice = WriteFile(QStringLiteral("any.pem"), test::MakeCertificate("Any", kNotAfter).Pem);
    // Collects the hints of the enabled buttons on the private row. They are sorted so that the
    // comparison does not depend on the order in which the buttons were created.
    const auto states = [](TfrmNewModPasswd& form) {
        QStringList enabled;
        for (QAbstractButton* button :
             Find<QLineEdit>(form, "edtCertificatePrivate")->parentWidget()->findChildren<QAbstractButton*>())
            if (button->isEnabled())
                enabled << button->toolTip();
        enabled.sort();
        return enabled;
    };
    QStringList before;
    QStringList after;
    Modify(*m_entry, [&](TfrmNewModPasswd& form) {
        before = states(form);
        Press(form, "edtCertificatePrivate", "Load from file");
        after = states(form);
    });
    EXPECT_EQ(before, QStringList{QStringLiteral("Load from file")});
    EXPECT_EQ(after, QStringList({QStringLiteral("Load from file"), QStringLiteral("Open certificate"),
                                  QStringLiteral("Save to file")}));
}

TEST_F(EntryCertificates, ARowButtonOfAnotherRowIsRefused)
{
    // Calls the handler directly with the description box, which no press on a certificate row
    // could pass. The handler must answer with an error box instead of acting on a row it does not
    // know.
    Modify(*m_entry,
           [&](TfrmNewModPasswd& form) { form.RowHandler(TRowHandler::OpenCertificateClick, form.edtDescription); });
    ASSERT_EQ(m_boxes.Shown().size(), 1U);
    EXPECT_EQ(m_boxes.Shown()[0].Text, QStringLiteral("Error opening certificate:\nControl not specified."));
}

TEST_F(EntryCertificates, OpenAndSaveOnAnEmptyRowLeaveTheEntryAsItWas)
{
    // Accepts the entry once untouched and counts afterwards, so that whatever a plain OK stores
    // by itself is part of the baseline and not blamed on the buttons.
    Modify(*m_entry, [](TfrmNewModPasswd& form) { form.done(QDialog::Accepted); });
    const qsizetype stored = m_entry->Attachments().Count();
    // Goes through RowHandler because the open and save buttons of an empty row are disabled and
    // click() would do nothing. The handlers must cope with an empty row on their own.
    const auto press = [](TfrmNewModPasswd& form) {
        for (const char* box : {"edtCertificatePublic", "edtCertificatePrivate"}) {
            form.RowHandler(TRowHandler::OpenCertificateClick, Find<QLineEdit>(form, box));
            form.RowHandler(TRowHandler::SaveKeyFileClick, Find<QLineEdit>(form, box));
        }
    };
    bool closed = false;
    Modify(*m_entry, [&](TfrmNewModPasswd& form) {
        press(form);
        form.done(QDialog::Rejected);
        // A row handler that marked the entry as changed would bring up the discard question here
        // and leave the dialog visible.
        closed = !form.isVisible();
    });
    EXPECT_TRUE(closed) << "Esc asked to discard changes";
    // The second round ends with OK, since an attachment created by mistake would reach the entry
    // only when the dialog is accepted.
    Modify(*m_entry, [&](TfrmNewModPasswd& form) {
        press(form);
        form.done(QDialog::Accepted);
    });
    EXPECT_EQ(m_entry->Attachments().Count(), stored);
    EXPECT_TRUE(m_filters.isEmpty()) << "no save dialog for a row without a file";
    EXPECT_TRUE(m_viewed.isEmpty());
    EXPECT_TRUE(m_certificates.isEmpty());
    EXPECT_TRUE(m_boxes.Shown().empty());
}

} // namespace
} // namespace sv
