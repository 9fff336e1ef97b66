/*
 * Runs auto-completion against a real X server: the mode hides the main window, waits for a click
 * or Esc, and then either types into the clicked window or ends without typing. Key and ClickAt
 * inject events through the XTest extension, and the target form shows what arrived. Window
 * mapping, focus and grabs happen asynchronously, so each step waits for its condition before the
 * next event is sent. Enter in the password field serves as the sign that the whole sequence was
 * played. Two further tests look at the suggest form and at the entry chooser.
 */
#include "view/HotKeyFill.h"
#include "view/autocomplete/AutoCompleteMode.h"
#include "view/autocomplete/AutoCompletion.h"

#include "core/model/Info2Item.h"
#include "core/model/PassFile.h"
#include "databases/items/AutoType.h"
#include "platform/x11/X11Display.h"
#include "platform/x11/X11Windows.h"
#include "services/options/ProgramOptions.h"

#include "tests/services/support/OptionsFixture.h"
#include "tests/support/ModelItems.h"
#include "tests/support/PictureChecks.h"
#include "tests/support/TestApplication.h"
#include "tests/support/WaitUntil.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

// Last: Xlib's macros (None, Bool) break the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace sv {
namespace {

using test::WaitUntil;

// windowHandle() is null until the widget has a native window, so it is tested first. Being
// exposed means more than show() having been called: the window system has put the window on
// screen.
bool Exposed(const QWidget& widget)
{
    return widget.windowHandle() && widget.windowHandle()->isExposed();
}

// The main window is hidden while the mode waits, and a target form of the test's records what arrives.
class AutoCompletionX11 : public test::OptionsTest
{
protected:
    static void SetUpTestSuite()
    {
        // These tests need real X11 windows, so xcb is chosen here, before the application is
        // ensured.
        qputenv("QT_QPA_PLATFORM", "xcb");
        test::EnsureWidgetsApplication();
    }

    AutoCompletionX11()
    {
        m_entry = test::AddEntry(m_database.Passwords(), QStringLiteral("Mail"));
        m_entry->SetLogin(QStringLiteral("alice"));
        m_entry->SetPass(QStringLiteral("pw"));
        m_entry->ACM = acKbd;
        // No pause of the player's takes any time: the typing must wait by itself until the window
        // manager has given the clicked window the focus, as on a desktop slower than the pauses.
        SetAutoTypePause([this](int, bool) {
            // Runs at each pause of the player and remembers if the main window was visible during
            // one, which a look after the sequence could not reveal.
            if (m_main.isVisible())
                m_mainShownWhileTyping = true;
        });
        m_main.setWindowTitle(QStringLiteral("Main window"));
        m_main.resize(300, 200);
        m_main.show();
        auto* layout = new QVBoxLayout(&m_target);
        // Adding the line edits to the layout makes them children of m_target, which then deletes
        // them. Their order also places the password field after the user field.
        layout->addWidget(m_user);
        layout->addWidget(m_password);
        QObject::connect(m_password, &QLineEdit::returnPressed, [this] { ++m_enters; });
        m_target.setWindowTitle(QStringLiteral("Target"));
        m_target.setGeometry(60, 300, 320, 120);
        m_target.show();
        EXPECT_TRUE(WaitUntil([this] { return Exposed(m_main) && Exposed(m_target); }));
    }
    // Ends a mode that a failed test may have left running, then removes the pause hook, which
    // captures this, before the members it reads are destroyed.
    ~AutoCompletionX11() override
    {
        TAutoCompletion::Cancel();
        SetAutoTypePause(nullptr);
        AutoTypeInput().RestoreKeyboardMap();
    }

    bool Start()
    {
        return TAutoCompletion::Start([this] { return m_entry; }, &m_main, QStringLiteral("Mail"), QIcon());
    }

    void Key(KeySym key)
    {
        // XTest takes key codes, not symbols, so the symbol is first mapped through the server's
        // current keyboard layout. Press and release are queued together and Sync() pushes them to
        // the server.
        const KeyCode code = XKeysymToKeycode(m_display.Handle(), key);
        XTestFakeKeyEvent(m_display.Handle(), code, True, CurrentTime);
        XTestFakeKeyEvent(m_display.Handle(), code, False, CurrentTime);
        m_display.Sync();
    }

    void ClickAt(const QPoint& point)
    {
        // Screen -1 stands for the screen the pointer is on, and button 1 is the primary one. The
        // motion has to come first, since the button events carry no position of their own.
        XTestFakeMotionEvent(m_display.Handle(), -1, point.x(), point.y(), CurrentTime);
        XTestFakeButtonEvent(m_display.Handle(), 1, True, CurrentTime);
        XTestFakeButtonEvent(m_display.Handle(), 1, False, CurrentTime);
        m_display.Sync();
    }

    // Keeps the picture; the window's controls lie inside it with their texts fitting.
    void Screenshot(QWidget& window, const QString& name) { test::KeepPicture(window, name); }

