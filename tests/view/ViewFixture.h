#pragma once

#include "view/MainView.h"

#include "tests/services/support/ProgramSandbox.h"
#include "tests/services/support/SandboxedDataModule.h"
#include "tests/view/FakeViewHost.h"

#include "core/files/CurFile.h"
#include "tests/support/TempDir.h"

#include <QByteArray>
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace sv::test {

// Views in one tab widget under offscreen, with a fake host, a temporary folder and the data module in a
// sandbox. The program options are put back after each test; the tab takes its views along.
class ViewFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    void TearDown() override;

    // A record of a local database file in the temporary folder that holds content.
    TCurFile LocalFile(const QString& name, const QByteArray& content = "db");
    // A new view of the record; nothing is opened.
    TMainView& View(const TCurFile& file = {});
    // A new view with the database loaded from the record.
    TMainView& OpenView(const TCurFile& file, std::unique_ptr<TPassFile> database = nullptr);

    ProgramSandbox m_sandbox;
    TSandboxedDataModule m_module{m_sandbox};
    FakeViewHost m_host;
    TempDir m_dir;
    QWidget* m_tab = new QWidget;
    TMainView* m_view = nullptr;
};

} // namespace sv::test
