#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace sv {

// One outside program to start: program and argument vector, never a shell command line.
struct TProcessRequest
{
    QString Program;
    QStringList Arguments;
    // Written to the program's standard input once it runs, then the channel is closed; wiped afterwards.
    QByteArray StandardInput;
    // Called with the process identifier once it runs.
    std::function<void(qint64 processId)> OnStarted;
    // Called once when the program has ended or could not be started.
    std::function<void()> OnFinished;
};

// Starts outside programs from an argument vector without blocking, never through a shell, so no
// text of an entry can change what runs. The default one uses QProcess; tests install recorders.
class IProcessStarter
{
public:
    virtual ~IProcessStarter() = default;
    // Supervised: a program that cannot be started is reported to the user by the starter itself.
    virtual void Start(TProcessRequest request) = 0;
    // Left to run on its own; false when it cannot be started.
    virtual bool StartDetached(const QString& program, const QStringList& arguments) = 0;
};

IProcessStarter& ProcessStarter();
// Installs a replacement (nullptr: the QProcess starter again) and returns the one it replaces.
std::unique_ptr<IProcessStarter> SetProcessStarter(std::unique_ptr<IProcessStarter> starter);

// Hands a document, folder or address to the desktop's handler ("xdg-open"), through the starter.
bool OpenWithDesktopHandler(const QString& target);

} // namespace sv
