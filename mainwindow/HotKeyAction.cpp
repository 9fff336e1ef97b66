#include "mainwindow/HotKeyAction.h"

#include "core/model/AccessRights.h"
#include "core/model/Info2Item.h"
#include "mainwindow/MainWindow.h"
#include "services/datamodule/DmStorage.h"
#include "services/neighbours/FeatureNotAvailable.h"
#include "ui/base/TickCount.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

namespace sv {
namespace {

// A hot key is pressed with Ctrl; typing starts once it is up, or the action is dropped.
constexpr std::uint32_t kControlReleaseTimeout = 2000;

class TProgramHotKeyDesktop : public IHotKeyDesktop
{
public:
    std::optional<TWindowHandle> ForegroundWindow() override { return DesktopWindows().ForegroundWindow(); }
    bool ControlKeyHeld() override { return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier); }
    QPoint CursorPos() override { return QCursor::pos(); }
    void SendTextKeys(TInfo2Item*, const QString&) override { throw EFeatureNotAvailable(); }
    void RunAutoTypeSequence(TInfo2Item&, const QPoint&) override { throw EFeatureNotAvailable(); }
};

} // namespace

std::shared_ptr<IHotKeyDesktop> ProgramHotKeyDesktop()
{
    return std::make_shared<TProgramHotKeyDesktop>();
}

void TfrmMain::ProcessHotKeyAction(int id)
{
    IDatabaseView* view = m_currentView;
    if (view == nullptr || view->WorkingFile() == nullptr || view->IsLocked() || FProcessingHotKey)
        return;
    FProcessingHotKey = true;
    struct TClear
    {
        bool& Flag;
        ~TClear() { Flag = false; }
    } clear{FProcessingHotKey};

    IHotKeyDesktop& desktop = *m_services.HotKeyDesktop;
    const std::optional<TWindowHandle> window = desktop.ForegroundWindow();
    if (!window)
        return;
    const QPoint cursor = desktop.CursorPos();
    const std::uint32_t start = TickCount();
    while (desktop.ControlKeyHeld() && !QCoreApplication::closingDown()) {
        if (TickCount() - start > kControlReleaseTimeout)
            return;
        QCoreApplication::processEvents();
    }
    // The view, its database or its entries may have changed while the events ran: all are taken now.
    if (m_currentView != view || view->WorkingFile() == nullptr || view->IsLocked())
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
        AppException(error);
    }
}

} // namespace sv
