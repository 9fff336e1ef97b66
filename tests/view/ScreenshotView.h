#pragma once

#include "view/MainView.h"

#include "tests/services/support/ProgramSandbox.h"
#include "tests/services/support/SandboxedDataModule.h"
#include "tests/view/FakeViewHost.h"

#include "core/files/CurFile.h"
#include "services/images/SvgImages.h"
#include "tests/support/TempDir.h"

#include <QImage>
#include <QSize>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace sv::test {

// A view with the program's own pictures in a window of the private X server, for the pictures kept as test
// artefacts. Make it first in the test: it starts the application on the X server.
class ScreenshotView
{
public:
    ScreenshotView();
    ScreenshotView(const ScreenshotView&) = delete;
    ScreenshotView& operator=(const ScreenshotView&) = delete;

    // Loads the database into the view, whose window stays hidden.
    void Load(std::unique_ptr<TPassFile> database);
    // Loads the database into the view and shows its window at the size, once the window manager applied it.
    ::testing::AssertionResult Show(std::unique_ptr<TPassFile> database, QSize size);

    TMainView& View() const { return *m_view; }
    QWidget& Window() const { return *m_tab; }

    // Writes the picture into the artefact folder under the name.
    static ::testing::AssertionResult SaveArtifact(const QImage& picture, const char* name);

private:
    struct XcbApplication
    {
        XcbApplication();
    } m_application;
    ProgramSandbox m_sandbox;
    TSandboxedDataModule m_module{m_sandbox};
    FakeViewHost m_host;
    TempDir m_dir;
    TSharedImages m_images;
    std::unique_ptr<QWidget> m_tab = std::make_unique<QWidget>();
    TCurFile m_file;
    TMainView* m_view = nullptr;
};

} // namespace sv::test
