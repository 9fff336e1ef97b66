#include "mainwindow/HotKeyAction.h"

#include "core/model/AccessRights.h"
#include "core/model/Info2Item.h"
#include "databases/items/AutoType.h"
#include "mainwindow/DatabaseView.h"
#include "mainwindow/MainUnit.h"
#include "services/datamodule/DmStorage.h"
#include "services/desktop/GlobalHotKeys.h"
#include "services/globals/KeyNames.h"
#include "services/globals/MessageBoxes.h"
#include "services/globals/ModalState.h"
#include "services/globals/ProgramTitle.h"
#include "services/globals/WindowMessages.h"
#include "services/options/ProgramOptions.h"
#include "ui/base/TickCount.h"
#include "ui/widgets/WindowChores.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

namespace sv {
namespace {

// Typing starts once the hot key's modifiers are up, or the action is dropped.
constexpr std::uint32_t kModifierReleaseTimeout = 2000;

class TProgramHotKeyDesktop : public IHotKeyDesktop
{
public:
    std::optional<TWindowHandle> ForegroundWindow() override { return DesktopWindows().ForegroundWindow(); }
    Qt::KeyboardModifiers HeldModifiers() override { return QGuiApplication::queryKeyboardModifiers(); }
    QPoint CursorPos() override { return QCursor::pos(); }
    void SendTextKeys(TInfo2Item* item, const QString& text) override { sv::SendTextKeys(item, text); }
    void RunAutoTypeSequence(TInfo2Item& item, const QPoint& cursor) override
    {
        sv::RunAutoTypeSequence(&item, cursor);
    }
};

std::uint16_t ShortcutOfHotKey(int id)
{
    for (const THotKeySlot& slot : MainWindowHotKeys)
        if (slot.Identifier == id)
            return ProgramOptions.*slot.Shortcut;
    return 0;
}

// A modifier still held would change every key typed (Alt+letter opens the target's menus), so the action
// waits for all those of its hot key; Ctrl when the key is not one of the table's.
Qt::KeyboardModifiers ModifiersOfHotKey(int id)
{
    const std::uint16_t shortcut = ShortcutOfHotKey(id);
    Qt::KeyboardModifiers modifiers;
    if (shortcut & 0x2000)
        modifiers |= Qt::ShiftModifier;
    if (shortcut & 0x4000)
        modifiers |= Qt::ControlModifier;
    if (shortcut & 0x8000)
        modifiers |= Qt::AltModifier;
    return modifiers ? modifiers : Qt::ControlModifier;
}

// A hot key grabbed on the desktop never reaches our own windows as a key: pressed in one of them, it runs
// that window's command of the same key, if it has one (the default key for one-time codes is also Open
// database's). The command runs from the event loop, not inside the hot key's report.
bool RunOwnWindowCommand(int id)
{
    QWidget* active = QApplication::activeWindow();
    QAction* command = active ? WindowCommandOfShortcut(*active, ShortcutOfHotKey(id)) : nullptr;
    if (!command)
        return false;
    QMetaObject::invokeMethod(command, &QAction::trigger, Qt::QueuedConnection);
    return true;
}

} // namespace

std::shared_ptr<IHotKeyDesktop> ProgramHotKeyDesktop()
{
    return std::make_shared<TProgramHotKeyDesktop>();
}

std::unique_ptr<IHotKeyRegistrar> MakeDesktopHotKeys(std::function<void(int)> onHotKey)
{
    auto hotKeys = std::make_unique<TGlobalHotKeys>(std::move(onHotKey));
    if (!hotKeys->IsAvailable())
        return nullptr;
    return hotKeys;
}

TMainWindowHotKeys::TMainWindowHotKeys(THotKeyWindow window) : m_window(std::move(window)) {}

TMainWindowHotKeys::~TMainWindowHotKeys() = default;

void TMainWindowHotKeys::RegisterHotkeys()
{
    if (!m_hotKeys && !m_hotKeysOff.isEmpty())
        return;
    if (!m_hotKeys) {
        const THotKeyRegistrarFactory factory =
            m_window.HotKeyRegistrar ? m_window.HotKeyRegistrar : THotKeyRegistrarFactory(MakeDesktopHotKeys);
        m_hotKeys = factory([this](int id) { HotKeyPressed(id); });
        if (!m_hotKeys) {
            m_hotKeysOff = QString::fromLatin1(kHotKeysNeedX11);
            m_hotKeysRegistered.fill(false);
            return;
        }
    }
    // A key that another program holds stays unregistered without a message; the options show which.
    m_hotKeysRegistered = RegisterMainWindowHotKeys(ProgramOptions, *m_hotKeys);
}

void TMainWindowHotKeys::UnregisterHotkeys()
{
    if (m_hotKeys)
        UnregisterMainWindowHotKeys(*m_hotKeys);
    m_hotKeysRegistered.fill(false);
}

void TMainWindowHotKeys::HotKeyPressed(int id)
{
    if (IsInModalState() || m_window.IsTerminating())
        return;
    const auto restoreOrMinimise = [this] {
        if (m_window.MinimisedByCommand())
            m_window.Restore();
        else
            m_window.Minimise();
    };
    switch (id) {
    case 214:
        if (IsTopBarMode())
            m_window.NormalMode();
        else
            restoreOrMinimise();
        break;
    case 215:
        if (!IsTopBarMode())
            m_window.TopBarMode();
        else
            restoreOrMinimise();
        break;
    default:
        // Posted, so that the key's own event has ended before typing starts.
        if (((id >= kHotKeyFindAndFillFirst && id <= kHotKeyFindAndFillLast) ||
             (id >= kHotKeyTypeUserName && id <= kHotKeyTypeOneTimePassword)) &&
            !RunOwnWindowCommand(id))
            m_window.PostHotKeyAction(id);
        break;
    }
}

void TMainWindowHotKeys::ProcessHotKeyAction(int id)
{
    IDatabaseView* view = m_window.CurrentView();
    if (view == nullptr || view->WorkingFile() == nullptr || view->IsLocked() || FProcessingHotKey || IsInModalState())
        return;
    FProcessingHotKey = true;
    struct TClear
    {
        bool& Flag;
        ~TClear() { Flag = false; }
    } clear{FProcessingHotKey};

    IHotKeyDesktop& desktop = *m_window.HotKeyDesktop;
    const std::optional<TWindowHandle> window = desktop.ForegroundWindow();
    if (!window)
        return;
    const QPoint cursor = desktop.CursorPos();
    const Qt::KeyboardModifiers modifiers = ModifiersOfHotKey(id);
    const std::uint32_t start = TickCount();
    while ((desktop.HeldModifiers() & modifiers) && !QCoreApplication::closingDown()) {
        if (TickCount() - start > kModifierReleaseTimeout)
            return;
        QCoreApplication::processEvents();
    }
    // The view, its database or its entries may have changed while the events ran: all are taken now.
    if (m_window.CurrentView() != view || view->WorkingFile() == nullptr || view->IsLocked())
        return;
    TPassFile* database = view->WorkingFile();
    TInfo2Item* entry = view->ActiveInfoItem();

    try {
        if (id >= kHotKeyFindAndFillFirst && id <= kHotKeyFindAndFillLast) {
            view->ProcessFindAndFill(*window, id);
            return;
        }
        if (entry == nullptr)
            return;
        switch (id) {
        case kHotKeyTypeUserName:
            dmStorage().CheckLinkedItem(entry, false);
            desktop.SendTextKeys(entry, entry->GetLogin());
            break;
        case kHotKeyTypePassword:
            dmStorage().CheckItemPolicy(database, entry, rights::Use, 0, false);
            dmStorage().CheckLinkedItem(entry, false);
            view->UseItem(entry);
            desktop.SendTextKeys(entry, entry->GetPass());
            break;
        case kHotKeyAutoComplete:
            dmStorage().CheckPolicy(database, rights::AutoComplete, false);
            dmStorage().CheckItemPolicy(database, entry, rights::Use, 0, false);
            dmStorage().CheckLinkedItem(entry, false);
            desktop.RunAutoTypeSequence(*entry, cursor);
            break;
        case kHotKeyTypeOneTimePassword:
            if (entry->Secret.isEmpty())
                return;
            dmStorage().CheckItemPolicy(database, entry, rights::Use, 0, false);
            view->UseItem(entry);
            desktop.SendTextKeys(entry, entry->GetOTP());
            break;
        default:
            break;
        }
    } catch (const EAbort&) {
        // A refused check has told the user already.
    } catch (const std::exception& error) {
        m_window.AppException(error);
    }
}

void TMainWindowHotKeys::ReportUnregisteredHotKeys()
{
    // Without a desktop that grabs keys none can be had; the options' hot-key card says so for each.
    if (!m_hotKeys)
        return;
    QStringList refused;
    for (std::size_t slot = 0; slot < MainWindowHotKeys.size(); ++slot) {
        const std::uint16_t shortcut = ProgramOptions.*MainWindowHotKeys[slot].Shortcut;
        if (shortcut != 0 && !m_hotKeysRegistered[slot])
            refused << ShortCutToText(shortcut);
    }
    if (!refused.isEmpty())
        MessageBoxes().ShowMessage(
            mtWarning, kProgramTitle,
            QStringLiteral("These hot keys could not be registered, another program may use them: %1")
                .arg(refused.join(QStringLiteral(", "))));
}

} // namespace sv
