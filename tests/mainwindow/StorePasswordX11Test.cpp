#include "mainwindow/StorePassword.h"

#include "platform/x11/X11Windows.h"
#include "tests/mainwindow/StorePasswordFixture.h"
#include "tests/support/TestApplication.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

namespace sv {
namespace {

// The store dialog on the private X server, over a window that stands for the file-tools program.
class StorePasswordX11 : public test::StorePasswordFixture
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("QT_QPA_PLATFORM", "xcb");
        test::EnsureWidgetsApplication();
    }

    StorePasswordX11()
    {
        m_caller.setWindowTitle(QStringLiteral("File tools"));
        m_caller.setText(QStringLiteral("Encrypting q1.pdf, q2.pdf"));
        m_caller.setAlignment(Qt::AlignCenter);
        m_caller.setGeometry(300, 200, 700, 500);
        m_caller.show();
    }

    // WM_TRANSIENT_FOR of the dialog as the X server has it; 0 for none.
    x11::TX11Window TransientOwner(QWidget& dialog) const
    {
        Window owner = 0;
        XSync(m_display.Handle(), False);
        if (!XGetTransientForHint(m_display.Handle(), Window(dialog.winId()), &owner))
            return 0;
        return owner;
    }
    bool CallerManaged() const
    {
        const std::vector<x11::TX11Window> windows = x11::TopLevelWindows(m_display);
        return std::find(windows.begin(), windows.end(), x11::TX11Window(m_caller.winId())) != windows.end();
    }

    x11::TX11Display m_display;
    QLabel m_caller;
};

TEST_F(StorePasswordX11, StaysAboveTheCallersWindowAndIgnoresIdsThatNameNoWindow)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_caller));
    ASSERT_TRUE(QTest::qWaitFor([&] { return CallerManaged(); }));
    const std::uint32_t caller = std::uint32_t(m_caller.winId());
    for (const std::uint32_t id : {std::uint32_t(0), std::uint32_t(0x7ffffff0)}) {
        TfrmStorePassword dialog(*m_view);
        dialog.SetCallerWindow(id);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_EQ(dialog.windowHandle()->transientParent(), nullptr) << id;
    }

    TfrmStorePassword dialog(*m_view);
    dialog.FillFrom(*m_entry, m_folder);
    dialog.SetCallerWindow(caller);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(TransientOwner(dialog), caller);

    const QRect area = m_caller.frameGeometry().united(dialog.frameGeometry());
    const QImage image = dialog.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
    ASSERT_FALSE(image.isNull());
    ASSERT_TRUE(QDir().mkpath(QStringLiteral(SV_ARTIFACT_DIR)));
    EXPECT_TRUE(image.save(QStringLiteral(SV_ARTIFACT_DIR "/store-password-x11.png")));
}

} // namespace
} // namespace sv
