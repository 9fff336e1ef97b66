#pragma once

#include "mainwindow/MainViewTab.h"
#include "tests/mainwindow/MainWindowSandbox.h"
#include "tests/services/support/RecordingMessageBoxes.h"
#include "tests/support/ScopedInstall.h"

#include "entries/EntryDialogs.h"

#include <QString>

namespace sv {

class TMainView;

// The program's main window with the program's entry dialogs over one signed-in copy of a fixture
// database of tests/data/databases, opened through File > Open.
class SignedInWindow : public MainWindowSandbox
{
protected:
    explicit SignedInWindow(const QString& fixture = QStringLiteral("gcm-pbkdf2.vltd"),
                            const QString& copy = QStringLiteral("Fixture.vltd"));
    ~SignedInWindow() override;

    // Opens the copy in a new tab through File > Open and signs in.
    void OpenAndSignIn();
    void Menu(const char* item) const;

    // The views' host outlives the window, whose tabs are destroyed after its own members.
    TMainWindowViewHost m_host;
    test::TScopedInstall<IEntryDialogs> m_dialogs;
    test::TRecordingMessageBoxes m_boxes;
    // The copy the window opened.
    QString m_path;
    TMainView* m_view = nullptr;
};

} // namespace sv