    x11::TX11Display m_display;
    TPassFile m_database;
    TInfo2Item* m_entry = nullptr;
    QWidget m_main;
    QWidget m_target;
    QLineEdit* m_user = new QLineEdit;
    QLineEdit* m_password = new QLineEdit;
    int m_enters = 0;
    bool m_mainShownWhileTyping = false;
};

TEST_F(AutoCompletionX11, EscEndsTheModeWithoutTypingAndRemovesTheImage)
{
    ASSERT_TRUE(m_display.IsOpen());
    ASSERT_TRUE(Start());
    // The refused second start must leave the first one running, which the next check confirms.
    EXPECT_FALSE(Start()) << "one auto-completion at a time";
    EXPECT_TRUE(TAutoCompletion::Running());
    EXPECT_FALSE(m_main.isVisible());
    ASSERT_TRUE(AutoCompleteModeWindow());
    ASSERT_TRUE(DragImageWindow());
    EXPECT_TRUE(WaitUntil([] { return AutoCompleteModeWindow() && Exposed(*AutoCompleteModeWindow()); }));
    Screenshot(*AutoCompleteModeWindow(), QStringLiteral("auto-complete-mode.png"));
    // 4 pixels inside the top right corner of the work area (AutoCompletePos 2).
    const QRect work = AutoCompleteModeWindow()->screen()->availableGeometry();
    EXPECT_EQ(AutoCompleteModeWindow()->geometry().right(), work.right() - 4);

    // Esc is injected only once the image window holds its grab; sent earlier, the key could go to
    // whichever window has the focus.
    EXPECT_TRUE(WaitUntil([] { return DragImageWindow() && DragImageWindow()->Grabbed(); }));
    Key(XK_Escape);
    // The end is handled through events, so the test polls until both the running state and the
    // mode window are gone before it looks at the other windows.
    EXPECT_TRUE(WaitUntil([] { return !TAutoCompletion::Running() && !AutoCompleteModeWindow(); }));
    EXPECT_EQ(DragImageWindow(), nullptr);
    EXPECT_TRUE(m_main.isVisible());
    EXPECT_TRUE(m_user->text().isEmpty());
    EXPECT_EQ(m_enters, 0);
}

TEST_F(AutoCompletionX11, AClickIntoTheTargetPlaysTheSequenceThereAndTheMainWindowComesBackAfterIt)
{
    ASSERT_TRUE(Start());
    EXPECT_TRUE(WaitUntil([] { return AutoCompleteModeWindow() && Exposed(*AutoCompleteModeWindow()); }));
    EXPECT_TRUE(WaitUntil([] { return DragImageWindow() && DragImageWindow()->Grabbed(); }));
    // Another window has the focus when the click comes: it moves only once the window manager has
    // taken the click, and what is typed before goes to that window.
    QWidget elsewhere;
    elsewhere.setWindowTitle(QStringLiteral("Elsewhere"));
    elsewhere.setGeometry(500, 300, 200, 100);
    elsewhere.show();
    elsewhere.activateWindow();
    // Only when the server names this window as active does the click really have to move the
    // focus. Text typed too early would then be missing from the target, and the comparisons below
    // would fail.
    ASSERT_TRUE(WaitUntil([&] { return x11::ActiveWindow(m_display) == elsewhere.winId(); }));
    ClickAt(m_user->mapToGlobal(m_user->rect().center()));
    // Enter comes last in the sequence, so once it is counted both fields have their final text.
    EXPECT_TRUE(WaitUntil([this] { return m_enters == 1; }));
    EXPECT_EQ(m_user->text(), QStringLiteral("alice")) << m_user->text().toStdString();
    EXPECT_EQ(m_password->text(), QStringLiteral("pw")) << m_password->text().toStdString();
    EXPECT_FALSE(m_mainShownWhileTyping);
    EXPECT_TRUE(m_main.isVisible());
    EXPECT_FALSE(TAutoCompletion::Running());
}

TEST_F(AutoCompletionX11, TheSuggestFormOfTheModeWindow)
{
    TfrmAutoCompleteMode* window = ShowSuggestPasswordMode(QIcon());
    EXPECT_TRUE(WaitUntil([window] { return Exposed(*window); }));
    Screenshot(*window, QStringLiteral("suggest-password-mode.png"));
    delete window;
}

TEST_F(AutoCompletionX11, TheStandInChooserListsTitlesAndUserNames)
{
    TInfo2Item* second = test::AddEntry(m_database.Passwords(), QStringLiteral("Mail (work)"));
    second->SetLogin(QStringLiteral("alice@work"));
    // Both titles start with "Mail", so the user name in brackets is what tells the rows apart.
    TfrmFillEntryChooser chooser({m_entry, second});
    chooser.show();
    EXPECT_TRUE(WaitUntil([&chooser] { return Exposed(chooser); }));
    Screenshot(chooser, QStringLiteral("fill-entry-chooser.png"));
    // The rows as a screen reader reads them, each as wide as the list shows.
    QListWidget* list = chooser.lstEntries();
    QAccessibleInterface* rows = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(rows, nullptr);
    QStringList read;
    for (int row = 0; row < rows->childCount(); ++row)
        read << rows->child(row)->text(QAccessible::Name);
    EXPECT_EQ(read, (QStringList{QStringLiteral("Mail (alice)"), QStringLiteral("Mail (work) (alice@work)")}));
    // A text wider than the viewport would be cut off, so its advance in the list's font must not
    // exceed the visible width.
    for (const QString& text : read)
        EXPECT_LE(list->fontMetrics().horizontalAdvance(text), list->viewport()->width()) << text.toStdString();
}

} // namespace
} // namespace sv
