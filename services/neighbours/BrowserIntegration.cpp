/*
 * Passes entry choices, login prompts and the built-in browser to the one registered integration,
 * which is looked up anew on each call. Without one, the calls answer with nothing or false.
 * Separately, it holds a single record of the last launched entry, replaced at each launch; that
 * record keeps a bare pointer, so it must be cleared before the entry is freed.
 */
#include "services/neighbours/BrowserIntegration.h"

#include "platform/Slot.h"

#include "services/neighbours/FeatureNotAvailable.h"

#include <QElapsedTimer>

namespace sv {
namespace {

// The slot starts empty, so callers check Find() for nullptr before using the result.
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

void ClearSelectedPassword()
{
    if (IBrowserIntegration* integration = Registered().Find())
        integration->ClearSelectedPassword();
}

// Fails silently without an integration, unlike the overload without an entry, which shows a
// message.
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

// Two kinds of nothing can come back: std::nullopt means that no integration is registered, while
// an optional holding nullptr means that the integration was asked and gave no entry.
std::optional<TInfo2Item*> ChooseFillEntry(TWindowHandle target, const std::vector<TInfo2Item*>& entries)
{
    IBrowserIntegration* integration = Registered().Find();
    if (!integration)
        return std::nullopt;
    return integration->ChooseFillEntry(target, entries);
}

std::optional<TInfo2Item*> ChooseSuggestEntry(TWindowHandle target, const std::vector<TInfo2Item*>& entries)
{
    IBrowserIntegration* integration = Registered().Find();
    if (!integration)
        return std::nullopt;
    return integration->ChooseSuggestEntry(target, entries);
}

TInfo2Item* FindExistingLogin(QWidget* parent, const QString& url, const TInfo2Item& newEntry)
{
    IBrowserIntegration* integration = Registered().Find();
    return integration ? integration->FindExistingLogin(parent, url, newEntry) : nullptr;
}

// Without an integration, target keeps the value the caller gave it.
bool ShowAddPasswordPrompt(QWidget* parent, const TInfo2Item& newEntry, TInfo2Items*& target)
{
    IBrowserIntegration* integration = Registered().Find();
    return integration && integration->ShowAddPasswordPrompt(parent, newEntry, target);
}

bool ShowUpdatePasswordPrompt(QWidget* parent, const TInfo2Item& existing, const TInfo2Item& newEntry)
{
    IBrowserIntegration* integration = Registered().Find();
    return integration && integration->ShowUpdatePasswordPrompt(parent, existing, newEntry);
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

// Only addresses are compared, so the entry itself is not read. A different entry leaves the
// record alone; a match clears the URL and the time along with the pointer.
void ForgetLaunchedEntry(const TInfo2Item* entry)
{
    if (LastLaunched().Entry == entry)
        LastLaunched() = TLastLaunchedEntry{};
}

} // namespace sv
