#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QSet>
#include <QString>

#include <cstdint>
#include <functional>

class QDBusServiceWatcher;

namespace sv {

inline constexpr std::uint32_t kAutomationDone = 0;
inline constexpr std::uint32_t kAutomationNotNow = 1;
inline constexpr std::uint32_t kAutomationFailed = 0x80004005;

inline const QString kAutomationService = QStringLiteral("org.sentrova.Vault");
inline const QString kAutomationPath = QStringLiteral("/org/sentrova/Vault");
inline const QString kAutomationInterface = QStringLiteral("org.sentrova.Vault.Application");

// The automation object on the session bus, through which the file-tools program asks whether a database
// is open, stores the password of a file it encrypted, and asks for the password of a file it decrypts.
// Only the file-tools program of this installation, running as our own user, is served.
class TAutomationServer : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.sentrova.Vault.Application")

public:
    // Milliseconds from any fixed start.
    using TClock = std::function<std::int64_t()>;

    explicit TAutomationServer(QDBusConnection connection, QObject* parent = nullptr);
    ~TAutomationServer() override;

    // Registers the object and claims the name when it can; false when the object could not be registered.
    bool Start();
    void SetClock(TClock clock) { m_clock = std::move(clock); }
    // The uid callers must have; ours unless a test says otherwise.
    void SetOwnerUid(uint uid) { m_ownerUid = uid; }
    // The program file callers must run; the file-tools program in the program folder unless a test says
    // otherwise.
    void SetClientProgram(const QString& program) { m_clientProgram = program; }
    // The callers whose bus connection is still alive.
    int AutomationObjectCount() const { return int(m_callers.size()); }

public Q_SLOTS:
    uint UnlockWindow(int parent);
    uint StorePassword(uint parent, const QString& files, const QString& password);
    uint GetPassword(uint parent, const QString& fileNames, const QString& passwordIn, QString& passwordOut);

private:
    bool CallerAllowed();
    uint DoStorePassword(uint parent, const QString& files, const QString& password);
    uint DoGetPassword(uint parent, const QString& fileNames, QString& passwordOut);

    QDBusConnection m_connection;
    QDBusServiceWatcher* m_watcher;
    QSet<QString> m_callers;
    TClock m_clock;
    uint m_ownerUid;
    QString m_clientProgram;
    bool m_registered = false;
};

// The clients connected to the program's automation server (the first one made that still lives); 0
// without one.
int AutomationClientCount();

// "-regserver" and "-unregserver" (any case, also with "/"): the activation file is written or removed.
enum class TRegistrationSwitch { None, Register, Unregister };
TRegistrationSwitch RegistrationSwitchOf(const QStringList& arguments);
// $XDG_DATA_HOME/dbus-1/services/org.sentrova.Vault.service
QString ActivationFilePath();
// Writes the activation file that starts program with "-comserver"; raises EFCreateError.
void RegisterAutomationServer(const QString& program);
// Removes it; a missing file is no error.
void UnregisterAutomationServer();

} // namespace sv
