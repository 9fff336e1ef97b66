#include "services/neighbours/BrowserIntegration.h"

#include "platform/Slot.h"

#include "services/neighbours/FeatureNotAvailable.h"

#include <QElapsedTimer>

namespace sv {
namespace {

TSlot<IBrowserIntegration>& Registered()
{
    static TSlot<IBrowserIntegration> integration;
    return integration;
}

TLastLaunchedEntry& LastLaunched()
{
    static TLastLaunchedEntry last;
    return last;
}

} // namespace

std::unique_ptr<IBrowserIntegration> SetBrowserIntegration(std::unique_ptr<IBrowserIntegration> integration)
{
    return Registered().Set(std::move(integration));
}

TInfo2Item* SelectPasswordForURL(QWidget* parent, const QString& text)
{
    IBrowserIntegration* integration = Registered().Find();
    return integration ? integration->SelectPasswordForURL(parent, text) : nullptr;
}

bool ShowInternalBrowser(TInfo2Item& entry)
{
    IBrowserIntegration* integration = Registered().Find();
    return integration && integration->ShowInternalBrowser(entry);
}

bool ShowInternalBrowser()
{
    if (IBrowserIntegration* integration = Registered().Find())
        return integration->ShowEmptyInternalBrowser();
    ShowFeatureNotAvailable();
    return false;
}

const TLastLaunchedEntry& LastLaunchedEntry()
{
    return LastLaunched();
}

void RememberLaunchedEntry(TInfo2Item* entry, const QString& url)
{
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    LastLaunched() = TLastLaunchedEntry{entry, clock.msecsSinceReference(), url};
}

void ForgetLaunchedEntry(const TInfo2Item* entry)
{
    if (LastLaunched().Entry == entry)
        LastLaunched() = TLastLaunchedEntry{};
}

} // namespace sv
