// A view's Close command closes its own tab, found when the closing runs, and a closing whose view has
// gone meanwhile closes nothing.
#include "mainwindow/MainWindow.h"
#include "services/globals/WindowMessages.h"
#include "tests/mainwindow/TwoDatabasesWindow.h"
#include "ui/base/OwnerDrawnTabs.h"
#include "view/MainView.h"

#include <QAction>
#include <QCoreApplication>
#include <QPointer>

#include <gtest/gtest.h>

namespace sv {
namespace {

using ViewTabClosing = TwoDatabasesWindow;

TEST_F(ViewTabClosing, CloseClosesTheViewsOwnTabWhenAnotherBecameCurrentMeanwhile)
{
    QPointer<TMainView> a = &View(1);
    TMainView* b = &View(2);
    m_window->SelectFrame(m_window->ViewOfTab(1));
    a->ViewAction("acClose")->trigger();
    ASSERT_EQ(m_window->PageControl1()->count(), 3) << "the closing waits for the events before it";
    m_window->SelectFrame(m_window->ViewOfTab(2));

    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(a.isNull());
    ASSERT_EQ(m_window->PageControl1()->count(), 2);
    EXPECT_EQ(m_window->CurrentView()->MainView(), b);
}

TEST_F(ViewTabClosing, AClosingWhoseViewHasGoneClosesNoOtherTab)
{
    TMainView* b = &View(2);
    View(1).ViewAction("acClose")->trigger();
    // The tab goes another way before the closing runs.
    SendMessage(m_window.get(), WM_CLOSE_TAB, 1);
    ASSERT_EQ(m_window->PageControl1()->count(), 2);

    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(m_window->PageControl1()->count(), 2);
    EXPECT_EQ(m_window->CurrentView()->MainView(), b);
}

} // namespace
} // namespace sv
