#pragma once

#include "ui/base/DialogTemplate.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QWindow;

namespace Ui {
class StorePasswordClient;
}

namespace sv {

class IAutomationHost;
class TInfo2Item;
class TInfo2Items;
class TMainView;
class TfrmMain;
struct TGroupComboItem;

// Asks whether the password that the file-tools program hands over becomes a new entry, and where.
class TfrmStorePassword : public TfrmDialogTemplate
{
public:
    TfrmStorePassword(TMainView& view, QWidget* owner = nullptr);
    ~TfrmStorePassword() override;

    Ui::StorePasswordClient* Form() const { return m_ui.get(); }
    void FillFrom(TInfo2Item& entry, TInfo2Items* folder);
    // Writes the controls back into the entry; the chosen folder, when there is one, into folder.
    void WriteBack(TInfo2Item& entry, TInfo2Items*& folder) const;
    // Keeps the dialog above the caller's window when window names a top-level window of the desktop.
    void SetCallerWindow(std::uint32_t window);
    // The caller's window that SetCallerWindow accepted; 0 for none.
    std::uint32_t CallerWindow() const;

    // Opens the full entry editor; tests replace it.
    std::function<bool(TInfo2Item&)> EditEntry;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void KeepAboveCaller();

    std::unique_ptr<QWindow> m_caller;
    std::unique_ptr<Ui::StorePasswordClient> m_ui;
    TMainView& m_view;
    TInfo2Item* m_entry = nullptr;
    std::vector<TGroupComboItem> m_folders;
};

// The store-password dialog over the caller's window, with the main window hidden while it is open.
bool ShowStorePasswordDialog(TfrmMain& window, TMainView& view, std::uint32_t parent, TInfo2Item& entry,
                             TInfo2Items*& folder);

// The automation service's view of the main window and its active view.
std::unique_ptr<IAutomationHost> MakeAutomationHost(TfrmMain& window);

} // namespace sv
