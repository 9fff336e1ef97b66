#pragma once

#include "mainwindow/topbar/TopBarHost.h"

namespace sv {

class TSVIniFile;

namespace test {

// A main window that does nothing the bar asks of it; tests override what they watch. The bar's front view
// is whatever the test puts in View.
class StubTopBarHost : public ITopBarHost
{
public:
    explicit StubTopBarHost(TSVIniFile& settings) : m_settings(settings) {}
    IDatabaseView* ActiveView() const override { return View; }
    void RunCommand(const QString&) override {}
    void NormalMode() override {}
    void SelectHomeTab() override {}
    void MinimizeApplication() override {}
    void CloseMainWindow() override {}
    int AutomationClients() const override { return 0; }
    TSVIniFile& Settings() override { return m_settings; }

    IDatabaseView* View = nullptr;

private:
    TSVIniFile& m_settings;
};

} // namespace test
} // namespace sv
