// A caller of the automation service, as the file-tools program calls it; the tests copy it under the
// names they need.
//   sv_automation_client BUS-ADDRESS UnlockWindow
//   sv_automation_client BUS-ADDRESS StorePassword PARENT FILES PROTECTED-PASSWORD
// Prints the status and ends with 0, or ends with 1 when the call failed.
#include "services/automation/AutomationServer.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 3)
        return 2;
    QDBusConnection bus = QDBusConnection::connectToBus(arguments[1], QStringLiteral("client"));
    QDBusMessage call = QDBusMessage::createMethodCall(sv::kAutomationService, sv::kAutomationPath,
                                                       sv::kAutomationInterface, arguments[2]);
    if (arguments[2] == QStringLiteral("UnlockWindow"))
        call << 0;
    else
        call << arguments.value(3).toUInt() << arguments.value(4) << arguments.value(5);
    const QDBusMessage reply = bus.call(call, QDBus::Block, 60000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(reply.errorMessage()));
        return 1;
    }
    std::printf("%u\n", reply.arguments()[0].toUInt());
    return 0;
}
