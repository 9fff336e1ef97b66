#pragma once

#include "tests/services/support/ProgramSandbox.h"
#include "tests/services/support/SandboxedDataModule.h"

#include <QImage>
#include <QString>
#include <QVariant>

#include <gtest/gtest.h>

class QWebEnginePage;
class QWidget;

namespace sv::test {

// A widgets application on the private X server with the browser's flags for running as root, and the data
// module the editor's list takes its icons and type names from.
class WebEngineTest : public ::testing::Test
{
protected:
    WebEngineTest();
    ~WebEngineTest() override;

    // The value of a script in the page's own world, waited for.
    static QVariant Evaluate(QWebEnginePage& page, const char* script);
    // The window as the screen shows it once the browser has drawn the page, kept under the artefacts.
    static void KeepPicture(QWidget& window, QWidget& browser, const QString& name);

    ProgramSandbox m_sandbox;
    TSandboxedDataModule m_storage{m_sandbox};
};

} // namespace sv::test
