#pragma once

#include "tests/entries/FakeEditorView.h"
#include "tests/services/support/FakePasswordTools.h"
#include "tests/services/support/ProgramSandbox.h"
#include "tests/services/support/RecordingMessageBoxes.h"
#include "tests/services/support/SandboxedDataModule.h"
#include "tests/support/FakeServerClient.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/ScopedInstall.h"
#include "tests/support/TestApplication.h"
#include "tests/tools/core/MatrixCodes.h"
#include "tests/tools/core/ScriptedRandom.h"

#include "entries/EditorViews.h"
#include "services/folders/DataFolder.h"
#include "services/neighbours/ServerItems.h"
#include "services/passwordtools/PasswordTools.h"
#include "tools/core/GeneratorTemplates.h"
#include "tools/widgets/MatrixBox.h"

#include <QDir>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace sv::test {

// Views given by the test: the front one and the others.
class TFakeEditorViews : public IEditorViews
{
public:
    IEntryEditorView* Active = nullptr;
    std::vector<IEntryEditorView*> All;
    IEntryEditorView* ActiveView() override { return Active; }
    IEntryEditorView* ViewOf(const TInfo2Item& entry) override
    {
        for (IEntryEditorView* view : All)
            if (view->WorkingFile() == entry.PassFile())
                return view;
        return nullptr;
    }
};

// The sandboxed program with its data folder, recorded message boxes, fake password tools and server,
// and a scripted random source.
class GeneratorTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        EnsureWidgetsApplication();
    }

    GeneratorTest()
    {
        QDir().mkpath(m_sandbox.Path(QStringLiteral("data")));
        DataFolder = QDir::cleanPath(m_sandbox.Path(QStringLiteral("data")));
        auto tools = std::make_unique<FakePasswordTools>();
        m_tools = tools.get();
        m_toolsInstall.emplace(SetPasswordTools, std::move(tools));
        auto server = std::make_unique<FakeServerItems>();
        m_server = server.get();
        m_serverInstall.emplace(SetServerItems, std::move(server));
        auto views = std::make_unique<TFakeEditorViews>();
        m_views = views.get();
        m_views->Active = &m_view;
        m_views->All = {&m_view};
        m_viewsInstall.emplace(SetEditorViews, std::move(views));
        RunExcludeText() = DefaultExcludeText();
    }

    // Moves the mouse over the matrix and waits until the movement has been served.
    static void MoveOver(TMatrixBox& matrix, const std::function<bool()>& moving, int times = 1)
    {
        for (int i = 0; i < times; ++i) {
            const QPointF at(10 + i % 50, 10 + i % 30);
            QMouseEvent move(QEvent::MouseMove, at, matrix.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&matrix, &move);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !moving(); }, 2000));
        }
    }

    // Runs the shown matrix through every code of the layout and the rain, grabbing the widget after
    // each step; no tick of its timer comes between. Returns how many cells were given a control code.
    static int ExpectNoBoxesThroughTheRain(TMatrixBox& box)
    {
        box.Stop();
        TMatrixCodes codes(box.Matrix());
        return codes.ExpectNoBoxesThroughTheRain([&box] { box.UpdateGenerator(); },
                                                 [&box] { return box.grab().toImage(); });
    }

    ProgramSandbox m_sandbox;
    TSandboxedDataModule m_module{m_sandbox};
    TRecordingMessageBoxes m_boxes;
    TFakeEditorView m_view;
    ScriptedRandom m_random;
    FakePasswordTools* m_tools = nullptr;
    FakeServerItems* m_server = nullptr;
    TFakeEditorViews* m_views = nullptr;
    std::optional<TScopedInstall<IPasswordTools>> m_toolsInstall;
    std::optional<TScopedInstall<IServerItems>> m_serverInstall;
    std::optional<TScopedInstall<IEditorViews>> m_viewsInstall;
};

} // namespace sv::test
