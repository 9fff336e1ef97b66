#pragma once

#include "services/ui/OptionsDialog.h"
#include "ui/options/OptionRows.h"
#include "ui/widgets/deskbar/DeskBarDocking.h"
#include "ui/widgets/deskbar/MonitorDevices.h"

#include <QDialog>
#include <QIcon>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;

namespace Ui {
class TfrmOptions;
}

namespace sv {

class TPolicyContainer;

// What the options dialog needs of the main window and the windows above it.
struct TOptionsDialogHost
{
    // The main window's browser actions: the status tip names the browser.
    std::function<std::vector<QAction*>()> BrowserActions;
    // The program's browser list: name=value rows.
    std::function<QStringList()> Browsers;
    // Rebuilds the program's browser list and the main window's browser actions.
    std::function<void()> BrowsersChanged;
    // The sequence editor on the sequence given; true after OK.
    std::function<bool(QString& sequence)> ShowSequenceEditor;
    // The top bar's layout dialog; none: its button stays hidden.
    std::function<void()> CustomizeTopBar;
    // Called after "Restore default settings".
    std::function<void()> PolicyHook;
    // The add-on pages (Firefox, Chrome, Edge); an empty address hides its link.
    std::array<QString, 3> AddonAddresses;
    std::function<void(int addon, const QString& address)> OpenAddonPage;
    // Whether each of the ten hot keys, in the order of MainWindowHotKeys, could be registered.
    std::function<std::array<bool, 10>()> HotKeyStates;
    // The monitors offered for the top bar, as the bar finds them.
    std::function<std::vector<TMonitorDeviceInfo>()> Monitors = [] {
        TMonitorDeviceInfoArray monitors;
        EnumMonitorDevices(monitors);
        return monitors;
    };
    // Why the top bar cannot dock on this desktop; empty where it can.
    std::function<QString()> DockingUnavailable = DeskBarDockingUnavailableReason;
    std::function<QIcon(int image)> PageImage;
    // The program the autostart entry starts; empty: the running program's absolute path.
    QString ProgramPath;
    // Whether the enterprise-server client is there, whose settings the Network page holds.
    bool ServerClientAvailable = false;
    // The local policy whose master-password rules the dialog edits; none: the program's.
    TPolicyContainer* Policy = nullptr;
};

class TfrmOptions : public QDialog
{
public:
    explicit TfrmOptions(TOptionsDialogHost host, QWidget* parent = nullptr);
    ~TfrmOptions() override;

    void OptionsToControls();
    void ControlsToOptions();
    int IndexOfMonitorDevice(const QString& deviceName) const;
    void ShowCard(int card);
    int ActiveCard() const;

    Ui::TfrmOptions* Form() const { return m_ui.get(); }
    const std::vector<TMonitorDeviceInfo>& MonitorDevices() const { return FMonitorDevices; }

    // The stored value of a hot-key box of the hot-key card.
    static std::uint16_t HotKeyOf(const QLineEdit& box);
    static void SetHotKey(QLineEdit& box, std::uint16_t shortcut);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillPageList();
    void FillMonitorList();
    void FillBrowserList();
    void ConnectRules();
    void ApplyDependentRules();
    void ApplyTopBarMode(bool userClicked);
    void ApplyDoubleClickRule(QComboBox& changed, QComboBox& other);
    void ApplyCharacterTypes(QCheckBox* switchedOff);
    void ApplyAutostartRules();
    void UpdateHotKeyStates();
    void ApplyBeginnerMode();
    void RestoreDefaults();
    void EditDefaultSequence();
    void EditCustomBrowsers();
    void PickColor(int panel);
    TOptionTargets Targets() const;
    TPolicyContainer& Policy() const;

    std::unique_ptr<Ui::TfrmOptions> m_ui;
    TOptionsDialogHost m_host;
    bool FDisablePressEffect = false;
    std::vector<TMonitorDeviceInfo> FMonitorDevices;
    std::array<int, 2> m_colors{};
    QString m_dockingUnavailable;
};

// The number formed by the digits at the end of text ("HDMI-2" gives 2); def when it ends in no digit.
int TrailingNumber(const QString& text, int def);

// The options dialog behind ShowOptionsDialog, with the host made when it opens.
class TOptionsDialog : public IOptionsDialog
{
public:
    explicit TOptionsDialog(std::function<TOptionsDialogHost()> makeHost);
    bool Execute(QWidget* owner, int page) override;

private:
    std::function<TOptionsDialogHost()> m_makeHost;
};

} // namespace sv
