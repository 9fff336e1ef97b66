#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace sv {

// Starts outside programs from an argument vector, never through a shell, so no text of an entry can
// change what runs. Tests register a recorder that keeps the vectors instead.
class IProcessStarter
{
public:
    virtual ~IProcessStarter() = default;
    // Starts the program detached; false when it cannot be started.
    virtual bool StartDetached(const QString& program, const QStringList& arguments) = 0;
};

// The registered starter (nullptr: the real one) and the one it replaces.
std::unique_ptr<IProcessStarter> SetProcessStarter(std::unique_ptr<IProcessStarter> starter);
IProcessStarter& ProcessStarter();

// Hands a document, folder or address to the desktop's handler ("xdg-open"), through the starter.
bool OpenWithDesktopHandler(const QString& target);

} // namespace sv
