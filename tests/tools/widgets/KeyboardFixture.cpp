/*
 * Gives each test its own on-screen keyboard, with fake settings, desktop and beep but a real key
 * sender. SetUp installs it and keeps the previous one, which TearDown puts back. The fakes write
 * to m_world, so a test can read what a closed window left there.
 */
#include "tests/tools/widgets/KeyboardFixture.h"

#include "services/globals/PressEffect.h"
#include "tests/support/TestApplication.h"
#include "tools/widgets/WidgetKeySender.h"

#include <QApplication>

namespace sv::test {

TVirtualKeyboardServices FakeServices(TKeyboardWorld& world)
{
    TVirtualKeyboardServices services;
    services.Sender = std::make_unique<TWidgetKeySender>();
    services.Settings = std::make_unique<TFakeSettings>(world);
    services.Desktop = std::make_unique<TFakeDesktop>(world);
    services.Beep = [&world] { ++world.Beeps; };
    return services;
}

void KeyboardTest::SetUpTestSuite()
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty() && qgetenv("DISPLAY").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    EnsureWidgetsApplication();
}

void KeyboardTest::SetUp()
{
    // These globals and the press effect flag outlive a test, so both start from their defaults
    // here.
    VirtualKbdGlobals() = TVirtualKbdGlobals{};
    SetDisablePressEffect(false);
    auto keyboard = std::make_unique<TOnScreenKeyboard>([this] { return FakeServices(m_world); });
    // The raw pointer is taken before the move gives up ownership, and holds until TearDown.
    m_keyboard = keyboard.get();
    m_previous = SetVirtualKeyboard(std::move(keyboard));
}

void KeyboardTest::TearDown()
{
    SetVirtualKeyboard(std::move(m_previous));
    DeletePending();
    SetDisablePressEffect(false);
}

TfrmVirtualKbd& KeyboardTest::Form()
{
    if (!m_keyboard->Form())
        m_keyboard->Show(nullptr, nullptr);
    return *m_keyboard->Form();
}

int KeyboardTest::KeyAt(int row, int position)
{
    // KeyAt(2, 2) adds the 15 keys of row 1, giving 15 + 2 - 1 = 16.
    int index = 0;
    for (int r = 1; r < row; ++r)
        index += kKeysInRow[static_cast<std::size_t>(r - 1)];
    return index + position - 1;
}

void KeyboardTest::DeletePending()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace sv::test
