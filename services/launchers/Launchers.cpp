/*
 * Starts an outside program for an entry: remote desktop, terminal or remote support. Each
 * launcher refuses an address that looks like an option, builds a TProcessRequest and moves it to
 * the process starter. They differ mainly in the way of the password: standard input for remote
 * desktop, a private file for ssh, typing into the window for other terminal protocols, and no
 * hand-over at all for remote support. Work that must wait for the started process hangs on the
 * request's OnStarted and OnFinished callbacks.
 */
#include "services/launchers/Launchers.h"

#include "core/common/Exceptions.h"
#include "core/common/SafeFile.h"
#include "core/common/WipingString.h"
#include "core/model/Info2Item.h"
#include "services/account/Account.h"
#include "services/desktop/DesktopWindows.h"
#include "services/folders/TempFiles.h"
#include "services/globals/MessageBoxes.h"
#include "services/launchers/ProcessStarter.h"
#include "services/texts/EntryTexts.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTimer>

#include <openssl/crypto.h>

#include <exception>
#include <memory>

namespace sv {

namespace {

// Positions in the entry's field list, not free constants: a changed number makes the launcher
// read another field. The meaning of a position depends on the launcher, so 0 is the protocol here
// and the mode below.
enum TPuTTyField { kPuTTyProtocol = 0, kPuTTyKeyFile = 1, kPuTTyKeyPassword = 2, kPuTTyPort = 3 };
constexpr int kTeamViewerMode = 0;

// An entry may have fewer fields than a launcher knows; a missing one reads as empty, which the
// launchers treat as not set.
QString FieldValue(const TInfo2Item& entry, qsizetype index)
{
    const TPswFields& fields = entry.GetFields();
    return index < fields.Count() ? fields[index]->GetValue() : QString();
}

// True means refused and already reported, so the caller must return without starting anything.
bool RefuseOptionLikeAddress(const QString& address)
{
    if (!address.startsWith(QLatin1Char('-')))
        return false;
    MessageBoxes().ShowMessage(
        mtError, QString(),
        QStringLiteral("The address \"%1\" cannot be opened: it starts with \"-\" and would be taken for an option.")
            .arg(address));
    return true;
}

QByteArray SecretBytes(const QString& text)
{
    return text.toUtf8();
}

// data() detaches a shared QByteArray, so with a second reference only a fresh copy would be
// wiped. Call it on an array that shares its data with no other. OPENSSL_cleanse is used because a
// plain memset before the end of a lifetime may be optimised away.
void WipeBytes(QByteArray& bytes)
{
    if (!bytes.isEmpty())
        OPENSSL_cleanse(bytes.data(), static_cast<std::size_t>(bytes.size()));
}

// A 0600 file in the private temporary folder holding the password; empty when it cannot be made.
QString WritePasswordFile(const QString& password)
{
    try {
        const QString fileName = CreateTempFileName();
        QByteArray bytes = SecretBytes(password);
        WriteFileAtomically(
            fileName, [&bytes](QIODevice& device) { device.write(bytes); }, TFileAccess::Private);
        WipeBytes(bytes);
        // From here the caller owns the file and has to see to its removal.
        return fileName;
    } catch (const std::exception& error) {
        MessageBoxes().ShowMessage(mtError, QString(), ExceptionText(error));
        return {};
    }
}

// Types the password once the program has had time to open its window. The shared pointer keeps
// the text alive after the launcher has returned. When no window is found nothing is typed, but
// the password is wiped all the same.
void TypePasswordLater(qint64 processId, std::shared_ptr<TWipingString> password)
{
    QTimer::singleShot(kTypePasswordDelayMs, QCoreApplication::instance(), [processId, password] {
        if (const std::optional<TWindowHandle> window = DesktopWindows().FindProcessWindow(processId))
            DesktopWindows().TypeTextIntoWindow(*window, password->Text());
        password->Wipe();
    });
}

} // namespace

void LaunchRemoteDesktop(const TInfo2Item& entry)
{
    const QString address = entry.GetURL();
    if (RefuseOptionLikeAddress(address))
        return;
    QString user = ExpandLocalAccountPrefix(entry.GetLogin());
    QString domain;
    if (const qsizetype separator = user.indexOf(QLatin1Char('\\')); separator > 0) {
        domain = user.left(separator);
        user = user.mid(separator + 1);
    }

    TProcessRequest request;
    request.Program = QString::fromLatin1(kRemoteDesktopProgram);
    // splitCommand respects double quotes, so a quoted parameter with spaces stays one argument.
    request.Arguments = QProcess::splitCommand(entry.ParamStr);
    request.Arguments << QStringLiteral("/v:") + address;
    if (!user.isEmpty())
        request.Arguments << QStringLiteral("/u:") + user;
    if (!domain.isEmpty())
        request.Arguments << QStringLiteral("/d:") + domain;
    const TWipingString password(entry.GetPass());
    if (!password.IsEmpty()) {
        // Standard input keeps the password off the command line, which other users can read in
        // the process list.
        request.Arguments << QStringLiteral("/from-stdin");
        // The client asks for what the command line leaves out, the domain before the password.
        if (domain.isEmpty())
            request.StandardInput = "\n";
        QByteArray bytes = SecretBytes(password.Text());
        // The input is "\npassword\n" without a domain and "password\n" with one.
        request.StandardInput += bytes + '\n';
        WipeBytes(bytes);
    }
    ProcessStarter().Start(std::move(request));
}

void LaunchPuTTY(const TInfo2Item& entry)
{
    const QString host = entry.GetURL();
    if (RefuseOptionLikeAddress(host))
        return;
    QString protocol = PuttyProtocolToStr(FieldValue(entry, kPuTTyProtocol));
    if (protocol.isEmpty())
        protocol = QStringLiteral("ssh");
    // Decides the password's way below: a file for ssh, typing for the rest, never both.
    const bool isSsh = protocol.compare(u"ssh", Qt::CaseInsensitive) == 0;

    TProcessRequest request;
    request.Program = QString::fromLatin1(kTerminalProgram);
    request.Arguments << QStringLiteral("-") + protocol << host << QStringLiteral("-l") << entry.GetLogin();
    if (const QString port = FieldValue(entry, kPuTTyPort); !port.isEmpty())
        request.Arguments << QStringLiteral("-P") << port;

    // The password file holds the key's password when there is a key with one, else the entry's.
    TWipingString filePassword;
    const QString keyFile = FieldValue(entry, kPuTTyKeyFile);
    bool keyPasswordAdded = false;
    // A key file that is missing on disk drops the key's password too, and the entry's own
    // password is used instead.
    if (!keyFile.isEmpty() && QFile::exists(keyFile)) {
        request.Arguments << QStringLiteral("-i") << keyFile;
        const TWipingString keyPassword(FieldValue(entry, kPuTTyKeyPassword));
        if (!keyPassword.IsEmpty() && isSsh) {
            filePassword = keyPassword;
            keyPasswordAdded = true;
        }
    }
    // Shared because the typing callback may need it after this function has returned.
    auto password = std::make_shared<TWipingString>(entry.GetPass());
    if (!password->IsEmpty() && !keyPasswordAdded && isSsh)
        filePassword = *password;

    QString passwordFile;
    if (!filePassword.IsEmpty()) {
        passwordFile = WritePasswordFile(filePassword.Text());
        // WritePasswordFile has already shown the error; the terminal is not started without the
        // password.
        if (passwordFile.isEmpty())
            return;
        request.Arguments << QStringLiteral("-pwfile") << passwordFile;
    }
    if (!entry.ParamStr.isEmpty())
        request.Arguments << QProcess::splitCommand(entry.ParamStr);

    // The terminal reads the file after this function has returned, so removal is left to the end
    // of the process.
    if (!passwordFile.isEmpty())
        request.OnFinished = [passwordFile] { QFile::remove(passwordFile); };
    if (!password->IsEmpty() && !isSsh)
        request.OnStarted = [password](qint64 processId) { TypePasswordLater(processId, password); };
    ProcessStarter().Start(std::move(request));
}

void LaunchTeamViewer(const TInfo2Item& entry)
{
    QString partner = entry.GetURL();
    // Done before the check, so that " -x" is seen as "-x"; "123 456 789" becomes "123456789".
    partner.remove(QLatin1Char(' '));
    if (RefuseOptionLikeAddress(partner))
        return;

    TProcessRequest request;
    request.Program = QString::fromLatin1(kRemoteSupportProgram);
    request.Arguments << QStringLiteral("-i") << partner;
    bool isNumber = false;
    // An empty or non-numeric field leaves isNumber false; like any number but 1 and 2, it adds no
    // -m and leaves the program its default mode.
    const int mode = FieldValue(entry, kTeamViewerMode).toInt(&isNumber);
    if (isNumber && mode == 1)
        request.Arguments << QStringLiteral("-m") << QStringLiteral("fileTransfer");
    else if (isNumber && mode == 2)
        request.Arguments << QStringLiteral("-m") << QStringLiteral("vpn");

    // Only a notice: the program starts afterwards in any case.
    if (entry.HasPass())
        MessageBoxes().ShowMessage(mtInformation, QString(),
                                   QStringLiteral("The password is not handed to the remote-support program: every "
                                                  "user of this computer could read it on its command line. Copy "
                                                  "it from the entry and enter it in the program's window."));
    ProcessStarter().Start(std::move(request));
}

} // namespace sv
