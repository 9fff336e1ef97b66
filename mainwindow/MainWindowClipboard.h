#pragma once

#include <QMetaObject>
#include <QObject>
#include <functional>
#include <memory>

class QTimer;

namespace sv {

class IDatabaseView;
class IItemHost;

// The main window's clipboard: the timer that clears our copy (30000 ms, disabled, armed by each copy) and the
// place in the chain of clipboard watchers, kept while our copy is on the clipboard. It installs itself for
// the item operations, with the window's current view, and gives back what it replaced when released.
class TMainWindowClipboard : public QObject
{
public:
    // currentView: the window's current view, none without one.
    explicit TMainWindowClipboard(std::function<IDatabaseView*()> currentView);
    ~TMainWindowClipboard() override;

    void CreateClipboardTimer();
    QTimer* ClipboardTimer() const { return m_clipboardTimer; }
    void ClipboardTimerTimer();
    void JoinClipboardChain();
    void LeaveClipboardChain();
    bool InClipboardChain() const { return m_inClipboardChain; }
    IDatabaseView* CurrentView() const { return m_currentView(); }
    // Clears our copy and gives the item operations back what this window replaced.
    void ReleaseClipboard();

private:
    void ClipboardChanged();

    std::function<IDatabaseView*()> m_currentView;
    QTimer* m_clipboardTimer = nullptr;
    bool m_inClipboardChain = false;
    QMetaObject::Connection m_clipboardWatch;
    // What this window replaced when it installed itself for the item operations; put back when it goes.
    std::unique_ptr<IItemHost> m_previousItemHost;
};

} // namespace sv
