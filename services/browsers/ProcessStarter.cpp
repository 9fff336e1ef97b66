/*
 * Starts programs detached through one replaceable starter that the whole process shares.
 */
#include "browsers/ProcessStarter.h"

#include <QProcess>

namespace sv {
namespace {

class TDetachedStarter : public IProcessStarter
{
public:
    bool StartDetached(const QString& program, const QStringList& arguments) override
    {
        return QProcess::startDetached(program, arguments);
    }
};

std::unique_ptr<IProcessStarter>& Registered()
{
    // Built on first use, so a starter is there before anyone registers one.
    static std::unique_ptr<IProcessStarter> starter = std::make_unique<TDetachedStarter>();
    return starter;
}

} // namespace

std::unique_ptr<IProcessStarter> SetProcessStarter(std::unique_ptr<IProcessStarter> starter)
{
    std::unique_ptr<IProcessStarter> previous = std::move(Registered());
    // The move above left the slot empty; filling it here, with the real starter for nullptr,
    // keeps the dereference in ProcessStarter valid.
    Registered() = starter ? std::move(starter) : std::make_unique<TDetachedStarter>();
    return previous;
}

IProcessStarter& ProcessStarter()
{
    return *Registered();
}

bool OpenWithDesktopHandler(const QString& target)
{
    return ProcessStarter().StartDetached(QStringLiteral("xdg-open"), {target});
}

} // namespace sv
