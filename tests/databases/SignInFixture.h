#pragma once

#include "databases/LoginLocalFrame.h"
#include "tests/services/support/OptionsFixture.h"
#include "tests/services/support/RecordingMessageBoxes.h"
#include "tests/services/support/SandboxedDataModule.h"

#include <QObject>
#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace sv::test {

inline const QString kFixturePassword = QStringLiteral("Fixture pass 1");

// Takes the database over as the view would, refusing changes to read-only files.
class FakeOwner : public ILoginFrameOwner
{
public:
    bool TakeOverDatabase(std::unique_ptr<TPassFile> database, const TCurFile& file) override;
    QWidget* OwnerWidget() override { return nullptr; }
    void CloseOwnTab() override { ++TabCloses; }
    int TabCloses = 0;
    void NoteKeyRestsOnIdentifiers(bool restsOnIdentifiers) override { KeyRestsOnIdentifiers = restsOnIdentifiers; }

    std::unique_ptr<TPassFile> Database;
    std::optional<bool> KeyRestsOnIdentifiers;
    TCurFile File;
    int TakeOvers = 0;
    // Fails the take-over as a view whose LoadWorkingFile raised would.
    bool Refuse = false;
};

// Records the private messages sent to it, as the main window would receive them.
class MessageRecorder : public QObject
{
public:
    bool event(QEvent* event) override;
    std::vector<int> Messages;
};

// The program's data module in a sandbox, recorded message boxes, a main window that records its
// messages and a frame with a fake view as its owner.
class SignInTest : public OptionsTest
{
protected:
    static void SetUpTestSuite();
    SignInTest();
    ~SignInTest() override;

    // A copy of a stored fixture in the sandbox.
    QString CopyFixture(const QString& name) const;
    TCurFile Record(const QString& fileName) const;
    // The PBKDF2 fixture copied, its record read from the file and its content loaded.
    struct TLoadedFixture
    {
        TCurFile File;
        std::unique_ptr<TPassFile> Database;
    };
    TLoadedFixture LoadFixture() const;
    // Loads the file into the frame and presses the sign-in button.
    void SignIn(const QString& fileName, const QString& password);
    int FailedLogins(const QString& displayName) const;
    // The tick that ends the block.
    void RunOutBlock();

    TRecordingMessageBoxes m_boxes;
    std::optional<TSandboxedDataModule> m_module;
    FakeOwner m_owner;
    MessageRecorder m_mainWindow;
    std::unique_ptr<TLoginLocalFrame> m_frame;
};

} // namespace sv::test
