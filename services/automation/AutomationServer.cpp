/*
 * Serves three calls on the session bus: a wait for an open database, storing the password of a
 * file and fetching one. Each slot first asks CallerAllowed and turns its outcome, exceptions
 * included, into a status code. The two password calls share the Busy flag and leave the work to
 * DoStorePassword and DoGetPassword, which reach the windows through the installed
 * IAutomationHost. The remaining functions read the registration switches and write or remove the
 * activation file by which the bus can start the program.
 */
#include "services/automation/AutomationServer.h"

#include "core/common/DateTimes.h"
#include "core/common/Exceptions.h"
#include "core/common/SafeFile.h"
#include "core/crypto/StringCipher.h"
#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "services/automation/AutomationHost.h"
#include "services/entries/ItemAuthor.h"
#include "services/folders/ProgramFolder.h"
#include "services/globals/Globals.h"
#include "services/globals/ModalState.h"
#include "services/neighbours/BrowserIntegration.h"
#include "services/options/ProgramOptions.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <climits>

#include <unistd.h>

#include "platform/Slot.h"

namespace sv {
namespace {

constexpr std::int64_t kUnlockWaitMs = 1000;
constexpr int kEncryptedFileImage = 132;
const QString kFileToolsProgram = QStringLiteral("svFileTools");

// Built on first use, so a host can be installed whatever the order in which static objects are
// initialised.
TSlot<IAutomationHost>& InstalledHost()
{
    static TSlot<IAutomationHost> host;
    return host;
}

// Shared by the two calls that may open a dialog, so that a call arriving from inside one answers "not now".
bool Busy = false;

// A flag and not a count: the destructor clears it whatever it was before, so a guard may be made
// only after Busy was found false.
class TBusyGuard
{
public:
    TBusyGuard() { Busy = true; }
    TBusyGuard(const TBusyGuard&) = delete;
    TBusyGuard& operator=(const TBusyGuard&) = delete;
    ~TBusyGuard() { Busy = false; }
};

// The choice the selection prompt remembered is for this request only.
class TSelectionReset
{
public:
    TSelectionReset() = default;
    TSelectionReset(const TSelectionReset&) = delete;
    TSelectionReset& operator=(const TSelectionReset&) = delete;
    ~TSelectionReset()
    {
        // A destructor is noexcept by default, so an exception leaving it would end the process.
        try {
            ClearSelectedPassword();
        } catch (...) {
        }
    }
};

// DoStorePassword and DoGetPassword dereference AutomationHost() without a test of their own and
// rely on the host test made here.
bool ReadyForRequest(const QString& text)
{
    const IAutomationHost* host = AutomationHost();
    return !IsInModalState() && !text.trimmed().isEmpty() && host && host->HasUnlockedDatabase();
}

// The file part of the first file of the list.
QString TitleOfFiles(const QString& files)
{
    // The list has one file per line: "/home/a/x.txt", a line break and "/home/a/y.txt" give
    // "x.txt". Trimming first keeps a leading blank line from counting as the first file.
    const QString first = files.trimmed().section(QLatin1Char('\n'), 0, 0).trimmed();
    return QFileInfo(first).fileName().trimmed();
}

// The program file the process runs, as the kernel has it; empty when that cannot be read (a process of
// another user, one that has ended).
QString ExecutableOf(uint pid)
{
    const QByteArray link = "/proc/" + QByteArray::number(pid) + "/exe";
    char target[PATH_MAX];
    const ssize_t length = ::readlink(link.constData(), target, sizeof target);
    // readlink adds no terminating zero and cuts a long path silently, so a result that fills the
    // buffer may be incomplete and is refused.
    if (length <= 0 || std::size_t(length) >= sizeof target)
        return {};
    return QFile::decodeName(QByteArray(target, int(length)));
}

// Keeps a path with blanks a single argument of the Exec line. The four escaped characters keep a
// special meaning inside double quotes: /opt/a $b becomes "/opt/a \$b".
QString QuoteExecArgument(const QString& argument)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\') || c == QLatin1Char('$') || c == QLatin1Char('`'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    return quoted + QLatin1Char('"');
}

} // namespace

IAutomationHost* AutomationHost()
{
    return InstalledHost().Find();
}

std::unique_ptr<IAutomationHost> SetAutomationHost(std::unique_ptr<IAutomationHost> host)
{
    return InstalledHost().Set(std::move(host));
}

namespace {

// Returned by reference so that the constructor and destructor can set it. The constructor fills
// it only when it is empty and the destructor clears it only for its own server, so the end of a
// second server leaves the first in place.
const TAutomationServer*& RunningServer()
{
    static const TAutomationServer* server = nullptr;
    return server;
}

} // namespace

int AutomationClientCount()
{
    return RunningServer() ? RunningServer()->AutomationObjectCount() : 0;
}

// m_connection must stay declared before m_watcher: members are initialised in that order, and the
// watcher is built with the member because the parameter has been moved from.
TAutomationServer::TAutomationServer(QDBusConnection connection, QObject* parent)
    : QObject(parent), m_connection(std::move(connection)),
      m_watcher(new QDBusServiceWatcher(QString(), m_connection, QDBusServiceWatcher::WatchForUnregistration, this)),
      m_clock([] {
          // One timer serves all servers and starts at the first reading; only differences between
          // readings count.
          static QElapsedTimer timer;
          if (!timer.isValid())
              timer.start();
          return timer.elapsed();
      }),
      m_ownerUid(uint(::getuid()))
{
    // A caller is known by its unique bus name, which disappears with its connection. Dropping it
    // here lets AutomationObjectCount fall again.
    connect(m_watcher, &QDBusServiceWatcher::serviceUnregistered, this, [this](const QString& service) {
        m_callers.remove(service);
        m_watcher->removeWatchedService(service);
    });
    if (!RunningServer())
        RunningServer() = this;
}

TAutomationServer::~TAutomationServer()
{
    if (RunningServer() == this)
        RunningServer() = nullptr;
    if (m_registered) {
        m_connection.unregisterObject(kAutomationPath);
        m_connection.unregisterService(kAutomationService);
    }
}

bool TAutomationServer::Start()
{
    if (!m_connection.isConnected())
        return false;
    // ExportAllSlots puts each public slot on the bus, so a slot added to the class must begin
    // with CallerAllowed as the present ones do.
    m_registered =
        m_connection.registerObject(kAutomationPath, kAutomationInterface, this, QDBusConnection::ExportAllSlots);
    // Another instance of ours may hold the name; the object still answers on our unique name.
    m_connection.registerService(kAutomationService);
    return m_registered;
}

// A direct call within the process passes, as it has no bus sender to check. For a bus call the
// uid and process id come from the bus and not from the arguments, and a query that fails refuses
// the caller.
bool TAutomationServer::CallerAllowed()
{
    if (!calledFromDBus())
        return true;
    const QString sender = message().service();
    const QDBusConnectionInterface* bus = connection().interface();
    const QDBusReply<uint> uid = bus->serviceUid(sender);
    if (!uid.isValid() || uid.value() != m_ownerUid)
        return false;
    // Any program of the user reaches the bus; only the file-tools program of this installation is served.
    const QString program = QFileInfo(m_clientProgram.isEmpty() ? ProgramFolder() + kFileToolsProgram : m_clientProgram)
                                .canonicalFilePath();
    const QDBusReply<uint> pid = bus->servicePid(sender);
    // Both sides are paths with symbolic links resolved, so plain text comparison works.
    // canonicalFilePath is empty for a missing file; without that test it would equal the empty
    // result of an unreadable process link.
    if (program.isEmpty() || !pid.isValid() || ExecutableOf(pid.value()) != program)
        return false;
    // Repeated calls over one connection count once and set up one watch.
    if (!m_callers.contains(sender)) {
        m_callers.insert(sender);
        m_watcher->addWatchedService(sender);
    }
    return true;
}

// Only waits for the active view to get an open database; nothing here unlocks it.
uint TAutomationServer::UnlockWindow(int)
{
    if (!CallerAllowed())
        return kAutomationFailed;
    try {
        if (IsInModalState())
            return kAutomationNotNow;
        // Looks the host up afresh each time, because events processed in the loop may replace or
        // remove it.
        const auto hasDatabase = [] {
            const IAutomationHost* host = AutomationHost();
            return host && host->HasOpenDatabase();
        };
        const std::int64_t start = m_clock();
        // Processing events lets the user open the database during the wait. They are handled
        // before the test, so at least once even when a database is already open, unless the host
        // is terminating. With a start of 5000, a reading of 6000 goes on and 6001 ends the loop.
        for (;;) {
            const IAutomationHost* host = AutomationHost();
            if (host && host->IsTerminating())
                break;
            QCoreApplication::processEvents();
            QThread::yieldCurrentThread();
            if (hasDatabase() || m_clock() - start > kUnlockWaitMs)
                break;
        }
        return hasDatabase() ? kAutomationDone : kAutomationNotNow;
    } catch (...) {
        return kAutomationFailed;
    }
}

uint TAutomationServer::StorePassword(uint parent, const QString& files, const QString& password)
{
    if (!CallerAllowed())
        return kAutomationFailed;
    // Must come before the guard: a refused inner call that built one would clear the flag on
    // return while the outer call is still running.
    if (Busy)
        return kAutomationNotNow;
    const TBusyGuard busy;
    try {
        return DoStorePassword(parent, files, password);
    } catch (...) {
        return kAutomationFailed;
    }
}

// Answers "not now" for a state that can change, such as a modal window, a locked database or no
// folder, and "failed" when the dialog is cancelled or leaves no folder.
uint TAutomationServer::DoStorePassword(uint parent, const QString& files, const QString& password)
{
    if (!ReadyForRequest(files))
        return kAutomationNotNow;
    IAutomationHost& host = *AutomationHost();
    TInfo2Items* folder = host.ActiveInfoItems();
    if (!folder)
        return kAutomationNotNow;
    // The entry waits outside the database until the user has added it.
    TInfo2Items scratch;
    TInfo2Item* entry = scratch.Add();
    entry->SetInfoClass(icEncryptedFile);
    entry->SetCDate(Now());
    entry->EDate = GetDefaultExpiryDate(ProgramOptions.ExpiryMode);
    // The password crosses the bus in protected form; DoGetPassword applies the counterpart,
    // ProtectString.
    entry->SetPass(UnprotectString(password));
    entry->ID = TitleOfFiles(files);
    entry->ImageIndex = kEncryptedFileImage;
    entry->GetFields().AddFiles(files);
    // The dialog may replace folder, so the steps below use this variable and do not ask for the
    // active folder again.
    if (!host.ShowStorePasswordDialog(parent, *entry, folder) || !folder)
        return kAutomationFailed;
    // Raises while the entry is still in scratch, so at this point there is nothing to undo.
    host.CanCreateNewEntry(*folder);
    entry->MoveTo(*folder);
    try {
        entry->RenewFingerprints();
        SetItemAuthor(host.ServerUser(), *entry);
        entry->Created = Now();
        host.DoCreateNewEntry(*folder, *entry);
    } catch (...) {
        // Takes the entry out of the folder again, so that a call answered with "failed" does not
        // leave it there.
        entry->MoveTo(scratch);
        throw;
    }
    return kAutomationDone;
}

uint TAutomationServer::GetPassword(uint parent, const QString& fileNames, const QString&, QString& passwordOut)
{
    // Emptied before the first check, so that a refused call hands back no text the variable held
    // before.
    passwordOut.clear();
    if (!CallerAllowed())
        return kAutomationFailed;
    if (Busy)
        return kAutomationNotNow;
    const TBusyGuard busy;
    // Destroyed before busy, in reverse order of creation, so the choice is cleared while further
    // calls are still turned away.
    const TSelectionReset selection;
    try {
        return DoGetPassword(parent, fileNames, passwordOut);
    } catch (...) {
        passwordOut.clear();
        return kAutomationFailed;
    }
}

uint TAutomationServer::DoGetPassword(uint, const QString& fileNames, QString& passwordOut)
{
    if (!ReadyForRequest(fileNames))
        return kAutomationNotNow;
    // Asked before the selection, so the user is not prompted for an entry whose password may not
    // be handed out.
    if (!AutomationHost()->MayHandOutPasswords())
        return kAutomationFailed;
    const TInfo2Item* entry = SelectPasswordForURL(nullptr, fileNames);
    if (!entry)
        return kAutomationNotNow;
    passwordOut = ProtectString(entry->GetPass());
    return kAutomationDone;
}

// The first matching argument decides. Just one leading character is removed, so "/RegServer"
// registers while "--regserver" matches nothing.
TRegistrationSwitch RegistrationSwitchOf(const QStringList& arguments)
{
    for (const QString& argument : arguments) {
        if (argument.size() < 2 || (argument[0] != QLatin1Char('-') && argument[0] != QLatin1Char('/')))
            continue;
        const QString name = argument.mid(1);
        if (name.compare(QStringLiteral("regserver"), Qt::CaseInsensitive) == 0)
            return TRegistrationSwitch::Register;
        if (name.compare(QStringLiteral("unregserver"), Qt::CaseInsensitive) == 0)
            return TRegistrationSwitch::Unregister;
    }
    return TRegistrationSwitch::None;
}

// An empty or relative XDG_DATA_HOME is passed over; a relative one would depend on the current
// folder.
QString ActivationFilePath()
{
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty() || QDir::isRelativePath(data))
        data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return data + QStringLiteral("/dbus-1/services/") + kAutomationService + QStringLiteral(".service");
}

void RegisterAutomationServer(const QString& program)
{
    const QString fileName = ActivationFilePath();
    if (!QDir().mkpath(QFileInfo(fileName).path()))
        throw EFCreateError(fileName, QStringLiteral("The folder cannot be created."));
    // Name must be the name that Start claims. The two-argument form of arg replaces both markers
    // in one pass, so a "%1" or "%2" inside the program path stays as it is.
    const QByteArray text = QStringLiteral("[D-BUS Service]\nName=%1\nExec=%2 -comserver\n")
                                .arg(kAutomationService, QuoteExecArgument(program))
                                .toUtf8();
    WriteFileAtomically(
        fileName, [&](QIODevice& device) { device.write(text); }, TFileAccess::Shared);
}

void UnregisterAutomationServer()
{
    // The path is worked out anew, so the file is found only under the same data folder as at
    // registration.
    QFile::remove(ActivationFilePath());
}

} // namespace sv
