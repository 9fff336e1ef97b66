#pragma once

#include "services/options/ProgramOptions.h"
#include "ui/widgets/deskbar/MonitorDevices.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

class QCheckBox;
class QLineEdit;

namespace Ui {
class TfrmOptions;
}

namespace sv {

struct TMasterPasswordPolicy;

// What the rows of the options table read and write: the form, the program's options and the master-password
// rules of the local policy, with what some rows need of the dialog.
struct TOptionTargets
{
    Ui::TfrmOptions& Form;
    TProgramOptions& Options;
    TMasterPasswordPolicy& Rules;
    // The top bar's monitors in the order of its list, after its first item.
    const std::vector<TMonitorDeviceInfo>& Monitors;
    // The program the autostart entry starts.
    const QString& ProgramPath;
};

// Shows every option in its control, row by row.
void LoadOptionRows(const TOptionTargets& targets);
// Writes every control back into its option, row by row, each by the rule of its row.
void StoreOptionRows(const TOptionTargets& targets);

// The option each hot-key box edits, in the order of the card's rows.
inline constexpr std::array<std::uint16_t TProgramOptions::*, 10> kHotKeyOptions{
    &TProgramOptions::GlobalHotkey,       &TProgramOptions::GlobalTopbar,       &TProgramOptions::GlobalUser,
    &TProgramOptions::GlobalPass,         &TProgramOptions::GlobalAutoSelected, &TProgramOptions::GlobalAuto,
    &TProgramOptions::GlobalUserSelected, &TProgramOptions::GlobalPassSelected, &TProgramOptions::GlobalTOTP,
    &TProgramOptions::GlobalTOTPSelected,
};

// The hot-key boxes in the order of kHotKeyOptions, and the twelve warning boxes in the order of their numbers.
std::array<QLineEdit*, 10> HotKeyBoxes(const Ui::TfrmOptions& form);
std::array<QCheckBox*, 12> WarningBoxes(const Ui::TfrmOptions& form);

// The index of the monitor with that device name in the list; -1 when it is not there.
int IndexOfMonitorDevice(const std::vector<TMonitorDeviceInfo>& monitors, const QString& deviceName);

} // namespace sv
