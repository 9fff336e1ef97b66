#pragma once

#include "tools/widgets/KeyboardServices.h"
#include "tools/widgets/OnScreenKeyboard.h"
#include "tools/widgets/VirtualKbd.h"

#include <QAction>
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVariant>

#include <gtest/gtest.h>

#include <stdexcept>

namespace sv::test {

// What the fakes of one test share, so that it outlives the keyboard windows made meanwhile.
struct TKeyboardWorld
{
    QHash<QString, QVariant> Settings;
    QStringList Installed = {QStringLiteral("us"), QStringLiteral("de")};
    QString Current = QStringLiteral("us");
    bool CapsLock = false;
    int CapsToggles = 0;
    int Beeps = 0;
};

class TFakeSettings : public IKeyboardSettings
{
public:
    explicit TFakeSettings(TKeyboardWorld& world) : m_world(world) {}
    int ReadInteger(const QString& key, int defaultValue) const override
    {
        return m_world.Settings.value(key, defaultValue).toInt();
    }
    bool ReadBool(const QString& key, bool defaultValue) const override
    {
        return m_world.Settings.value(key, defaultValue).toBool();
    }
    void WriteInteger(const QString& key, int value) override { m_world.Settings.insert(key, value); }
    void WriteBool(const QString& key, bool value) override { m_world.Settings.insert(key, value); }

private:
    TKeyboardWorld& m_world;
};

class TFakeDesktop : public IDesktopKeyboard
{
public:
    explicit TFakeDesktop(TKeyboardWorld& world) : m_world(world) {}
    QStringList InstalledLayouts() override { return m_world.Installed; }
    QString CurrentLayout() override { return m_world.Current; }
    bool CapsLock() override { return m_world.CapsLock; }
    void ToggleCapsLock() override
    {
        m_world.CapsLock = !m_world.CapsLock;
        ++m_world.CapsToggles;
    }

private:
    TKeyboardWorld& m_world;
};

// A control of the keyboard's form by its object name.
template <class T>
T& Part(QWidget& form, const char* name)
{
    T* part = form.findChild<T*>(QString::fromLatin1(name));
    if (!part)
        throw std::logic_error(name);
    return *part;
}

// The services of a keyboard under test: real key events into our widgets, fakes for the rest.
TVirtualKeyboardServices FakeServices(TKeyboardWorld& world);

// A keyboard installed in the seam for one test, with offscreen windows.
class KeyboardTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    TfrmVirtualKbd& Form();
    // The index of the key at a row and position (both from 1).
    static int KeyAt(int row, int position);
    QToolButton& Key(int row, int position)
    {
        return *Form().Keys().at(static_cast<std::size_t>(KeyAt(row, position)));
    }
    void Click(int row, int position) { Form().SendKey(KeyAt(row, position)); }
    // Releases the window CloseVirtualKeyboard left for deletion.
    static void DeletePending();

    TKeyboardWorld m_world;
    TOnScreenKeyboard* m_keyboard = nullptr;
    std::unique_ptr<IVirtualKeyboard> m_previous;
};

} // namespace sv::test
