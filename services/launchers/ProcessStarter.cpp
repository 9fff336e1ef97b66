/*
 * Runs outside programs through QProcess, behind a slot whose starter can be replaced. Start does
 * not wait for the program: the signals of QProcess later feed its standard input, report its
 * identifier and lead to Finish, whether the program ended or never started. The signal handlers
 * share one request on the heap.
 */
#include "services/launchers/ProcessStarter.h"

#include "platform/Slot.h"
#include "services/globals/MessageBoxes.h"

#include <QProcess>

#include <openssl/crypto.h>

namespace sv {

namespace {

// Overwrites the bytes before releasing them, since clear() alone would leave their content in
// freed memory.
void Wipe(QByteArray& bytes)
{
    if (!bytes.isEmpty())
        OPENSSL_cleanse(bytes.data(), static_cast<std::size_t>(bytes.size()));
    bytes.clear();
}

class TQProcessStarter : public IProcessStarter
{
public:
    void Start(TProcessRequest request) override
    {
        auto* process = new QProcess;
        process->setProgram(request.Program);
        process->setArguments(request.Arguments);
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        auto shared = std::make_shared<TProcessRequest>(std::move(request));
        QObject::connect(process, &QProcess::started, process, [process, shared] {
            if (!shared->StandardInput.isEmpty()) {
                process->write(shared->StandardInput);
                Wipe(shared->StandardInput);
            }
            // Closed even when there was no input, so a program that reads to the end of its input
            // does not wait forever.
            process->closeWriteChannel();
            if (shared->OnStarted)
                shared->OnStarted(process->processId());
        });
        QObject::connect(process, &QProcess::finished, process, [process, shared] { Finish(*process, *shared); });
        QObject::connect(process, &QProcess::errorOccurred, process, [process, shared](QProcess::ProcessError error) {
            // Other errors, such as a crash, are left to finished(); after a failed start that
            // signal never comes, so this handler has to finish the request.
            if (error != QProcess::FailedToStart)
                return;
            MessageBoxes().ShowMessage(mtError, QString(),
                                       QStringLiteral("%1: %2").arg(shared->Program, process->errorString()));
            Finish(*process, *shared);
        });
        process->start();
    }

    bool StartDetached(const QString& program, const QStringList& arguments) override
    {
        return QProcess::startDetached(program, arguments);
    }

private:
    static void Finish(QProcess& process, TProcessRequest& request)
    {
        Wipe(request.StandardInput);
        // Taking the callback out first means that a second Finish finds nothing to run.
        if (auto onFinished = std::exchange(request.OnFinished, nullptr))
            onFinished();
        // Deferred, because Finish runs inside a signal of this very object.
        process.deleteLater();
    }
};

TSlot<IProcessStarter>& InstalledProcessStarter()
{
    static TSlot<IProcessStarter> starter{std::in_place_type<TQProcessStarter>};
    return starter;
}

} // namespace

IProcessStarter& ProcessStarter()
{
    return InstalledProcessStarter().Get();
}

std::unique_ptr<IProcessStarter> SetProcessStarter(std::unique_ptr<IProcessStarter> starter)
{
    return InstalledProcessStarter().Set(std::move(starter));
}

bool OpenWithDesktopHandler(const QString& target)
{
    return ProcessStarter().StartDetached(QStringLiteral("xdg-open"), {target});
}

} // namespace sv
