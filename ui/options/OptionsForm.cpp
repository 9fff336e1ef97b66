#include "ui/options/OptionsForm.h"

#include "ui_OptionsForm.h"

#include "services/account/Account.h"
#include "services/desktop/Autostart.h"
#include "services/desktop/GlobalHotKeys.h"
#include "services/folders/DataFolder.h"
#include "services/folders/Paths.h"
#include "services/folders/ProgramFolder.h"
#include "services/globals/KeyNames.h"
#include "services/globals/MessageBoxes.h"
#include "services/globals/ModalState.h"
#include "services/globals/PressEffect.h"
#include "services/globals/ProgramTitle.h"
#include "services/options/OptionsStore.h"
#include "services/options/ProgramOptions.h"
#include "services/policy/PolicyContainer.h"
#include "services/policy/ProgramPolicy.h"
#include "services/warnings/WarningStorage.h"
#include "ui/widgets/CustomBrowsers.h"

#include <QAction>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QStyledItemDelegate>

#include <exception>
#include <string_view>

namespace sv {
namespace {

struct TCard
{
    const char* Caption;
    const char* HelpKeyword;
    int Image;
};

constexpr std::array<TCard, 12> kCards{{
    {"General", "options-general", 7},
    {"Actions", "options-actions", 48},
    {"Hotkeys", "options-hotkeys", 120},
    {"Top Bar", "options-topbar", 78},
    {"Passwords", "options-passwords", 60},
    {"Save", "options-save", 47},
    {"Clipboard", "options-clipboard", 118},
    {"Layout", "options-layout", 95},
    {"Network", "options-network", 111},
    {"Browsers", "options-browsers", 32},
    {"Warnings", "options-warnings", 26},
    {"Search", "options-search", 63},
}};

// The option each hot-key box edits, in the order of the card's rows.
constexpr std::array<std::uint16_t TProgramOptions::*, 10> kHotKeyOptions{
    &TProgramOptions::GlobalHotkey,       &TProgramOptions::GlobalTopbar,       &TProgramOptions::GlobalUser,
    &TProgramOptions::GlobalPass,         &TProgramOptions::GlobalAutoSelected, &TProgramOptions::GlobalAuto,
    &TProgramOptions::GlobalUserSelected, &TProgramOptions::GlobalPassSelected, &TProgramOptions::GlobalTOTP,
    &TProgramOptions::GlobalTOTPSelected,
};

constexpr int kNetworkCard = 8;
static_assert(std::string_view(kCards[kNetworkCard].Caption) == "Network");

constexpr int kMinimumClipboardSeconds = 10;
const QString kDefaultSequenceItem = QStringLiteral("<USER><TAB><PASS><ENTER>");

constexpr char kHotKeyProperty[] = "shortcut";
constexpr char kColorProperty[] = "bgrColor";

QTime SecondsToTime(int seconds)
{
    return QTime(0, 0).addSecs(seconds);
}

int TimeToSeconds(const QTime& time)
{
    return time.hour() * 3600 + time.minute() * 60 + time.second();
}

// Stored colours are blue-green-red; negative values name a colour of the system palette.
QColor ColorOfValue(int value)
{
    if (value < 0)
        return (value & 0xFF) == 18 ? QGuiApplication::palette().buttonText().color()
                                    : QGuiApplication::palette().button().color();
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

int ValueOfColor(const QColor& color)
{
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

void ShowColor(QPushButton& panel, int value)
{
    panel.setProperty(kColorProperty, value);
    panel.setStyleSheet(QStringLiteral("background-color: %1").arg(ColorOfValue(value).name()));
}

// Selects the item of a list whose index is the value; none when out of range.
void SelectIndex(QComboBox& box, int index)
{
    box.setCurrentIndex(index >= 0 && index < box.count() ? index : -1);
}

// Writes the selected index into the option; with no selection the option keeps its value.
template <class T>
void StoreIndex(const QComboBox& box, T& option, int offset = 0)
{
    if (box.currentIndex() >= 0)
        option = T(box.currentIndex() + offset);
}

void LoadSeconds(QCheckBox& box, QSpinBox& minutes, int seconds)
{
    box.setChecked(seconds > 0);
    const int value = seconds / 60;
    minutes.setValue(value < 1 ? 5 : value);
}

void StoreSeconds(const QCheckBox& box, const QSpinBox& minutes, std::int32_t& seconds)
{
    seconds = box.isChecked() ? minutes.value() * 60 : 0;
}

void LoadOptional(QCheckBox& box, QSpinBox& number, int value)
{
    box.setChecked(value > 0);
    if (value > 0)
        number.setValue(value);
}

// Draws an item greyed when the other double-click list makes it pointless.
class TDoubleClickDelegate : public QStyledItemDelegate
{
public:
    TDoubleClickDelegate(const QComboBox& other, QObject* parent) : QStyledItemDelegate(parent), m_other(other) {}

    static bool IsGreyed(int item, int other)
    {
        if (other >= 5 && other <= 7)
            return item == 1 || item == 2 || (item >= 5 && item <= 7);
        if (other == 3)
            return item >= 1 && item <= 3;
        if (other == 4)
            return item == 1 || item == 2 || item == 4;
        return false;
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (IsGreyed(index.row(), m_other.currentIndex()))
            option->palette.setColor(QPalette::Text, option->palette.color(QPalette::Disabled, QPalette::Text));
    }

private:
    const QComboBox& m_other;
};

// Draws each font name in its own font.
class TFontNameDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->font.setFamily(index.data().toString());
    }
};

} // namespace

int TrailingNumber(const QString& text, int def)
{
    qsizetype start = text.size();
    while (start > 0 && text[start - 1].isDigit() && text[start - 1].unicode() < 128)
        --start;
    if (start == text.size())
        return def;
    bool ok = false;
    const int number = text.mid(start).toInt(&ok);
    return ok ? number : def;
}

TfrmOptions::TfrmOptions(TOptionsDialogHost host, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TfrmOptions>()), m_host(std::move(host))
{
    m_ui->setupUi(this);
    if (m_host.ProgramPath.isEmpty())
        m_host.ProgramPath = ProgramFilePath();
    // 1.
    FDisablePressEffect = DisablePressEffect();
    SetDisablePressEffect(false);
    m_ui->pnlBeginner->hide();
    m_ui->btnOK->setDefault(true);
    connect(m_ui->btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // 2. to 4.
    FillPageList();
    FillMonitorList();
    ShowCard(0);
    // 5.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int twoThirds = screen ? screen->geometry().height() * 2 / 3 : 2000;
    m_ui->nbTopBarDropDownHeight->setMaximum(std::max({200, twoThirds, ProgramOptions.TopBarGroupsDropDownHeight}));
    // 6. to 8.
    FillBrowserList();
    m_ui->cbGlobalFontName->addItems(QFontDatabase::families());
    m_ui->cbGlobalFontName->setItemDelegate(new TFontNameDelegate(m_ui->cbGlobalFontName));
    // 10.
    m_ui->cbDefDomain->addItem(GetUserDomainName());
    m_ui->cbDefUpnSuffix->addItem(GetComputerDnsDomain());

    m_ui->dtDeleteClipbroad->setMinimumTime(SecondsToTime(kMinimumClipboardSeconds));
    m_ui->btnCustomizeTopBar->setVisible(bool(m_host.CustomizeTopBar));
    // The update options only steer the update manager: without it they would change nothing.
    const bool updater = UpdaterInstalled();
    m_ui->gbUpdates->setEnabled(updater);
    m_ui->lblUpdaterMissing->setVisible(!updater);
    m_dockingUnavailable = m_host.DockingUnavailable ? m_host.DockingUnavailable() : QString();
    m_ui->lblDockingUnavailable->setText(m_dockingUnavailable);
    m_ui->lblDockingUnavailable->setVisible(!m_dockingUnavailable.isEmpty());
    m_ui->chkWarning4->hide();
    const std::array<QLabel*, 3> links{m_ui->lblFirefox, m_ui->lblChrome, m_ui->lblEdge};
    for (int i = 0; i < 3; ++i) {
        links[i]->setToolTip(m_host.AddonAddresses[i]);
        links[i]->setVisible(!m_host.AddonAddresses[i].isEmpty());
        connect(links[i], &QLabel::linkActivated, this, [this, i] {
            if (m_host.OpenAddonPage)
                m_host.OpenAddonPage(i, m_host.AddonAddresses[i]);
        });
    }
    for (QLineEdit* box : HotKeyBoxes()) {
        box->setReadOnly(true);
        box->installEventFilter(this);
    }
    ConnectRules();
}

TfrmOptions::~TfrmOptions()
{
    SetDisablePressEffect(FDisablePressEffect);
}

TPolicyContainer& TfrmOptions::Policy() const
{
    return m_host.Policy ? *m_host.Policy : ProgramPolicy();
}

std::array<QLineEdit*, 10> TfrmOptions::HotKeyBoxes() const
{
    return {m_ui->hkGlobalHotKey,       m_ui->hkGlobalTopbar,       m_ui->hkGlobalUser,
            m_ui->hkGlobalPass,         m_ui->hkGlobalAutoSelected, m_ui->hkGlobalAuto,
            m_ui->hkGlobalUserSelected, m_ui->hkGlobalPassSelected, m_ui->hkGlobalTOTP,
            m_ui->hkGlobalTOTPSelected};
}

std::array<QCheckBox*, 12> TfrmOptions::WarningBoxes() const
{
    return {m_ui->chkWarning1, m_ui->chkWarning2, m_ui->chkWarning3,  m_ui->chkWarning4,
            m_ui->chkWarning5, m_ui->chkWarning6, m_ui->chkWarning7,  m_ui->chkWarning8,
            m_ui->chkWarning9, m_ui->chkWarning10, m_ui->chkWarning11, m_ui->chkWarning12};
}

void TfrmOptions::FillPageList()
{
    for (int card = 0; card < int(kCards.size()); ++card) {
        auto* node = new QTreeWidgetItem(m_ui->vtLocations, {tr(kCards[card].Caption)});
        node->setData(0, Qt::UserRole, card);
        node->setData(0, Qt::UserRole + 1, kCards[card].Image);
        if (m_host.PageImage)
            node->setIcon(0, m_host.PageImage(kCards[card].Image));
    }
    // Its settings serve only the enterprise-server client; hidden, the card indexes stay the tree's rows.
    m_ui->vtLocations->topLevelItem(kNetworkCard)->setHidden(!m_host.ServerClientAvailable);
    connect(m_ui->vtLocations, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        if (current)
            ShowCard(current->data(0, Qt::UserRole).toInt());
    });
}

void TfrmOptions::ShowCard(int card)
{
    if (card < 0 || card >= int(kCards.size()))
        card = 0;
    m_ui->CardPanel->setCurrentIndex(card);
    for (int i = 0; i < m_ui->vtLocations->topLevelItemCount(); ++i) {
        QTreeWidgetItem* node = m_ui->vtLocations->topLevelItem(i);
        QFont font = node->font(0);
        font.setBold(i == card);
        node->setFont(0, font);
    }
    if (m_ui->vtLocations->currentItem() != m_ui->vtLocations->topLevelItem(card))
        m_ui->vtLocations->setCurrentItem(m_ui->vtLocations->topLevelItem(card));
    if (ProgramOptions.Mode != 1 || m_ui->pnlBeginner->isHidden())
        setProperty("helpKeyword", QString::fromLatin1(kCards[card].HelpKeyword));
}

int TfrmOptions::ActiveCard() const
{
    return m_ui->CardPanel->currentIndex();
}

void TfrmOptions::FillMonitorList()
{
    FMonitorDevices = m_host.Monitors ? m_host.Monitors() : std::vector<TMonitorDeviceInfo>{};
    const int connected = int(FMonitorDevices.size());
    for (int i = 0; i < connected; ++i) {
        const TMonitorDeviceInfo& monitor = FMonitorDevices[std::size_t(i)];
        m_ui->cbBarMonitor->addItem(QStringLiteral("Monitor #%1").arg(TrailingNumber(monitor.Device, i + 1)) +
                                    QStringLiteral(" (%1x%2)")
                                        .arg(monitor.MonitorRect.width())
                                        .arg(monitor.MonitorRect.height()));
    }
    // A stored monitor that is not connected stays choosable, so that OK keeps it.
    const QString stored = ProgramOptions.TopBarMonitorDevice;
    if (!stored.isEmpty() && IndexOfMonitorDevice(stored) < 0) {
        FMonitorDevices.push_back({stored, {}, {}, false});
        m_ui->cbBarMonitor->addItem(stored + QStringLiteral(" (?)"));
    }
    m_ui->cbBarMonitor->setCurrentIndex(0);
    m_ui->cbBarMonitor->setEnabled(connected > 1);
    m_ui->lblBarMonitor->setEnabled(connected > 1);
}

int TfrmOptions::IndexOfMonitorDevice(const QString& deviceName) const
{
    if (deviceName.isEmpty())
        return -1;
    for (std::size_t i = 0; i < FMonitorDevices.size(); ++i)
        if (FMonitorDevices[i].Device.compare(deviceName, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

void TfrmOptions::FillBrowserList()
{
    m_ui->cbBrowser1->clear();
    if (!m_host.BrowserActions)
        return;
    for (const QAction* action : m_host.BrowserActions())
        m_ui->cbBrowser1->addItem(action->icon(), action->statusTip());
}

bool TfrmOptions::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            return false;
        if (const std::uint16_t shortcut = ShortCutOfKey(key->keyCombination()))
            SetHotKey(*box, shortcut);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

std::uint16_t TfrmOptions::HotKeyOf(const QLineEdit& box)
{
    return std::uint16_t(box.property(kHotKeyProperty).toUInt());
}

void TfrmOptions::SetHotKey(QLineEdit& box, std::uint16_t shortcut)
{
    box.setProperty(kHotKeyProperty, uint(shortcut));
    box.setText(ShortCutToText(shortcut));
}

void TfrmOptions::UpdateHotKeyStates()
{
    const std::array<QLabel*, 10> labels{
        m_ui->lblStateGlobalHotKey,       m_ui->lblStateGlobalTopbar,       m_ui->lblStateGlobalUser,
        m_ui->lblStateGlobalPass,         m_ui->lblStateGlobalAutoSelected, m_ui->lblStateGlobalAuto,
        m_ui->lblStateGlobalUserSelected, m_ui->lblStateGlobalPassSelected, m_ui->lblStateGlobalTOTP,
        m_ui->lblStateGlobalTOTPSelected};
    const std::array<bool, 10> states = m_host.HotKeyStates ? m_host.HotKeyStates() : std::array<bool, 10>{};
    for (std::size_t row = 0; row < labels.size(); ++row) {
        std::size_t slot = 0;
        while (slot < MainWindowHotKeys.size() && MainWindowHotKeys[slot].Shortcut != kHotKeyOptions[row])
            ++slot;
        const bool registered = slot < states.size() && states[slot];
        if (ProgramOptions.*kHotKeyOptions[row] == 0)
            labels[row]->clear();
        else
            labels[row]->setText(registered ? tr("Registered") : tr("Not registered"));
    }
}

void TfrmOptions::ConnectRules()
{
    const auto follow = [this](QCheckBox* box, std::vector<QWidget*> widgets) {
        const auto apply = [box, widgets] {
            for (QWidget* widget : widgets)
                widget->setEnabled(box->isChecked() && box->isEnabled());
        };
        connect(box, &QCheckBox::toggled, this, apply);
        apply();
    };
    follow(m_ui->CheckBoxAutoMinimize, {m_ui->nbAutominimize, m_ui->lblAutominimizeUnit});
    follow(m_ui->CheckBoxIdleMinimize, {m_ui->nbIdleMinimize, m_ui->lblIdleMinimizeUnit});
    follow(m_ui->chkDelFromClip, {m_ui->dtDeleteClipbroad});
    follow(m_ui->chkCheckExpired, {m_ui->seDaysToWarn, m_ui->lblDaysToWarn});
    follow(m_ui->chkReconnectAuto,
           {m_ui->seReconnectAttempts, m_ui->lblReconnectAttempts, m_ui->seReconnectIntreval, m_ui->lblReconnectIntreval});
    follow(m_ui->chkSearchDelay, {m_ui->seSearchDelay});
    follow(m_ui->chkDepthLimitedSearch, {m_ui->seDepthLimitedSearch});

    connect(m_ui->ckbLaunchStartup, &QCheckBox::toggled, this, &TfrmOptions::ApplyAutostartRules);
    connect(m_ui->chkStartDelay, &QCheckBox::toggled, this, &TfrmOptions::ApplyAutostartRules);
    connect(m_ui->trStartDelay, &QSlider::valueChanged, this, &TfrmOptions::ApplyAutostartRules);
    connect(m_ui->trDragDelay, &QSlider::valueChanged, this, [this](int value) {
        m_ui->lblDragDelay->setText(QStringLiteral("Auto-complete delay: %1 msec").arg(value));
    });
    connect(m_ui->cbUpdateMode, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_ui->seUpdateInterval->setEnabled(index == 0 || index == 1);
        m_ui->lblUpdateInterval->setEnabled(index == 0 || index == 1);
    });

    for (QRadioButton* mode : {m_ui->rbFloating, m_ui->rbTopEdge, m_ui->rbBottomEdge})
        connect(mode, &QRadioButton::clicked, this, [this] { ApplyTopBarMode(true); });
    connect(m_ui->chkAlwaysTopLeft, &QCheckBox::clicked, this, [this] {
        m_ui->cbBarMonitor->setEnabled(m_ui->cbBarMonitor->count() > 1 && FMonitorDevices.size() > 1);
    });
    connect(m_ui->cbTopBarColor, &QComboBox::currentIndexChanged, this, [this](int index) {
        for (QWidget* widget : {static_cast<QWidget*>(m_ui->pnlColorBox1), static_cast<QWidget*>(m_ui->pnlColorBox2),
                                static_cast<QWidget*>(m_ui->lblColorBox1), static_cast<QWidget*>(m_ui->lblColorBox2)})
            widget->setEnabled(index == 1);
    });
    connect(m_ui->pnlColorBox1, &QPushButton::clicked, this, [this] { PickColor(0); });
    connect(m_ui->pnlColorBox2, &QPushButton::clicked, this, [this] { PickColor(1); });
    if (m_host.CustomizeTopBar)
        connect(m_ui->btnCustomizeTopBar, &QPushButton::clicked, this, [this] { m_host.CustomizeTopBar(); });

    connect(m_ui->chkMasterPasswordMeetCompexity, &QCheckBox::toggled, this, [this](bool on) {
        for (QWidget* widget :
             std::initializer_list<QWidget*>{m_ui->rbAtLeastSymbols, m_ui->rbAllSymbolGroups, m_ui->upMinNumberGroups,
                                             m_ui->lblMinNumberGroups, m_ui->chkboxLowercase, m_ui->ChkBoxUppercase,
                                             m_ui->chkBoxNumbers, m_ui->chkBoxSpecialChr})
            widget->setEnabled(on);
    });
    for (QCheckBox* type : {m_ui->chkboxLowercase, m_ui->ChkBoxUppercase, m_ui->chkBoxNumbers, m_ui->chkBoxSpecialChr})
        connect(type, &QCheckBox::toggled, this, [this, type](bool on) { ApplyCharacterTypes(on ? nullptr : type); });
    connect(m_ui->upMinNumberGroups, &QSpinBox::valueChanged, this, [this] { ApplyCharacterTypes(nullptr); });

    m_ui->cbDblClickAction1->setItemDelegate(new TDoubleClickDelegate(*m_ui->cbDblClickAction2, m_ui->cbDblClickAction1));
    m_ui->cbDblClickAction2->setItemDelegate(new TDoubleClickDelegate(*m_ui->cbDblClickAction1, m_ui->cbDblClickAction2));
    connect(m_ui->cbDblClickAction1, &QComboBox::activated, this,
            [this] { ApplyDoubleClickRule(*m_ui->cbDblClickAction1, *m_ui->cbDblClickAction2); });
    connect(m_ui->cbDblClickAction2, &QComboBox::activated, this,
            [this] { ApplyDoubleClickRule(*m_ui->cbDblClickAction2, *m_ui->cbDblClickAction1); });

    const std::array<QPushButton*, 10> clears{
        m_ui->btnClearGlobalHotKey,       m_ui->btnClearGlobalTopbar,       m_ui->btnClearGlobalUser,
        m_ui->btnClearGlobalPass,         m_ui->btnClearGlobalAutoSelected, m_ui->btnClearGlobalAuto,
        m_ui->btnClearGlobalUserSelected, m_ui->btnClearGlobalPassSelected, m_ui->btnClearGlobalTOTP,
        m_ui->btnClearGlobalTOTPSelected};
    for (std::size_t row = 0; row < clears.size(); ++row)
        connect(clears[row], &QPushButton::clicked, this, [this, row] { SetHotKey(*HotKeyBoxes()[row], 0); });

    connect(m_ui->btnCheckAll, &QPushButton::clicked, this, [this] {
        for (QCheckBox* box : WarningBoxes())
            box->setChecked(true);
    });
    connect(m_ui->btnUncheckAll, &QPushButton::clicked, this, [this] {
        for (QCheckBox* box : WarningBoxes())
            box->setChecked(false);
    });
    connect(m_ui->btnDefaultSequence, &QPushButton::clicked, this, &TfrmOptions::EditDefaultSequence);
    connect(m_ui->btnCustomBrowsers, &QPushButton::clicked, this, &TfrmOptions::EditCustomBrowsers);
    connect(m_ui->btnDefault, &QPushButton::clicked, this, &TfrmOptions::RestoreDefaults);
    for (const auto& [button, edit] : {std::pair{m_ui->btnPasswordsDir, m_ui->PasswordsDirEdit},
                                       std::pair{m_ui->btnBackupDir, m_ui->BackupDirEdit}}) {
        connect(button, &QPushButton::clicked, this, [this, edit = edit] {
            const QString folder =
                QFileDialog::getExistingDirectory(this, QString(), ResolveProgramPath(edit->text()));
            if (!folder.isEmpty())
                edit->setText(folder);
        });
    }
}

void TfrmOptions::ApplyAutostartRules()
{
    const bool launch = m_ui->ckbLaunchStartup->isChecked();
    m_ui->chkStartDelay->setEnabled(launch);
    const bool delayed = launch && m_ui->chkStartDelay->isChecked();
    m_ui->trStartDelay->setEnabled(delayed);
    m_ui->lblStartDelay->setEnabled(delayed);
    m_ui->lblStartDelay->setText(QStringLiteral("%1 seconds").arg(m_ui->trStartDelay->value()));
}

void TfrmOptions::ApplyTopBarMode(bool userClicked)
{
    const bool canDock = m_dockingUnavailable.isEmpty();
    m_ui->rbTopEdge->setEnabled(canDock);
    m_ui->rbBottomEdge->setEnabled(canDock);
    // Where the bar cannot dock it floats whatever mode is stored; the stored mode stays for a desktop that docks.
    if (m_ui->rbFloating->isChecked() || !canDock) {
        m_ui->chkAlwaysTopLeft->setEnabled(true);
        if (userClicked) {
            m_ui->chkAutoHide->setChecked(false);
            m_ui->chkAlwaysOnTop->setChecked(true);
        }
        m_ui->chkAutoHide->setEnabled(false);
        m_ui->chkAlwaysOnTop->setEnabled(false);
    } else {
        m_ui->chkAlwaysTopLeft->setEnabled(false);
        m_ui->chkAutoHide->setEnabled(true);
        m_ui->chkAlwaysOnTop->setEnabled(true);
        if (userClicked) {
            m_ui->chkAutoHide->setChecked(true);
            m_ui->chkAlwaysOnTop->setChecked(true);
        }
    }
}

void TfrmOptions::ApplyDoubleClickRule(QComboBox& changed, QComboBox& other)
{
    const int value = changed.currentIndex();
    const int shown = other.currentIndex();
    switch (value) {
    case 1:
    case 2:
        other.setCurrentIndex(0);
        other.setEnabled(false);
        return;
    case 3:
        if (shown >= 1 && shown <= 3)
            other.setCurrentIndex(0);
        break;
    case 4:
        if (shown == 1 || shown == 2 || shown == 4)
            other.setCurrentIndex(0);
        break;
    case 5:
    case 6:
    case 7:
        if (shown == 2 || (shown >= 5 && shown <= 7))
            other.setCurrentIndex(0);
        break;
    default:
        break;
    }
    other.setEnabled(true);
}

void TfrmOptions::ApplyCharacterTypes(QCheckBox* switchedOff)
{
    const std::array<QCheckBox*, 4> types{m_ui->chkboxLowercase, m_ui->ChkBoxUppercase, m_ui->chkBoxNumbers,
                                          m_ui->chkBoxSpecialChr};
    int on = 0;
    for (const QCheckBox* type : types)
        on += type->isChecked() ? 1 : 0;
    if (on == 0 && switchedOff) {
        const QSignalBlocker blocker(switchedOff);
        switchedOff->setChecked(true);
        on = 1;
    }
    if (on > 0 && m_ui->upMinNumberGroups->value() > on)
        m_ui->upMinNumberGroups->setValue(on);
}

void TfrmOptions::PickColor(int panel)
{
    QPushButton* box = panel == 0 ? m_ui->pnlColorBox1 : m_ui->pnlColorBox2;
    const QColor chosen = QColorDialog::getColor(ColorOfValue(box->property(kColorProperty).toInt()), this);
    if (chosen.isValid())
        ShowColor(*box, ValueOfColor(chosen));
}

void TfrmOptions::EditDefaultSequence()
{
    if (!m_host.ShowSequenceEditor)
        return;
    QString sequence = m_ui->cbDefaultSequence->currentIndex() >= 0 ? m_ui->cbDefaultSequence->currentText() : QString();
    if (!m_host.ShowSequenceEditor(sequence))
        return;
    if (!sequence.isEmpty() && m_ui->cbDefaultSequence->findText(sequence) < 0)
        m_ui->cbDefaultSequence->addItem(sequence);
    m_ui->cbDefaultSequence->setCurrentIndex(sequence.isEmpty() ? -1 : m_ui->cbDefaultSequence->findText(sequence));
}

void TfrmOptions::EditCustomBrowsers()
{
    QString name = m_ui->cbBrowser1->currentText();
    QString value;
    for (const QString& row : m_host.Browsers ? m_host.Browsers() : QStringList()) {
        if (row.section(QLatin1Char('='), 0, 0) == name) {
            value = row.section(QLatin1Char('='), 1);
            break;
        }
    }
    if (!ShowCustomBrowsersDialog(name, value, m_host.BrowsersChanged))
        return;
    FillBrowserList();
    m_ui->cbBrowser1->setCurrentIndex(m_ui->cbBrowser1->findText(name));
}

void TfrmOptions::RestoreDefaults()
{
    LoadDefaultSettings();
    if (m_host.PolicyHook)
        m_host.PolicyHook();
    OptionsToControls();
    const TProgramOptions builtIn;
    const std::array<QLineEdit*, 10> boxes = HotKeyBoxes();
    for (std::size_t row = 0; row < boxes.size(); ++row)
        SetHotKey(*boxes[row], builtIn.*kHotKeyOptions[row]);
}

void TfrmOptions::OptionsToControls()
{
    const TProgramOptions& o = ProgramOptions;
    auto& ui = *m_ui;
    // General
    const TAutostartEntry autostart = ReadAutostartEntry();
    ui.ckbLaunchStartup->setChecked(autostart.Present);
    ui.chkStartDelay->setChecked(autostart.Delayed);
    if (autostart.Delayed)
        ui.trStartDelay->setValue(autostart.DelaySeconds);
    ui.ckbStartLocked->setChecked(o.StartLocked);
    ui.chkUseLastFileAtStart->setChecked(o.UseLastFileAtStart);
    ui.chkStoreMRU->setChecked(o.StoreMRU);
    ui.chkStoreSession->setChecked(o.StoreSession);
    SelectIndex(*ui.cbStartState, o.StartState);
    SelectIndex(*ui.cbLanguage, o.Language - 1);
    SelectIndex(*ui.cbTheme, o.ColorTheme);
    SelectIndex(*ui.cbUpdateMode, o.UpdateMode);
    ui.seUpdateInterval->setValue(o.UpdateInterval);
    // Actions
    LoadSeconds(*ui.CheckBoxAutoMinimize, *ui.nbAutominimize, o.AutoMinimizeT);
    LoadSeconds(*ui.CheckBoxIdleMinimize, *ui.nbIdleMinimize, o.IdleMinimizeT);
    ui.ckbCloseAsMinimize->setChecked(o.CloseAsMinimize);
    ui.chkMinimizeToTray->setChecked(o.MinimizeToTray);
    ui.chkSessionChangeMinimize->setChecked(o.SessionChangeMinimize);
    ui.chkSuspendMinimize->setChecked(o.SuspendMinimize);
    ui.CheckBoxAMLock->setChecked(o.AutoMinimizeLock);
    ui.ckbAutoLockOnMinimize->setChecked(o.AutoLockOnMinimize);
    ui.ckbOpenWeb->setChecked(o.OpenURLonAutoComplete);
    ui.trDragDelay->setValue(o.DragDelay);
    SelectIndex(*ui.cbAutoCompletePos, o.AutoCompletePos);
    SelectIndex(*ui.cbDblClickAction1, o.DblClckAction1);
    SelectIndex(*ui.cbDblClickAction2, o.DblClckAction2);
    ApplyDoubleClickRule(*ui.cbDblClickAction1, *ui.cbDblClickAction2);
    ApplyDoubleClickRule(*ui.cbDblClickAction2, *ui.cbDblClickAction1);
    // Hot keys
    const std::array<QLineEdit*, 10> boxes = HotKeyBoxes();
    for (std::size_t row = 0; row < boxes.size(); ++row)
        SetHotKey(*boxes[row], o.*kHotKeyOptions[row]);
    UpdateHotKeyStates();
    // Top bar
    ui.rbFloating->setChecked(o.TopBarMode == 0);
    ui.rbTopEdge->setChecked(o.TopBarMode == 1);
    ui.rbBottomEdge->setChecked(o.TopBarMode == 2);
    ui.chkAlwaysTopLeft->setChecked(o.Position == 0);
    ui.chkAlwaysOnTop->setChecked(o.TopBarAlwaysOnTop);
    ui.chkAutoHide->setChecked(o.TopBarAutoHide);
    ui.cbBarMonitor->setCurrentIndex(IndexOfMonitorDevice(o.TopBarMonitorDevice) + 1);
    ui.chkShowBarCaptions->setChecked(o.TopBarShowCaptions);
    ui.chkLargeTopbarButtons->setChecked(o.LargeTopbarButtons);
    ui.chkSmallTopbarButtons->setChecked(!o.LargeTopbarButtons);
    ui.nbTopBarDropDownHeight->setValue(o.TopBarGroupsDropDownHeight);
    ui.nbTopBarSearch->setValue(o.TopBarSearchWidth);
    ui.nbTopBarDatabase->setValue(o.TopBarDatabaseWidth);
    ui.nbTopBarFolder->setValue(o.TopBarFolderWidth);
    ui.nbTopBarPassword->setValue(o.TopBarPasswordWidth);
    ui.chkShowSearchBox->setChecked(o.ShowSearchBox);
    ui.cbTopBarColor->setCurrentIndex(o.DefaultColor ? 0 : 1);
    ShowColor(*ui.pnlColorBox1, o.TopBarColor1);
    ShowColor(*ui.pnlColorBox2, o.TopBarColor2);
    ui.nbTransparency->setValue(o.TopBarTransparency);
    ui.chkShowFileSelector->setChecked(o.ShowServerFileSelector);
    // Passwords
    ui.chkCheckExpired->setChecked(o.CheckExpired);
    ui.seDaysToWarn->setValue(o.DaysWarnExpired);
    SelectIndex(*ui.cbAutoComplete, o.DefaultACM - 1);
    ui.cbDefaultSequence->clear();
    ui.cbDefaultSequence->addItem(kDefaultSequenceItem);
    if (!o.DefaultSequence.isEmpty() && ui.cbDefaultSequence->findText(o.DefaultSequence) < 0)
        ui.cbDefaultSequence->addItem(o.DefaultSequence);
    ui.cbDefaultSequence->setCurrentIndex(ui.cbDefaultSequence->findText(o.DefaultSequence));
    SelectIndex(*ui.cbExpiration, o.ExpiryMode);
    const TMasterPasswordPolicy& rules = Policy().MasterPassword;
    ui.nbPassMinLength->setValue(rules.MinLength);
    ui.chkMasterPasswordMeetCompexity->setChecked(rules.MeetCompexity);
    ui.rbAtLeastSymbols->setChecked(rules.IncludeAtLeast);
    ui.rbAllSymbolGroups->setChecked(rules.IncludeAll);
    ui.chkboxLowercase->setChecked(rules.SelectedGroups & kGroupLower);
    ui.ChkBoxUppercase->setChecked(rules.SelectedGroups & kGroupUpper);
    ui.chkBoxNumbers->setChecked(rules.SelectedGroups & kGroupDigits);
    ui.chkBoxSpecialChr->setChecked(rules.SelectedGroups & kGroupSpecial);
    ui.upMinNumberGroups->setValue(rules.MinGroups);
    ui.nbMaxAge->setValue(rules.MaxAge);
    ui.nbMinAge->setValue(rules.MinAge);
    ui.nbHistory->setValue(rules.History);
    // Save
    ui.PasswordsDirEdit->setText(FolderForDisplay(o.Passwords));
    ui.BackupDirEdit->setText(FolderForDisplay(o.Backups));
    ui.chkAutoDeleteISFile->setChecked(o.AutoDeleteISFile);
    ui.chkStoreServerFile->setChecked(o.StoreServerFile);
    ui.chkAutoSave->setChecked(o.AutoSave);
    ui.chkBackupOpen->setChecked(o.BackuponOpen);
    ui.chkBackupOnSave->setChecked(o.BackuponSave);
    ui.seNumberOfBackups->setValue(o.NumberOfBackups);
    // Clipboard
    ui.chkDelFromClip->setChecked(o.ClipDel > 0);
    ui.dtDeleteClipbroad->setTime(SecondsToTime(o.ClipDel > 0 ? o.ClipDel : 30));
    ui.chkActivateCMA->setChecked(o.ActivateCMA);
    // Layout
    ui.chkHideExpiredList->setChecked(o.HideExpiredList);
    ui.chkHideExpiredSearch->setChecked(o.HideExpiredSearch);
    ui.cbGlobalFontName->setCurrentIndex(ui.cbGlobalFontName->findText(o.GlobalPassFontName));
    // Network
    ui.chkReconnectAuto->setChecked(o.ReconnectAuto);
    ui.seReconnectAttempts->setValue(o.ReconnectAttempts);
    ui.seReconnectIntreval->setValue(o.ReconnectInterval);
    SelectIndex(*ui.cbSignInMode, o.SignIn);
    SelectIndex(*ui.cbServerIPV, o.ServerIPV);
    SelectIndex(*ui.cbLogonFormat, o.LogonNameFormat);
    ui.cbDefDomain->setEditText(o.DefDomain);
    ui.cbDefUpnSuffix->setEditText(o.DefUpnSuffix);
    ui.chkAutoOffline->setChecked(o.AutoOffline);
    // Browsers
    ui.cbBrowser1->setCurrentIndex(ui.cbBrowser1->findText(o.PrimaryBrowser, Qt::MatchFixedString | Qt::MatchCaseSensitive));
    ui.chkAddonFill->setChecked(o.AddonFill);
    ui.chkAddonSuggest->setChecked(o.AddonSuggest);
    // Warnings
    const std::array<QCheckBox*, 12> warnings = WarningBoxes();
    for (int n = 1; n <= 12; ++n) {
        const TWarningEntry& warning = WarningStorage().Warnings[n];
        warnings[std::size_t(n - 1)]->setText(warning.FDescription);
        warnings[std::size_t(n - 1)]->setChecked(!warning.FChecked);
    }
    // Search
    LoadOptional(*ui.chkSearchDelay, *ui.seSearchDelay, o.SearchDelay);
    LoadOptional(*ui.chkDepthLimitedSearch, *ui.seDepthLimitedSearch, o.DepthLimitedSearch);
    ApplyDependentRules();
}

void TfrmOptions::ApplyDependentRules()
{
    for (QCheckBox* box : {m_ui->CheckBoxAutoMinimize, m_ui->CheckBoxIdleMinimize, m_ui->chkDelFromClip,
                           m_ui->chkCheckExpired, m_ui->chkReconnectAuto, m_ui->chkSearchDelay,
                           m_ui->chkDepthLimitedSearch, m_ui->chkMasterPasswordMeetCompexity}) {
        emit box->toggled(box->isChecked());
    }
    emit m_ui->cbUpdateMode->currentIndexChanged(m_ui->cbUpdateMode->currentIndex());
    emit m_ui->cbTopBarColor->currentIndexChanged(m_ui->cbTopBarColor->currentIndex());
    emit m_ui->trDragDelay->valueChanged(m_ui->trDragDelay->value());
    ApplyTopBarMode(false);
    ApplyAutostartRules();
}

void TfrmOptions::ControlsToOptions()
{
    TProgramOptions& o = ProgramOptions;
    const auto& ui = *m_ui;
    // General
    o.StartLocked = ui.ckbStartLocked->isChecked();
    o.UseLastFileAtStart = ui.chkUseLastFileAtStart->isChecked();
    o.StoreMRU = ui.chkStoreMRU->isChecked();
    o.StoreSession = ui.chkStoreSession->isChecked();
    StoreIndex(*ui.cbStartState, o.StartState);
    StoreIndex(*ui.cbLanguage, o.Language, 1);
    StoreIndex(*ui.cbTheme, o.ColorTheme);
    StoreIndex(*ui.cbUpdateMode, o.UpdateMode);
    if (o.UpdateInterval > 0)
        o.UpdateInterval = ui.seUpdateInterval->value();
    // Actions
    StoreSeconds(*ui.CheckBoxAutoMinimize, *ui.nbAutominimize, o.AutoMinimizeT);
    StoreSeconds(*ui.CheckBoxIdleMinimize, *ui.nbIdleMinimize, o.IdleMinimizeT);
    o.CloseAsMinimize = ui.ckbCloseAsMinimize->isChecked();
    o.MinimizeToTray = ui.chkMinimizeToTray->isChecked();
    o.SessionChangeMinimize = ui.chkSessionChangeMinimize->isChecked();
    o.SuspendMinimize = ui.chkSuspendMinimize->isChecked();
    o.AutoMinimizeLock = ui.CheckBoxAMLock->isChecked();
    o.AutoLockOnMinimize = ui.ckbAutoLockOnMinimize->isChecked();
    o.OpenURLonAutoComplete = ui.ckbOpenWeb->isChecked();
    o.DragDelay = ui.trDragDelay->value();
    StoreIndex(*ui.cbAutoCompletePos, o.AutoCompletePos);
    StoreIndex(*ui.cbDblClickAction1, o.DblClckAction1);
    StoreIndex(*ui.cbDblClickAction2, o.DblClckAction2);
    // Hot keys
    const std::array<QLineEdit*, 10> boxes = HotKeyBoxes();
    for (std::size_t row = 0; row < boxes.size(); ++row)
        o.*kHotKeyOptions[row] = HotKeyOf(*boxes[row]);
    // Top bar
    o.TopBarMode = ui.rbTopEdge->isChecked() ? 1 : ui.rbBottomEdge->isChecked() ? 2 : 0;
    o.Position = ui.chkAlwaysTopLeft->isChecked() ? 0 : 1;
    o.TopBarAlwaysOnTop = ui.chkAlwaysOnTop->isChecked();
    o.TopBarAutoHide = ui.chkAutoHide->isChecked();
    if (const int monitor = ui.cbBarMonitor->currentIndex(); monitor >= 0) {
        o.TopBarMonitor = monitor;
        o.TopBarMonitorDevice = monitor > 0 ? FMonitorDevices.at(std::size_t(monitor - 1)).Device : QString();
    }
    o.TopBarShowCaptions = ui.chkShowBarCaptions->isChecked();
    o.LargeTopbarButtons = ui.chkLargeTopbarButtons->isChecked();
    o.TopBarGroupsDropDownHeight = ui.nbTopBarDropDownHeight->value();
    o.TopBarSearchWidth = ui.nbTopBarSearch->value();
    o.TopBarDatabaseWidth = ui.nbTopBarDatabase->value();
    o.TopBarFolderWidth = ui.nbTopBarFolder->value();
    o.TopBarPasswordWidth = ui.nbTopBarPassword->value();
    o.ShowSearchBox = ui.chkShowSearchBox->isChecked();
    o.DefaultColor = ui.cbTopBarColor->currentIndex() != 1;
    if (!o.DefaultColor) {
        o.TopBarColor1 = ui.pnlColorBox1->property(kColorProperty).toInt();
        o.TopBarColor2 = ui.pnlColorBox2->property(kColorProperty).toInt();
    }
    o.TopBarTransparency = std::uint8_t(ui.nbTransparency->value());
    o.ShowServerFileSelector = ui.chkShowFileSelector->isChecked();
    // Passwords
    o.CheckExpired = ui.chkCheckExpired->isChecked();
    if (o.CheckExpired)
        o.DaysWarnExpired = ui.seDaysToWarn->value();
    StoreIndex(*ui.cbAutoComplete, o.DefaultACM, 1);
    if (ui.cbDefaultSequence->currentIndex() >= 0)
        o.DefaultSequence = ui.cbDefaultSequence->currentText();
    StoreIndex(*ui.cbExpiration, o.ExpiryMode);
    TMasterPasswordPolicy& rules = Policy().MasterPassword;
    rules.MinLength = ui.nbPassMinLength->value();
    rules.MeetCompexity = ui.chkMasterPasswordMeetCompexity->isChecked();
    rules.IncludeAtLeast = ui.rbAtLeastSymbols->isChecked();
    rules.MinGroups = ui.upMinNumberGroups->value();
    rules.IncludeAll = ui.rbAllSymbolGroups->isChecked();
    rules.SelectedGroups = 0;
    for (const auto& [box, bit] : {std::pair{ui.chkboxLowercase, kGroupLower}, std::pair{ui.ChkBoxUppercase, kGroupUpper},
                                   std::pair{ui.chkBoxNumbers, kGroupDigits}, std::pair{ui.chkBoxSpecialChr, kGroupSpecial}})
        if (box->isChecked())
            rules.SelectedGroups |= bit;
    rules.MaxAge = ui.nbMaxAge->value();
    rules.MinAge = ui.nbMinAge->value();
    rules.History = ui.nbHistory->value();
    // Save
    o.Passwords = FolderFromDisplay(ui.PasswordsDirEdit->text(), o.Passwords);
    o.Backups = FolderFromDisplay(ui.BackupDirEdit->text(), o.Backups);
    o.AutoDeleteISFile = ui.chkAutoDeleteISFile->isChecked();
    o.StoreServerFile = ui.chkStoreServerFile->isChecked();
    o.AutoSave = ui.chkAutoSave->isChecked();
    o.BackuponOpen = ui.chkBackupOpen->isChecked();
    o.BackuponSave = ui.chkBackupOnSave->isChecked();
    o.NumberOfBackups = ui.seNumberOfBackups->value();
    // Clipboard
    o.ClipDel = ui.chkDelFromClip->isChecked() ? TimeToSeconds(ui.dtDeleteClipbroad->time()) : 0;
    o.ActivateCMA = ui.chkActivateCMA->isChecked();
    // Layout
    o.HideExpiredList = ui.chkHideExpiredList->isChecked();
    o.HideExpiredSearch = ui.chkHideExpiredSearch->isChecked();
    if (ui.cbGlobalFontName->currentIndex() >= 0)
        o.GlobalPassFontName = ui.cbGlobalFontName->currentText();
    // Network
    o.ReconnectAuto = ui.chkReconnectAuto->isChecked();
    if (o.ReconnectAuto) {
        o.ReconnectAttempts = ui.seReconnectAttempts->value();
        o.ReconnectInterval = ui.seReconnectIntreval->value();
    }
    StoreIndex(*ui.cbSignInMode, o.SignIn);
    StoreIndex(*ui.cbServerIPV, o.ServerIPV);
    StoreIndex(*ui.cbLogonFormat, o.LogonNameFormat);
    o.DefDomain = ui.cbDefDomain->currentText();
    o.DefUpnSuffix = ui.cbDefUpnSuffix->currentText();
    o.AutoOffline = ui.chkAutoOffline->isChecked();
    // Browsers
    if (ui.cbBrowser1->currentIndex() >= 0)
        o.PrimaryBrowser = ui.cbBrowser1->currentText();
    o.AddonFill = ui.chkAddonFill->isChecked();
    o.AddonSuggest = ui.chkAddonSuggest->isChecked();
    // Warnings: the fourth is the first one's twin and follows it.
    const std::array<QCheckBox*, 12> warnings = WarningBoxes();
    for (int n = 1; n <= 12; ++n)
        if (n != 4)
            WarningStorage().Warnings[n].FChecked = !warnings[std::size_t(n - 1)]->isChecked();
    WarningStorage().Warnings[4].FChecked = WarningStorage().Warnings[1].FChecked;
    // Search
    o.SearchDelay = ui.chkSearchDelay->isChecked() ? ui.seSearchDelay->value() : 0;
    o.DepthLimitedSearch = ui.chkDepthLimitedSearch->isChecked() ? ui.seDepthLimitedSearch->value() : 0;
    // The autostart entry last: a failure to change it is told, and the options above are kept.
    if (!PortableMode) {
        TAutostartEntry entry;
        entry.Present = ui.ckbLaunchStartup->isChecked();
        entry.Delayed = entry.Present && ui.chkStartDelay->isChecked();
        entry.DelaySeconds = ui.trStartDelay->value();
        try {
            WriteAutostartEntry(m_host.ProgramPath, entry);
        } catch (const std::exception& error) {
            MessageBoxes().ShowMessage(mtWarning, kProgramTitle, QString::fromUtf8(error.what()));
        }
    }
}

void TfrmOptions::showEvent(QShowEvent* event)
{
    if (ProgramOptions.Mode == 1)
        ApplyBeginnerMode();
    QDialog::showEvent(event);
}

void TfrmOptions::ApplyBeginnerMode()
{
    if (!m_ui->pnlBeginner->isHidden())
        return;
    setWindowTitle(windowTitle() + tr(" - Beginner Mode"));
    const qreal scale = logicalDpiY() / 96.0;
    QSize size(qRound(540 * scale), qRound(640 * scale));
    if (const QScreen* screen = this->screen())
        size = size.boundedTo(screen->availableGeometry().size());
    m_ui->CardPanel->hide();
    m_ui->vtLocations->hide();
    auto* layout = static_cast<QVBoxLayout*>(m_ui->pnlBeginner->layout());
    for (QWidget* group : {m_ui->gbUserInterface, m_ui->gbBrowsers, m_ui->gbAddons})
        layout->addWidget(group);
    layout->addStretch();
    m_ui->pnlBeginner->show();
    setMinimumSize(0, 0);
    resize(size);
    setProperty("helpKeyword", QStringLiteral("beginner-mode"));
}

TOptionsDialog::TOptionsDialog(std::function<TOptionsDialogHost()> makeHost) : m_makeHost(std::move(makeHost)) {}

bool TOptionsDialog::Execute(QWidget* owner, int page)
{
    const TModalStateGuard modal;
    TfrmOptions dialog(m_makeHost ? m_makeHost() : TOptionsDialogHost{}, owner);
    dialog.ShowCard(page);
    dialog.OptionsToControls();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.ControlsToOptions();
    return true;
}

} // namespace sv
