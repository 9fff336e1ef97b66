// The store dialog as the program shows it, through the automation host over the main window, on the
// private X server, over a window that stands for the file-tools program.
#include "tests/mainwindow/AutomationWindowFixture.h"

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PswFields.h"
#include "mainwindow/StorePassword.h"
#include "platform/x11/X11Dock.h"
#include "platform/x11/X11Windows.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

namespace sv {
namespace {

class StorePasswordX11 : public AutomationWindow
{
protected:
    static void SetUpTestSuite() { qputenv("QT_QPA_PLATFORM", "xcb"); }

    StorePasswordX11()
    {
        m_caller.setWindowTitle(QStringLiteral("File tools"));
        m_caller.setText(QStringLiteral("Encrypting q1.pdf, q2.pdf"));
        m_caller.setAlignment(Qt::AlignCenter);
        m_caller.setGeometry(300, 200, 700, 500);
        m_caller.show();
        m_entry = m_scratch.Add();
        m_entry->SetInfoClass(icEncryptedFile);
        m_entry->ID = QStringLiteral("q1.pdf");
        m_entry->SetPass(QStringLiteral("s3cret"));
        m_entry->GetFields().AddFiles(QStringLiteral("/home/u/Reports/q1.pdf\n/home/u/Reports/q2.pdf"));
    }

    // WM_TRANSIENT_FOR of the window as the X server has it; 0 for none.
    x11::TX11Window TransientOwner(x11::TX11Window window) const
    {
        Window owner = 0;
        XSync(m_display.Handle(), False);
        if (!XGetTransientForHint(m_display.Handle(), Window(window), &owner))
            return 0;
        return owner;
    }
    // Where the window manager stacks the window among the managed ones, 0 topmost; -1 when it does not
    // manage it.
    int StackPosition(x11::TX11Window window) const
    {
        const std::vector<x11::TX11Window> windows = x11::TopLevelWindows(m_display);
        const auto found = std::find(windows.begin(), windows.end(), window);
        return found == windows.end() ? -1 : int(found - windows.begin());
    }
    // The window manager has the dialog on top of every window, in the normal order again.
    bool OnTopInTheNormalOrder(x11::TX11Window dialog) const
    {
        return StackPosition(dialog) == 0 && !x11::HasWindowState(m_display, dialog, x11::TWindowState::KeepAbove);
    }

    // Shows the dialog for the caller's window id as the service does and answers it with the button once
    // the window manager has it on top.
    bool Show(std::uint32_t caller, const char* button, const std::function<void(TfrmStorePassword&)>& check)
    {
        const TStoreDialogAnswer answer(
            [&](TfrmStorePassword& dialog) {
                check(dialog);
                dialog.findChild<QPushButton*>(QString::fromLatin1(button))->click();
            },
            [&](TfrmStorePassword& dialog) { return OnTopInTheNormalOrder(x11::TX11Window(dialog.winId())); });
        TInfo2Items* folder = &Bank();
        const bool added = Host().ShowStorePasswordDialog(caller, *m_entry, folder);
        EXPECT_EQ(answer.Answered(), 1);
        return added;
    }

    x11::TX11Display m_display;
    QLabel m_caller;
    TInfo2Items m_scratch;
    TInfo2Item* m_entry = nullptr;
};

TEST_F(StorePasswordX11, StaysAboveTheCallersWindowAndIgnoresIdsThatNameNoWindow)
{
    ASSERT_TRUE(QTest::qWaitFor([&] { return StackPosition(m_caller.winId()) >= 0; }, 10000));
    for (const std::uint32_t id : {std::uint32_t(0), std::uint32_t(0x7ffffff0)}) {
        EXPECT_FALSE(Show(id, "bbnCancel", [&](TfrmStorePassword& dialog) {
            EXPECT_EQ(dialog.windowHandle()->transientParent(), nullptr) << id;
            EXPECT_NE(TransientOwner(dialog.winId()), x11::TX11Window(m_caller.winId())) << id;
        }));
    }

    const std::uint32_t caller = std::uint32_t(m_caller.winId());
    EXPECT_TRUE(Show(caller, "bbnOk", [&](TfrmStorePassword& dialog) {
        EXPECT_EQ(TransientOwner(dialog.winId()), caller);
        EXPECT_LT(StackPosition(dialog.winId()), StackPosition(caller));
        const QRect area = m_caller.frameGeometry().united(dialog.frameGeometry());
        const QImage image = dialog.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
        ASSERT_FALSE(image.isNull());
        ASSERT_TRUE(QDir().mkpath(QStringLiteral(SV_ARTIFACT_DIR)));
        EXPECT_TRUE(image.save(QStringLiteral(SV_ARTIFACT_DIR "/store-password-x11.png")));
    }));
}

} // namespace
} // namespace sv
