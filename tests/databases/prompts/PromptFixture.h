#pragma once

#include "tests/services/support/OptionsFixture.h"
#include "tests/services/support/RecordingMessageBoxes.h"
#include "tests/services/support/SandboxedDataModule.h"

#include "core/model/UnlockedKeys.h"
#include "services/globals/ModalState.h"
#include "tests/support/ModalDialogs.h"
#include "tests/support/TestApplication.h"

#include <optional>

namespace sv::test {

// The data module in a sandbox, recorded message boxes and an empty map of unlocked keys; the modal
// counter must be back at its start when a test ends.
class PromptTest : public OptionsTest
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        EnsureWidgetsApplication();
    }
    PromptTest() : m_modalAtStart(ModalStateCount())
    {
        m_module.emplace(m_sandbox);
        UnlockedKeys().Clear();
    }
    ~PromptTest() override
    {
        EXPECT_EQ(ModalStateCount(), m_modalAtStart);
        UnlockedKeys().Clear();
        m_module.reset();
    }

    // Records the modal count while the dialog is open.
    void NoteModalCount() { m_modalWhileOpen = ModalStateCount(); }
    bool WasCountedModal() const { return m_modalWhileOpen == m_modalAtStart + 1; }

    TRecordingMessageBoxes m_boxes;
    std::optional<TSandboxedDataModule> m_module;
    std::int32_t m_modalAtStart;
    std::int32_t m_modalWhileOpen = -1;
};

} // namespace sv::test
