#pragma once

#include "services/launchers/ProcessStarter.h"
#include "services/neighbours/BrowserIntegration.h"
#include "services/neighbours/SignInPrompts.h"

#include <QStringList>

#include <vector>

namespace sv::test {

// Second-password prompts that answer as the test says and count how often they were shown.
class FakeSignInPrompts : public ISignInPrompts
{
public:
    bool Answer = true;
    int FileAsks = 0;
    int ItemAsks = 0;

    bool AskSecondPasswordForFile(TPassFile&) override
    {
        ++FileAsks;
        return Answer;
    }
    bool AskSecondPasswordForItem(TInfo2Item&) override
    {
        ++ItemAsks;
        return Answer;
    }
};

// The browser integration's side as a record of what was asked of it.
class FakeBrowserIntegration : public IBrowserIntegration
{
public:
    TInfo2Item* Choice = nullptr;
    std::vector<TInfo2Item*> Shown;
    int SelectionsCleared = 0;

    TInfo2Item* SelectPasswordForURL(QWidget*, const QString&) override { return Choice; }
    void ClearSelectedPassword() override { ++SelectionsCleared; }
    bool ShowInternalBrowser(TInfo2Item& entry) override
    {
        Shown.push_back(&entry);
        return true;
    }
};

// Keeps every argument vector instead of starting a program.
class RecordingProcessStarter : public IProcessStarter
{
public:
    struct TStart
    {
        QString Program;
        QStringList Arguments;
    };
    bool Result = true;
    std::vector<TStart> Started;

    bool StartDetached(const QString& program, const QStringList& arguments) override
    {
        Started.push_back({program, arguments});
        return Result;
    }
    void Start(TProcessRequest request) override { Started.push_back({request.Program, request.Arguments}); }
};

} // namespace sv::test
