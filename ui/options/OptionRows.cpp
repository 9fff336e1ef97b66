#include "ui/options/OptionRows.h"

#include "ui_OptionsForm.h"

#include "services/desktop/Autostart.h"
#include "services/folders/DataFolder.h"
#include "services/folders/Paths.h"
#include "services/globals/MessageBoxes.h"
#include "services/globals/ProgramTitle.h"
#include "services/policy/PolicyParts.h"
#include "services/warnings/WarningStorage.h"
#include "ui/options/OptionControls.h"
#include "ui/options/OptionsForm.h"

#include <exception>
#include <stdexcept>
#include <type_traits>
#include <variant>

namespace sv {
namespace {

using F = Ui::TfrmOptions;
using O = TProgramOptions;
using P = TMasterPasswordPolicy;

// How a row shows its member, and how it stores it back.
enum TOptionKind {
    kCheck,    // a check box or radio button: checked while the member is not 0
    kCheckOff, // a check box checked while the member is 0; stores 0 when checked, 1 when not
    kIndex,    // a list's index: the member less the row's offset; no selection keeps the member
    kNumber,   // a spin box or slider
    kSeconds,  // seconds with their check box: shown in minutes or as a time; 0 when unchecked
    kOptional, // a number with its check box: 0 when unchecked; the number stays while the member is 0
    kRadio,    // a group of radio buttons: the member is the index of the checked one, 0 when none
    kColor,    // a colour panel
    kText,     // an editable list's text
    kItem,     // a list's item found by its text; no selection keeps the member
    kFolder,   // a folder shown with the home as a tilde
    kHook,     // what no plain kind does: the row's own routines
};

using TFormControl = QWidget* (*)(const F&);
using TOptionMember =
    std::variant<std::monostate, bool O::*, std::int32_t O::*, std::uint8_t O::*, QString O::*, bool P::*, qint32 P::*>;
using TRowRule = bool (*)(const TOptionTargets&);
using TRowHook = void (*)(const TOptionTargets&);

struct TOptionRow
{
    TOptionKind Kind;
    // The control; a second for the number of a check box's row; three radio buttons for a group.
    std::array<TFormControl, 3> Controls{};
    TOptionMember Member{};
    int Offset = 0;
    // Stored only while this holds; none: always.
    TRowRule StoredWhen = nullptr;
    Qt::MatchFlags Match = Qt::MatchExactly | Qt::MatchCaseSensitive;
    TRowHook Load = nullptr;
    TRowHook Store = nullptr;
};

template <auto Control>
QWidget* In(const F& form)
{
    return form.*Control;
}

template <class M>
struct TMemberOf
{
    using Class = void;
    using Value = void;
};

template <class C, class V>
struct TMemberOf<V C::*>
{
    using Class = C;
    using Value = V;
};

template <class M>
auto& Field(const TOptionTargets& targets, M member)
{
    if constexpr (std::is_same_v<typename TMemberOf<M>::Class, O>)
        return targets.Options.*member;
    else
        return targets.Rules.*member;
}

// Whether a member of type M may be shown as a Value: any number or flag as an int, a text as a text.
template <class Value, class M>
constexpr bool kShownAs = std::is_same_v<typename TMemberOf<M>::Value, Value> ||
                          (std::is_same_v<Value, int> && std::is_arithmetic_v<typename TMemberOf<M>::Value>);

template <class Value, class Result, class Visit>
Result VisitMember(const TOptionRow& row, Visit visit)
{
    return std::visit(
        [&](auto member) -> Result {
            if constexpr (kShownAs<Value, decltype(member)>)
                return visit(member);
            else
                throw std::logic_error("an options row's member is not of its kind");
        },
        row.Member);
}

int NumberOf(const TOptionRow& row, const TOptionTargets& targets)
{
    return VisitMember<int, int>(row, [&](auto member) { return int(Field(targets, member)); });
}

void SetNumber(const TOptionRow& row, const TOptionTargets& targets, int value)
{
    VisitMember<int, void>(
        row, [&](auto member) { Field(targets, member) = typename TMemberOf<decltype(member)>::Value(value); });
}

QString TextOf(const TOptionRow& row, const TOptionTargets& targets)
{
    return VisitMember<QString, QString>(row, [&](auto member) { return Field(targets, member); });
}

void SetText(const TOptionRow& row, const TOptionTargets& targets, const QString& value)
{
    VisitMember<QString, void>(row, [&](auto member) { Field(targets, member) = value; });
}

template <class W>
W& Control(const TOptionRow& row, const TOptionTargets& targets, std::size_t index = 0)
{
    W* widget = row.Controls[index] ? qobject_cast<W*>(row.Controls[index](targets.Form)) : nullptr;
    if (!widget)
        throw std::logic_error("an options row's control is not of its kind");
    return *widget;
}

// Selects the item of a list whose index is the value; none when out of range.
void SelectIndex(QComboBox& box, int index)
{
    box.setCurrentIndex(index >= 0 && index < box.count() ? index : -1);
}

void ShowNumber(QWidget& control, int value)
{
    if (auto* box = qobject_cast<QSpinBox*>(&control))
        box->setValue(value);
    else if (auto* slider = qobject_cast<QAbstractSlider*>(&control))
        slider->setValue(value);
    else
        throw std::logic_error("an options row's control is not of its kind");
}

int ShownNumber(QWidget& control)
{
    if (auto* box = qobject_cast<QSpinBox*>(&control))
        return box->value();
    if (auto* slider = qobject_cast<QAbstractSlider*>(&control))
        return slider->value();
    throw std::logic_error("an options row's control is not of its kind");
}

// Minutes: less than one shows the five the box offers; a time: none shows half a minute.
void ShowSeconds(const TOptionRow& row, const TOptionTargets& targets)
{
    const int seconds = NumberOf(row, targets);
    Control<QAbstractButton>(row, targets).setChecked(seconds > 0);
    if (auto* time = qobject_cast<QTimeEdit*>(row.Controls[1](targets.Form))) {
        time->setTime(SecondsToTime(seconds > 0 ? seconds : 30));
        return;
    }
    const int minutes = seconds / 60;
    Control<QSpinBox>(row, targets, 1).setValue(minutes < 1 ? 5 : minutes);
}

int ShownSeconds(const TOptionRow& row, const TOptionTargets& targets)
{
    if (!Control<QAbstractButton>(row, targets).isChecked())
        return 0;
    if (auto* time = qobject_cast<QTimeEdit*>(row.Controls[1](targets.Form)))
        return TimeToSeconds(time->time());
    return Control<QSpinBox>(row, targets, 1).value() * 60;
}

// The rules of the rows that are not always stored.
bool UpdatesByInterval(const TOptionTargets& targets)
{
    return targets.Options.UpdateInterval > 0;
}

bool ExpiredEntriesChecked(const TOptionTargets& targets)
{
    return targets.Options.CheckExpired;
}

bool Reconnecting(const TOptionTargets& targets)
{
    return targets.Options.ReconnectAuto;
}

bool OwnColors(const TOptionTargets& targets)
{
    return !targets.Options.DefaultColor;
}

// Small and large bar buttons are one option, which the large one stores.
bool Never(const TOptionTargets&)
{
    return false;
}

void LoadHotKeys(const TOptionTargets& targets)
{
    const std::array<QLineEdit*, 10> boxes = HotKeyBoxes(targets.Form);
    for (std::size_t row = 0; row < boxes.size(); ++row)
        TfrmOptions::SetHotKey(*boxes[row], targets.Options.*kHotKeyOptions[row]);
}

void StoreHotKeys(const TOptionTargets& targets)
{
    const std::array<QLineEdit*, 10> boxes = HotKeyBoxes(targets.Form);
    for (std::size_t row = 0; row < boxes.size(); ++row)
        targets.Options.*kHotKeyOptions[row] = TfrmOptions::HotKeyOf(*boxes[row]);
}

// The first item of the list is the primary monitor; a monitor that is gone is kept at the end of the list.
void LoadMonitor(const TOptionTargets& targets)
{
    targets.Form.cbBarMonitor->setCurrentIndex(
        IndexOfMonitorDevice(targets.Monitors, targets.Options.TopBarMonitorDevice) + 1);
}

void StoreMonitor(const TOptionTargets& targets)
{
    if (const int monitor = targets.Form.cbBarMonitor->currentIndex(); monitor >= 0) {
        targets.Options.TopBarMonitor = monitor;
        targets.Options.TopBarMonitorDevice =
            monitor > 0 ? targets.Monitors.at(std::size_t(monitor - 1)).Device : QString();
    }
}

void LoadColorChoice(const TOptionTargets& targets)
{
    targets.Form.cbTopBarColor->setCurrentIndex(targets.Options.DefaultColor ? 0 : 1);
}

void StoreColorChoice(const TOptionTargets& targets)
{
    targets.Options.DefaultColor = targets.Form.cbTopBarColor->currentIndex() != 1;
}

// The built-in sequence is always offered; a stored one of the user's own comes after it.
void LoadDefaultSequence(const TOptionTargets& targets)
{
    QComboBox& box = *targets.Form.cbDefaultSequence;
    const QString& sequence = targets.Options.DefaultSequence;
    box.clear();
    box.addItem(QStringLiteral("<USER><TAB><PASS><ENTER>"));
    if (!sequence.isEmpty() && box.findText(sequence) < 0)
        box.addItem(sequence);
    box.setCurrentIndex(box.findText(sequence));
}

void StoreDefaultSequence(const TOptionTargets& targets)
{
    if (targets.Form.cbDefaultSequence->currentIndex() >= 0)
        targets.Options.DefaultSequence = targets.Form.cbDefaultSequence->currentText();
}

constexpr std::array<std::uint32_t, 4> kCharacterGroups{kGroupLower, kGroupUpper, kGroupDigits, kGroupSpecial};

std::array<QCheckBox*, 4> CharacterGroupBoxes(const F& form)
{
    return {form.chkboxLowercase, form.ChkBoxUppercase, form.chkBoxNumbers, form.chkBoxSpecialChr};
}

void LoadCharacterGroups(const TOptionTargets& targets)
{
    const std::array<QCheckBox*, 4> boxes = CharacterGroupBoxes(targets.Form);
    for (std::size_t group = 0; group < boxes.size(); ++group)
        boxes[group]->setChecked(targets.Rules.SelectedGroups & kCharacterGroups[group]);
}

// Only the four groups are stored; every other bit is cleared.
void StoreCharacterGroups(const TOptionTargets& targets)
{
    const std::array<QCheckBox*, 4> boxes = CharacterGroupBoxes(targets.Form);
    targets.Rules.SelectedGroups = 0;
    for (std::size_t group = 0; group < boxes.size(); ++group)
        if (boxes[group]->isChecked())
            targets.Rules.SelectedGroups |= kCharacterGroups[group];
}

// A box is checked while its warning is shown, which the storage keeps as not yet ticked away.
void LoadWarnings(const TOptionTargets& targets)
{
    const std::array<QCheckBox*, 12> warnings = WarningBoxes(targets.Form);
    for (int n = 1; n <= 12; ++n) {
        const TWarningEntry& warning = WarningStorage().Warnings[n];
        warnings[std::size_t(n - 1)]->setText(warning.FDescription);
        warnings[std::size_t(n - 1)]->setChecked(!warning.FChecked);
    }
}

// The fourth is the first one's twin and follows it.
void StoreWarnings(const TOptionTargets& targets)
{
    const std::array<QCheckBox*, 12> warnings = WarningBoxes(targets.Form);
    for (int n = 1; n <= 12; ++n)
        if (n != 4)
            WarningStorage().Warnings[n].FChecked = !warnings[std::size_t(n - 1)]->isChecked();
    WarningStorage().Warnings[4].FChecked = WarningStorage().Warnings[1].FChecked;
}

// The autostart entry lives on the desktop, not in the options: it is read from there and written there.
void LoadAutostart(const TOptionTargets& targets)
{
    const TAutostartEntry autostart = ReadAutostartEntry();
    targets.Form.ckbLaunchStartup->setChecked(autostart.Present);
    targets.Form.chkStartDelay->setChecked(autostart.Delayed);
    if (autostart.Delayed)
        targets.Form.trStartDelay->setValue(autostart.DelaySeconds);
}

// A portable installation leaves the desktop alone; a failure to write is told and the options are kept.
void StoreAutostart(const TOptionTargets& targets)
{
    if (PortableMode)
        return;
    TAutostartEntry entry;
    entry.Present = targets.Form.ckbLaunchStartup->isChecked();
    entry.Delayed = entry.Present && targets.Form.chkStartDelay->isChecked();
    entry.DelaySeconds = targets.Form.trStartDelay->value();
    try {
        WriteAutostartEntry(targets.ProgramPath, entry);
    } catch (const std::exception& error) {
        MessageBoxes().ShowMessage(mtWarning, kProgramTitle, QString::fromUtf8(error.what()));
    }
}

TOptionRow Hook(TRowHook load, TRowHook store)
{
    return {kHook, {}, {}, 0, nullptr, {}, load, store};
}

constexpr Qt::MatchFlags kCaption = Qt::MatchFixedString | Qt::MatchCaseSensitive;

// In the order of the cards and of the controls on them, which is the order they are loaded in: a control
// whose signal sets another (the character groups their count) comes before it.
const TOptionRow kOptionRows[] = {
    // General
    {kCheck, {In<&F::ckbStartLocked>}, &O::StartLocked},
    {kCheck, {In<&F::chkUseLastFileAtStart>}, &O::UseLastFileAtStart},
    {kCheck, {In<&F::chkStoreMRU>}, &O::StoreMRU},
    {kCheck, {In<&F::chkStoreSession>}, &O::StoreSession},
    {kIndex, {In<&F::cbStartState>}, &O::StartState},
    {kIndex, {In<&F::cbLanguage>}, &O::Language, 1},
    {kIndex, {In<&F::cbTheme>}, &O::ColorTheme},
    {kIndex, {In<&F::cbUpdateMode>}, &O::UpdateMode},
    {kNumber, {In<&F::seUpdateInterval>}, &O::UpdateInterval, 0, UpdatesByInterval},
    // Actions
    {kSeconds, {In<&F::CheckBoxAutoMinimize>, In<&F::nbAutominimize>}, &O::AutoMinimizeT},
    {kSeconds, {In<&F::CheckBoxIdleMinimize>, In<&F::nbIdleMinimize>}, &O::IdleMinimizeT},
    {kCheck, {In<&F::ckbCloseAsMinimize>}, &O::CloseAsMinimize},
    {kCheck, {In<&F::chkMinimizeToTray>}, &O::MinimizeToTray},
    {kCheck, {In<&F::chkSessionChangeMinimize>}, &O::SessionChangeMinimize},
    {kCheck, {In<&F::chkSuspendMinimize>}, &O::SuspendMinimize},
    {kCheck, {In<&F::CheckBoxAMLock>}, &O::AutoMinimizeLock},
    {kCheck, {In<&F::ckbAutoLockOnMinimize>}, &O::AutoLockOnMinimize},
    {kCheck, {In<&F::ckbOpenWeb>}, &O::OpenURLonAutoComplete},
    {kNumber, {In<&F::trDragDelay>}, &O::DragDelay},
    {kIndex, {In<&F::cbAutoCompletePos>}, &O::AutoCompletePos},
    {kIndex, {In<&F::cbDblClickAction1>}, &O::DblClckAction1},
    {kIndex, {In<&F::cbDblClickAction2>}, &O::DblClckAction2},
    // Hot keys
    Hook(LoadHotKeys, StoreHotKeys),
    // Top bar
    {kRadio, {In<&F::rbFloating>, In<&F::rbTopEdge>, In<&F::rbBottomEdge>}, &O::TopBarMode},
    {kCheckOff, {In<&F::chkAlwaysTopLeft>}, &O::Position},
    {kCheck, {In<&F::chkAlwaysOnTop>}, &O::TopBarAlwaysOnTop},
    {kCheck, {In<&F::chkAutoHide>}, &O::TopBarAutoHide},
    Hook(LoadMonitor, StoreMonitor),
    {kCheck, {In<&F::chkShowBarCaptions>}, &O::TopBarShowCaptions},
    {kCheck, {In<&F::chkLargeTopbarButtons>}, &O::LargeTopbarButtons},
    {kCheckOff, {In<&F::chkSmallTopbarButtons>}, &O::LargeTopbarButtons, 0, Never},
    {kNumber, {In<&F::nbTopBarDropDownHeight>}, &O::TopBarGroupsDropDownHeight},
    {kNumber, {In<&F::nbTopBarSearch>}, &O::TopBarSearchWidth},
    {kNumber, {In<&F::nbTopBarDatabase>}, &O::TopBarDatabaseWidth},
    {kNumber, {In<&F::nbTopBarFolder>}, &O::TopBarFolderWidth},
    {kNumber, {In<&F::nbTopBarPassword>}, &O::TopBarPasswordWidth},
    {kCheck, {In<&F::chkShowSearchBox>}, &O::ShowSearchBox},
    Hook(LoadColorChoice, StoreColorChoice),
    {kColor, {In<&F::pnlColorBox1>}, &O::TopBarColor1, 0, OwnColors},
    {kColor, {In<&F::pnlColorBox2>}, &O::TopBarColor2, 0, OwnColors},
    {kNumber, {In<&F::nbTransparency>}, &O::TopBarTransparency},
    {kCheck, {In<&F::chkShowFileSelector>}, &O::ShowServerFileSelector},
    // Passwords; the master-password rules are the local policy's
    {kCheck, {In<&F::chkCheckExpired>}, &O::CheckExpired},
    {kNumber, {In<&F::seDaysToWarn>}, &O::DaysWarnExpired, 0, ExpiredEntriesChecked},
    {kIndex, {In<&F::cbAutoComplete>}, &O::DefaultACM, 1},
    Hook(LoadDefaultSequence, StoreDefaultSequence),
    {kIndex, {In<&F::cbExpiration>}, &O::ExpiryMode},
    {kNumber, {In<&F::nbPassMinLength>}, &P::MinLength},
    {kCheck, {In<&F::chkMasterPasswordMeetCompexity>}, &P::MeetCompexity},
    {kCheck, {In<&F::rbAtLeastSymbols>}, &P::IncludeAtLeast},
    {kCheck, {In<&F::rbAllSymbolGroups>}, &P::IncludeAll},
    Hook(LoadCharacterGroups, StoreCharacterGroups),
    {kNumber, {In<&F::upMinNumberGroups>}, &P::MinGroups},
    {kNumber, {In<&F::nbMaxAge>}, &P::MaxAge},
    {kNumber, {In<&F::nbMinAge>}, &P::MinAge},
    {kNumber, {In<&F::nbHistory>}, &P::History},
    // Save
    {kFolder, {In<&F::PasswordsDirEdit>}, &O::Passwords},
    {kFolder, {In<&F::BackupDirEdit>}, &O::Backups},
    {kCheck, {In<&F::chkAutoDeleteISFile>}, &O::AutoDeleteISFile},
    {kCheck, {In<&F::chkStoreServerFile>}, &O::StoreServerFile},
    {kCheck, {In<&F::chkAutoSave>}, &O::AutoSave},
    {kCheck, {In<&F::chkBackupOpen>}, &O::BackuponOpen},
    {kCheck, {In<&F::chkBackupOnSave>}, &O::BackuponSave},
    {kNumber, {In<&F::seNumberOfBackups>}, &O::NumberOfBackups},
    // Clipboard
    {kSeconds, {In<&F::chkDelFromClip>, In<&F::dtDeleteClipbroad>}, &O::ClipDel},
    {kCheck, {In<&F::chkActivateCMA>}, &O::ActivateCMA},
    // Layout
    {kCheck, {In<&F::chkHideExpiredList>}, &O::HideExpiredList},
    {kCheck, {In<&F::chkHideExpiredSearch>}, &O::HideExpiredSearch},
    {kItem, {In<&F::cbGlobalFontName>}, &O::GlobalPassFontName},
    // Network
    {kCheck, {In<&F::chkReconnectAuto>}, &O::ReconnectAuto},
    {kNumber, {In<&F::seReconnectAttempts>}, &O::ReconnectAttempts, 0, Reconnecting},
    {kNumber, {In<&F::seReconnectIntreval>}, &O::ReconnectInterval, 0, Reconnecting},
    {kIndex, {In<&F::cbSignInMode>}, &O::SignIn},
    {kIndex, {In<&F::cbServerIPV>}, &O::ServerIPV},
    {kIndex, {In<&F::cbLogonFormat>}, &O::LogonNameFormat},
    {kText, {In<&F::cbDefDomain>}, &O::DefDomain},
    {kText, {In<&F::cbDefUpnSuffix>}, &O::DefUpnSuffix},
    {kCheck, {In<&F::chkAutoOffline>}, &O::AutoOffline},
    // Browsers
    {kItem, {In<&F::cbBrowser1>}, &O::PrimaryBrowser, 0, nullptr, kCaption},
    {kCheck, {In<&F::chkAddonFill>}, &O::AddonFill},
    {kCheck, {In<&F::chkAddonSuggest>}, &O::AddonSuggest},
    // Warnings
    Hook(LoadWarnings, StoreWarnings),
    // Search
    {kOptional, {In<&F::chkSearchDelay>, In<&F::seSearchDelay>}, &O::SearchDelay},
    {kOptional, {In<&F::chkDepthLimitedSearch>, In<&F::seDepthLimitedSearch>}, &O::DepthLimitedSearch},
    // Last: a failure to write the entry is told after every option above is stored.
    Hook(LoadAutostart, StoreAutostart),
};

void LoadRow(const TOptionRow& row, const TOptionTargets& targets)
{
    switch (row.Kind) {
    case kCheck:
    case kCheckOff:
        Control<QAbstractButton>(row, targets).setChecked((NumberOf(row, targets) != 0) == (row.Kind == kCheck));
        return;
    case kIndex:
        SelectIndex(Control<QComboBox>(row, targets), NumberOf(row, targets) - row.Offset);
        return;
    case kNumber:
        ShowNumber(Control<QWidget>(row, targets), NumberOf(row, targets));
        return;
    case kSeconds:
        ShowSeconds(row, targets);
        return;
    case kOptional: {
        const int value = NumberOf(row, targets);
        Control<QAbstractButton>(row, targets).setChecked(value > 0);
        if (value > 0)
            Control<QSpinBox>(row, targets, 1).setValue(value);
        return;
    }
    case kRadio:
        for (std::size_t button = 0; button < row.Controls.size(); ++button)
            Control<QAbstractButton>(row, targets, button).setChecked(NumberOf(row, targets) == int(button));
        return;
    case kColor:
        ShowColor(Control<QPushButton>(row, targets), NumberOf(row, targets));
        return;
    case kText:
        Control<QComboBox>(row, targets).setEditText(TextOf(row, targets));
        return;
    case kItem: {
        QComboBox& box = Control<QComboBox>(row, targets);
        box.setCurrentIndex(box.findText(TextOf(row, targets), row.Match));
        return;
    }
    case kFolder:
        Control<QLineEdit>(row, targets).setText(FolderForDisplay(TextOf(row, targets)));
        return;
    case kHook:
        row.Load(targets);
        return;
    }
}

// The group's first button is the one stored when none of the others is checked.
int CheckedButton(const TOptionRow& row, const TOptionTargets& targets)
{
    for (std::size_t button = 1; button < row.Controls.size(); ++button)
        if (Control<QAbstractButton>(row, targets, button).isChecked())
            return int(button);
    return 0;
}

void StoreRow(const TOptionRow& row, const TOptionTargets& targets)
{
    switch (row.Kind) {
    case kCheck:
    case kCheckOff:
        SetNumber(row, targets, Control<QAbstractButton>(row, targets).isChecked() == (row.Kind == kCheck) ? 1 : 0);
        return;
    case kIndex:
        if (const int index = Control<QComboBox>(row, targets).currentIndex(); index >= 0)
            SetNumber(row, targets, index + row.Offset);
        return;
    case kNumber:
        SetNumber(row, targets, ShownNumber(Control<QWidget>(row, targets)));
        return;
    case kSeconds:
        SetNumber(row, targets, ShownSeconds(row, targets));
        return;
    case kOptional:
        SetNumber(row, targets,
                  Control<QAbstractButton>(row, targets).isChecked() ? Control<QSpinBox>(row, targets, 1).value() : 0);
        return;
    case kRadio:
        SetNumber(row, targets, CheckedButton(row, targets));
        return;
    case kColor:
        SetNumber(row, targets, ColorOfPanel(Control<QPushButton>(row, targets)));
        return;
    case kText:
        SetText(row, targets, Control<QComboBox>(row, targets).currentText());
        return;
    case kItem:
        if (const QComboBox& box = Control<QComboBox>(row, targets); box.currentIndex() >= 0)
            SetText(row, targets, box.currentText());
        return;
    case kFolder:
        SetText(row, targets, FolderFromDisplay(Control<QLineEdit>(row, targets).text(), TextOf(row, targets)));
        return;
    case kHook:
        row.Store(targets);
        return;
    }
}

} // namespace

void LoadOptionRows(const TOptionTargets& targets)
{
    for (const TOptionRow& row : kOptionRows)
        LoadRow(row, targets);
}

void StoreOptionRows(const TOptionTargets& targets)
{
    for (const TOptionRow& row : kOptionRows)
        if (!row.StoredWhen || row.StoredWhen(targets))
            StoreRow(row, targets);
}

std::array<QLineEdit*, 10> HotKeyBoxes(const Ui::TfrmOptions& form)
{
    return {form.hkGlobalHotKey,       form.hkGlobalTopbar,      form.hkGlobalUser,         form.hkGlobalPass,
            form.hkGlobalAutoSelected, form.hkGlobalAuto,        form.hkGlobalUserSelected, form.hkGlobalPassSelected,
            form.hkGlobalTOTP,         form.hkGlobalTOTPSelected};
}

std::array<QCheckBox*, 12> WarningBoxes(const Ui::TfrmOptions& form)
{
    return {form.chkWarning1, form.chkWarning2,  form.chkWarning3,  form.chkWarning4,
            form.chkWarning5, form.chkWarning6,  form.chkWarning7,  form.chkWarning8,
            form.chkWarning9, form.chkWarning10, form.chkWarning11, form.chkWarning12};
}

int IndexOfMonitorDevice(const std::vector<TMonitorDeviceInfo>& monitors, const QString& deviceName)
{
    if (deviceName.isEmpty())
        return -1;
    for (std::size_t i = 0; i < monitors.size(); ++i)
        if (monitors[i].Device.compare(deviceName, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

} // namespace sv
