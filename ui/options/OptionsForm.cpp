/*
 * Runs the options dialog, from building the form to writing its controls back. The constructor
 * fills the lists and connects the rules; Execute then loads the options, shows the dialog and
 * stores the controls only after it is accepted. Loading and storing both go through the option
 * rows, which get their references from Targets. The rules that enable or correct one control by
 * another hang on signals, so they are run again by hand after each load. The monitor devices are
 * shared state: their order must match the monitor list, because a choice is stored by its index.
 */
#include "ui/options/OptionsForm.h"

#include "ui_OptionsForm.h"

#include "services/account/Account.h"
#include "services/desktop/GlobalHotKeys.h"
#include "services/folders/Paths.h"
#include "services/folders/ProgramFolder.h"
#include "services/globals/KeyNames.h"
#include "services/globals/ModalState.h"
#include "services/globals/PressEffect.h"
#include "services/options/OptionsStore.h"
#include "services/options/ProgramOptions.h"
#include "services/policy/PolicyContainer.h"
#include "services/policy/ProgramPolicy.h"
#include "ui/options/OptionControls.h"
#include "ui/options/OptionRows.h"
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

// The position here is also the page index in CardPanel and the row in the tree, since ShowCard
// uses one number for all three. Moving an entry means moving its page in the form too.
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

constexpr int kNetworkCard = 8;
// Stops the build when the cards are reordered without adjusting the index, which would otherwise
// hide the wrong page.
static_assert(std::string_view(kCards[kNetworkCard].Caption) == "Network");

// The lowest time the clipboard box accepts: a stored 5 seconds is shown as 10, and stored as 10
// while its check box stays checked.
constexpr int kMinimumClipboardSeconds = 10;
constexpr char kHotKeyProperty[] = "shortcut";

// Draws an item greyed when the other double-click list makes it pointless.
class TDoubleClickDelegate : public QStyledItemDelegate
{
public:
    TDoubleClickDelegate(const QComboBox& other, QObject* parent) : QStyledItemDelegate(parent), m_other(other) {}

    // Takes the row to draw and the other list's current index. With the other list at 6, rows 1,
    // 2, 5, 6 and 7 are grey; at 3, rows 1 to 3. An index of 1 or 2 greys nothing, because
    // ApplyDoubleClickRule disables this list then. Grey rows can still be chosen; choosing one
    // resets the other list to 0.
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
        // The base class fills the option from the model first; the text colour is then changed
        // for this one item only.
        QStyledItemDelegate::initStyleOption(option, index);
        if (IsGreyed(index.row(), m_other.currentIndex()))
            option->palette.setColor(QPalette::Text, option->palette.color(QPalette::Disabled, QPalette::Text));
    }

private:
    // Read at each paint, so the greying follows the other list without a signal. Both lists
    // belong to the same form.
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
        // The item's display text is the family name itself, as the constructor adds the families
        // unchanged.
        option->font.setFamily(index.data().toString());
    }
};

} // namespace

// Reads the decimal digits at the end of the text: "Screen12" gives 12, "Screen" gives the
// default. Digits too large for an int, as in "A99999999999", give the default as well.
int TrailingNumber(const QString& text, int def)
{
    qsizetype start = text.size();
    // isDigit also accepts digits of other scripts; the limit of 128 keeps the run to 0 to 9.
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
    // Filled in before the first use, because Targets hands out a reference to this very string.
    if (m_host.ProgramPath.isEmpty())
        m_host.ProgramPath = ProgramFilePath();
    // The setting is global: it is remembered here, switched off while the dialog lives and put
    // back by the destructor.
    FDisablePressEffect = DisablePressEffect();
    SetDisablePressEffect(false);
    // The hidden state of this panel doubles as the sign that beginner mode has not been applied
    // yet; ShowCard and ApplyBeginnerMode both test it.
    m_ui->pnlBeginner->hide();
    m_ui->btnOK->setDefault(true);
    connect(m_ui->btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The lists come before ShowCard and before any loading: ShowCard needs the tree's nodes, and
    // the option rows select items that must already exist.
    FillPageList();
    FillMonitorList();
    ShowCard(0);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int twoThirds = screen ? screen->geometry().height() * 2 / 3 : 2000;
    // The stored height takes part in the maximum so that loading does not cut it down. A screen
    // 1080 high allows 720, but a stored 900 raises the limit to 900.
    m_ui->nbTopBarDropDownHeight->setMaximum(std::max({200, twoThirds, ProgramOptions.TopBarGroupsDropDownHeight}));
    FillBrowserList();
    m_ui->cbGlobalFontName->addItems(QFontDatabase::families());
    m_ui->cbGlobalFontName->setItemDelegate(new TFontNameDelegate(m_ui->cbGlobalFontName));
    m_ui->cbDefDomain->addItem(GetUserDomainName());
    m_ui->cbDefUpnSuffix->addItem(GetComputerDnsDomain());

    m_ui->dtDeleteClipbroad->setMinimumTime(SecondsToTime(kMinimumClipboardSeconds));
    m_ui->btnCustomizeTopBar->setVisible(bool(m_host.CustomizeTopBar));
    // The update options only steer the update manager: without it they would change nothing.
    const bool updater = UpdaterInstalled();
    m_ui->gbUpdates->setEnabled(updater);
    m_ui->lblUpdaterMissing->setVisible(!updater);
    // A non-empty text is the reason docking is impossible. ApplyTopBarMode takes an empty one as
    // permission to dock.
    m_dockingUnavailable = m_host.DockingUnavailable ? m_host.DockingUnavailable() : QString();
    m_ui->lblDockingUnavailable->setText(m_dockingUnavailable);
    m_ui->lblDockingUnavailable->setVisible(!m_dockingUnavailable.isEmpty());
    // The fourth warning has no visible box of its own; when storing, it takes the value of the
    // first.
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
    // The boxes are read-only, so typing does not edit their text; eventFilter turns each key
    // press into a shortcut instead.
    for (QLineEdit* box : HotKeyBoxes(*m_ui)) {
        box->setReadOnly(true);
        box->installEventFilter(this);
    }
    ConnectRules();
}

TfrmOptions::~TfrmOptions()
{
    // Restores the global value saved in the constructor, whether the dialog was accepted or
    // cancelled.
    SetDisablePressEffect(FDisablePressEffect);
}

// The host's container takes precedence over the program-wide one. The master-password rules are
// loaded from and stored into whichever is returned here.
TPolicyContainer& TfrmOptions::Policy() const
{
    return m_host.Policy ? *m_host.Policy : ProgramPolicy();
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
    // ShowCard itself selects the tree node, so this handler calls it again for the same card; the
    // second call finds the node already current and stops there.
    connect(m_ui->vtLocations, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        if (current)
            ShowCard(current->data(0, Qt::UserRole).toInt());
    });
}

// An index outside the table, such as -1 or 12, falls back to the first card, so callers may pass
// an unchecked page number.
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
    // Needed when the card was chosen by code rather than in the tree. The comparison also ends
    // the round trip through the selection handler.
    if (m_ui->vtLocations->currentItem() != m_ui->vtLocations->topLevelItem(card))
        m_ui->vtLocations->setCurrentItem(m_ui->vtLocations->topLevelItem(card));
    // Once the beginner panel is visible, the help keyword set by ApplyBeginnerMode must stay,
    // whatever card is selected behind it.
    if (ProgramOptions.Mode != 1 || m_ui->pnlBeginner->isHidden())
        setProperty("helpKeyword", QString::fromLatin1(kCards[card].HelpKeyword));
}

int TfrmOptions::ActiveCard() const
{
    return m_ui->CardPanel->currentIndex();
}

// Keeps FMonitorDevices in step with the list: device i is item i + 1, after the first item, which
// stands for the primary monitor. StoreMonitor relies on that shift when it looks up the chosen
// device.
void TfrmOptions::FillMonitorList()
{
    FMonitorDevices = m_host.Monitors ? m_host.Monitors() : std::vector<TMonitorDeviceInfo>{};
    const int connected = int(FMonitorDevices.size());
    for (int i = 0; i < connected; ++i) {
        const TMonitorDeviceInfo& monitor = FMonitorDevices[std::size_t(i)];
        // The number comes from the end of the device name, else from the position. A name ending
        // in 2 with a 1920 by 1080 area reads "Monitor #2 (1920x1080)"; without digits the first
        // device is #1.
        m_ui->cbBarMonitor->addItem(
            QStringLiteral("Monitor #%1").arg(TrailingNumber(monitor.Device, i + 1)) +
            QStringLiteral(" (%1x%2)").arg(monitor.MonitorRect.width()).arg(monitor.MonitorRect.height()));
    }
    // A stored monitor that is not connected stays choosable, so that OK keeps it.
    const QString stored = ProgramOptions.TopBarMonitorDevice;
    if (!stored.isEmpty() && IndexOfMonitorDevice(stored) < 0) {
        // Appended to both the devices and the list, so the indexes still match. The count of
        // connected monitors was taken before and does not include it.
        FMonitorDevices.push_back({stored, {}, {}, false});
        m_ui->cbBarMonitor->addItem(stored + QStringLiteral(" (?)"));
    }
    m_ui->cbBarMonitor->setCurrentIndex(0);
    m_ui->cbBarMonitor->setEnabled(connected > 1);
    m_ui->lblBarMonitor->setEnabled(connected > 1);
}

int TfrmOptions::IndexOfMonitorDevice(const QString& deviceName) const
{
    // The qualifier reaches the free function; the bare name would find this member instead.
    return sv::IndexOfMonitorDevice(FMonitorDevices, deviceName);
}

// May be called again, as after editing the custom browsers. The items carry the action's status
// tip, and that text is what the browser option is stored as and found by. Without a source the
// list stays empty, and storing then keeps the old browser.
void TfrmOptions::FillBrowserList()
{
    m_ui->cbBrowser1->clear();
    if (!m_host.BrowserActions)
        return;
    for (const QAction* action : m_host.BrowserActions())
        m_ui->cbBrowser1->addItem(action->icon(), action->statusTip());
}

// Watches the hot-key boxes, where each key press replaces the whole shortcut.
bool TfrmOptions::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Tab and Backtab pass through so that the keyboard can still leave the box.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            return false;
        // A result of 0 means the key makes no shortcut, and the box keeps the one it had.
        if (const std::uint16_t shortcut = ShortCutOfKey(key->keyCombination()))
            SetHotKey(*box, shortcut);
        // Swallowed even when nothing was set; otherwise Enter or Escape could go on to the dialog
        // and close it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

std::uint16_t TfrmOptions::HotKeyOf(const QLineEdit& box)
{
    // A box never given a shortcut has no such property, which reads as 0, the value for no hot
    // key.
    return std::uint16_t(box.property(kHotKeyProperty).toUInt());
}

void TfrmOptions::SetHotKey(QLineEdit& box, std::uint16_t shortcut)
{
    // The number and its text are set together, because HotKeyOf reads only the number while the
    // user sees only the text.
    box.setProperty(kHotKeyProperty, uint(shortcut));
    box.setText(ShortCutToText(shortcut));
}

// Shows the state of the hot keys held in the options, not of those just typed into the boxes, so
// the labels do not change while a box is edited.
void TfrmOptions::UpdateHotKeyStates()
{
    const std::array<QLabel*, 10> labels{m_ui->lblStateGlobalHotKey,       m_ui->lblStateGlobalTopbar,
                                         m_ui->lblStateGlobalUser,         m_ui->lblStateGlobalPass,
                                         m_ui->lblStateGlobalAutoSelected, m_ui->lblStateGlobalAuto,
                                         m_ui->lblStateGlobalUserSelected, m_ui->lblStateGlobalPassSelected,
                                         m_ui->lblStateGlobalTOTP,         m_ui->lblStateGlobalTOTPSelected};
    const std::array<bool, 10> states = m_host.HotKeyStates ? m_host.HotKeyStates() : std::array<bool, 10>{};
    for (std::size_t row = 0; row < labels.size(); ++row) {
        // The states are in the order of MainWindowHotKeys, not of the rows. The slot is found by
        // comparing which option member each entry points to; when none matches, slot ends past
        // the table and the row counts as not registered.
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
    // Ties widgets to a check box: they are enabled while it is checked and itself enabled. The
    // inner function copies the box and the list, since it runs long after this call has returned.
    const auto follow = [this](QCheckBox* box, std::vector<QWidget*> widgets) {
        const auto apply = [box, widgets] {
            for (QWidget* widget : widgets)
                widget->setEnabled(box->isChecked() && box->isEnabled());
        };
        connect(box, &QCheckBox::toggled, this, apply);
        // A signal reports only later changes, so the starting state is applied at once.
        apply();
    };
    follow(m_ui->CheckBoxAutoMinimize, {m_ui->nbAutominimize, m_ui->lblAutominimizeUnit});
    follow(m_ui->CheckBoxIdleMinimize, {m_ui->nbIdleMinimize, m_ui->lblIdleMinimizeUnit});
    follow(m_ui->chkDelFromClip, {m_ui->dtDeleteClipbroad});
    follow(m_ui->chkCheckExpired, {m_ui->seDaysToWarn, m_ui->lblDaysToWarn});
    follow(m_ui->chkReconnectAuto, {m_ui->seReconnectAttempts, m_ui->lblReconnectAttempts, m_ui->seReconnectIntreval,
                                    m_ui->lblReconnectIntreval});
    follow(m_ui->chkSearchDelay, {m_ui->seSearchDelay});
    follow(m_ui->chkDepthLimitedSearch, {m_ui->seDepthLimitedSearch});

    connect(m_ui->ckbLaunchStartup, &QCheckBox::toggled, this, &TfrmOptions::ApplyAutostartRules);
    connect(m_ui->chkStartDelay, &QCheckBox::toggled, this, &TfrmOptions::ApplyAutostartRules);
    connect(m_ui->trStartDelay, &QSlider::valueChanged, this, &TfrmOptions::ApplyAutostartRules);
    connect(m_ui->trDragDelay, &QSlider::valueChanged, this, [this](int value) {
        m_ui->lblDragDelay->setText(QStringLiteral("Auto-complete delay: %1 msec").arg(value));
    });
    connect(m_ui->cbUpdateMode, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Only the first two modes use the interval; no selection, index -1, disables it as well.
        m_ui->seUpdateInterval->setEnabled(index == 0 || index == 1);
        m_ui->lblUpdateInterval->setEnabled(index == 0 || index == 1);
    });

    // clicked is sent for the user's clicks but not for setChecked, so loading a stored mode does
    // not reset the auto-hide and on-top boxes.
    for (QRadioButton* mode : {m_ui->rbFloating, m_ui->rbTopEdge, m_ui->rbBottomEdge})
        connect(mode, &QRadioButton::clicked, this, [this] { ApplyTopBarMode(true); });
    connect(m_ui->chkAlwaysTopLeft, &QCheckBox::clicked, this,
            [this] { m_ui->cbBarMonitor->setEnabled(m_ui->cbBarMonitor->count() > 1 && FMonitorDevices.size() > 1); });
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
        for (QWidget* widget : std::initializer_list<QWidget*>{
                 m_ui->rbAtLeastSymbols, m_ui->rbAllSymbolGroups, m_ui->upMinNumberGroups, m_ui->lblMinNumberGroups,
                 m_ui->chkboxLowercase, m_ui->ChkBoxUppercase, m_ui->chkBoxNumbers, m_ui->chkBoxSpecialChr})
            widget->setEnabled(on);
    });
    // Only a box being switched off is passed on, so that ApplyCharacterTypes can switch it back
    // on when it was the last one.
    for (QCheckBox* type : {m_ui->chkboxLowercase, m_ui->ChkBoxUppercase, m_ui->chkBoxNumbers, m_ui->chkBoxSpecialChr})
        connect(type, &QCheckBox::toggled, this, [this, type](bool on) { ApplyCharacterTypes(on ? nullptr : type); });
    connect(m_ui->upMinNumberGroups, &QSpinBox::valueChanged, this, [this] { ApplyCharacterTypes(nullptr); });

    m_ui->cbDblClickAction1->setItemDelegate(
        new TDoubleClickDelegate(*m_ui->cbDblClickAction2, m_ui->cbDblClickAction1));
    m_ui->cbDblClickAction2->setItemDelegate(
        new TDoubleClickDelegate(*m_ui->cbDblClickAction1, m_ui->cbDblClickAction2));
    // activated is sent only for a choice by the user. The rule sets the other list's index
    // itself, and that must not start the opposite rule.
    connect(m_ui->cbDblClickAction1, &QComboBox::activated, this,
            [this] { ApplyDoubleClickRule(*m_ui->cbDblClickAction1, *m_ui->cbDblClickAction2); });
    connect(m_ui->cbDblClickAction2, &QComboBox::activated, this,
            [this] { ApplyDoubleClickRule(*m_ui->cbDblClickAction2, *m_ui->cbDblClickAction1); });

    const std::array<QPushButton*, 10> clears{m_ui->btnClearGlobalHotKey,       m_ui->btnClearGlobalTopbar,
                                              m_ui->btnClearGlobalUser,         m_ui->btnClearGlobalPass,
                                              m_ui->btnClearGlobalAutoSelected, m_ui->btnClearGlobalAuto,
                                              m_ui->btnClearGlobalUserSelected, m_ui->btnClearGlobalPassSelected,
                                              m_ui->btnClearGlobalTOTP,         m_ui->btnClearGlobalTOTPSelected};
    for (std::size_t row = 0; row < clears.size(); ++row)
        connect(clears[row], &QPushButton::clicked, this, [this, row] { SetHotKey(*HotKeyBoxes(*m_ui)[row], 0); });

    connect(m_ui->btnCheckAll, &QPushButton::clicked, this, [this] {
        // Includes the hidden fourth box, which is harmless as its own state is not stored.
        for (QCheckBox* box : WarningBoxes(*m_ui))
            box->setChecked(true);
    });
    connect(m_ui->btnUncheckAll, &QPushButton::clicked, this, [this] {
        for (QCheckBox* box : WarningBoxes(*m_ui))
            box->setChecked(false);
    });
    connect(m_ui->btnDefaultSequence, &QPushButton::clicked, this, &TfrmOptions::EditDefaultSequence);
    connect(m_ui->btnCustomBrowsers, &QPushButton::clicked, this, &TfrmOptions::EditCustomBrowsers);
    connect(m_ui->btnDefault, &QPushButton::clicked, this, &TfrmOptions::RestoreDefaults);
    for (const auto& [button, edit] : {std::pair{m_ui->btnPasswordsDir, m_ui->PasswordsDirEdit},
                                       std::pair{m_ui->btnBackupDir, m_ui->BackupDirEdit}}) {
        // The binding is copied into a new capture, as a structured binding cannot be captured
        // directly in C++17.
        connect(button, &QPushButton::clicked, this, [this, edit = edit] {
            const QString folder = QFileDialog::getExistingDirectory(this, QString(), ResolveProgramPath(edit->text()));
            // Cancelling the folder dialog returns an empty string, and the path in the box is
            // kept.
            if (!folder.isEmpty())
                edit->setText(folder);
        });
    }
}

// Enables the delay controls step by step: the delay box needs autostart, the slider needs both.
// The delay's check mark survives switching autostart off, but StoreAutostart then ignores it.
void TfrmOptions::ApplyAutostartRules()
{
    const bool launch = m_ui->ckbLaunchStartup->isChecked();
    m_ui->chkStartDelay->setEnabled(launch);
    const bool delayed = launch && m_ui->chkStartDelay->isChecked();
    m_ui->trStartDelay->setEnabled(delayed);
    m_ui->lblStartDelay->setEnabled(delayed);
    m_ui->lblStartDelay->setText(QStringLiteral("%1 seconds").arg(m_ui->trStartDelay->value()));
}

// Adjusts the bar's boxes to the chosen mode. With userClicked false only their enabled state
// changes; with true the boxes also take the mode's usual values, which is why loading must pass
// false.
void TfrmOptions::ApplyTopBarMode(bool userClicked)
{
    const bool canDock = m_dockingUnavailable.isEmpty();
    m_ui->rbTopEdge->setEnabled(canDock);
    m_ui->rbBottomEdge->setEnabled(canDock);
    // Where the bar cannot dock it floats whatever mode is stored; the stored mode stays for a desktop that docks.
    if (m_ui->rbFloating->isChecked() || !canDock) {
        m_ui->chkAlwaysTopLeft->setEnabled(true);
        if (userClicked) {
            // A floating bar does not hide itself and stays on top; both boxes are then fixed by
            // being disabled below.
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
            // A docked bar starts with both boxes checked, but here the user may change them.
            m_ui->chkAutoHide->setChecked(true);
            m_ui->chkAlwaysOnTop->setChecked(true);
        }
    }
}

// Removes combinations the two double-click lists may not hold together. The changed list keeps
// its value and the other gives way by going to 0: with 6 chosen, a 2 or 7 in the other is reset
// while a 3 stays.
void TfrmOptions::ApplyDoubleClickRule(QComboBox& changed, QComboBox& other)
{
    const int value = changed.currentIndex();
    const int shown = other.currentIndex();
    switch (value) {
    case 1:
    case 2:
        // Actions 1 and 2 rule out a second action altogether, so the other list is reset and
        // locked. The early return skips the line at the end that would enable it again.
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
    // Unlocks the list again after a change away from 1 or 2.
    other.setEnabled(true);
}

// Keeps at least one character group checked and the required number of groups no higher than
// those checked. switchedOff is the box just cleared, or null when the call has another cause.
void TfrmOptions::ApplyCharacterTypes(QCheckBox* switchedOff)
{
    const std::array<QCheckBox*, 4> types{m_ui->chkboxLowercase, m_ui->ChkBoxUppercase, m_ui->chkBoxNumbers,
                                          m_ui->chkBoxSpecialChr};
    int on = 0;
    for (const QCheckBox* type : types)
        on += type->isChecked() ? 1 : 0;
    if (on == 0 && switchedOff) {
        // Blocked so that checking the box again does not send toggled and run this routine a
        // second time from within itself.
        const QSignalBlocker blocker(switchedOff);
        switchedOff->setChecked(true);
        on = 1;
    }
    // With a minimum of 3 and two groups left, the minimum drops to 2. With none checked and no
    // box to restore, the minimum is left alone.
    if (on > 0 && m_ui->upMinNumberGroups->value() > on)
        m_ui->upMinNumberGroups->setValue(on);
}

void TfrmOptions::PickColor(int panel)
{
    QPushButton* box = panel == 0 ? m_ui->pnlColorBox1 : m_ui->pnlColorBox2;
    const QColor chosen = QColorDialog::getColor(ColorOfValue(ColorOfPanel(*box)), this);
    // An invalid colour means the picker was cancelled. The panel then keeps its number, so a
    // negative system colour is not turned into a fixed one.
    if (chosen.isValid())
        ShowColor(*box, ValueOfColor(chosen));
}

void TfrmOptions::EditDefaultSequence()
{
    if (!m_host.ShowSequenceEditor)
        return;
    QString sequence =
        m_ui->cbDefaultSequence->currentIndex() >= 0 ? m_ui->cbDefaultSequence->currentText() : QString();
    if (!m_host.ShowSequenceEditor(sequence))
        return;
    // Added only when absent, which keeps the list free of duplicates and makes the following
    // search succeed.
    if (!sequence.isEmpty() && m_ui->cbDefaultSequence->findText(sequence) < 0)
        m_ui->cbDefaultSequence->addItem(sequence);
    // An empty sequence leaves nothing selected, and with no selection the stored sequence is kept
    // when the dialog is accepted.
    m_ui->cbDefaultSequence->setCurrentIndex(sequence.isEmpty() ? -1 : m_ui->cbDefaultSequence->findText(sequence));
}

void TfrmOptions::EditCustomBrowsers()
{
    QString name = m_ui->cbBrowser1->currentText();
    QString value;
    for (const QString& row : m_host.Browsers ? m_host.Browsers() : QStringList()) {
        if (row.section(QLatin1Char('='), 0, 0) == name) {
            // Everything after the first equals sign is the value, so "a=b=c" gives the name "a"
            // and the value "b=c".
            value = row.section(QLatin1Char('='), 1);
            break;
        }
    }
    if (!ShowCustomBrowsersDialog(name, value, m_host.BrowsersChanged))
        return;
    // Refilling clears the selection, so the browser is looked up again by name. A name no longer
    // listed leaves the list without a selection.
    FillBrowserList();
    m_ui->cbBrowser1->setCurrentIndex(m_ui->cbBrowser1->findText(name));
}

void TfrmOptions::RestoreDefaults()
{
    LoadDefaultSettings();
    // Runs between resetting and showing, so that what it changes in the options reaches the
    // controls.
    if (m_host.PolicyHook)
        m_host.PolicyHook();
    OptionsToControls();
    // A freshly constructed set of options supplies the hot keys. It must come after
    // OptionsToControls, which fills the same boxes from the program's options; these shortcuts
    // reach the options only through ControlsToOptions.
    const TProgramOptions builtIn;
    const std::array<QLineEdit*, 10> boxes = HotKeyBoxes(*m_ui);
    for (std::size_t row = 0; row < boxes.size(); ++row)
        SetHotKey(*boxes[row], builtIn.*kHotKeyOptions[row]);
}

void TfrmOptions::OptionsToControls()
{
    LoadOptionRows(Targets());
    // Once both lists are loaded: each list's rule looks at the other, the first list's first.
    ApplyDoubleClickRule(*m_ui->cbDblClickAction1, *m_ui->cbDblClickAction2);
    // With 3 stored in both lists, the first call resets the second list to 0, and this one then
    // finds nothing to change and leaves the first enabled.
    ApplyDoubleClickRule(*m_ui->cbDblClickAction2, *m_ui->cbDblClickAction1);
    UpdateHotKeyStates();
    // Comes last, because it derives the enabled states from the values just loaded.
    ApplyDependentRules();
}

void TfrmOptions::ApplyDependentRules()
{
    for (QCheckBox* box : {m_ui->CheckBoxAutoMinimize, m_ui->CheckBoxIdleMinimize, m_ui->chkDelFromClip,
                           m_ui->chkCheckExpired, m_ui->chkReconnectAuto, m_ui->chkSearchDelay,
                           m_ui->chkDepthLimitedSearch, m_ui->chkMasterPasswordMeetCompexity}) {
        // Setting a control to the value it already has sends no signal, so the rules would miss
        // it. Sending the signals by hand runs them for the current values.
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
    StoreOptionRows(Targets());
}

// Bundles references, not copies: to the form, the global options, the policy's rules and members
// of this dialog. The result must not outlive the dialog.
TOptionTargets TfrmOptions::Targets() const
{
    return {*m_ui, ProgramOptions, Policy().MasterPassword, FMonitorDevices, m_host.ProgramPath};
}

void TfrmOptions::showEvent(QShowEvent* event)
{
    // Applied before the base class handles the event, and on each show; ApplyBeginnerMode returns
    // early after the first time.
    if (ProgramOptions.Mode == 1)
        ApplyBeginnerMode();
    QDialog::showEvent(event);
}

// Replaces the tree and cards by a single panel holding three groups. It works once per dialog: a
// second pass would append the title suffix and the stretch again.
void TfrmOptions::ApplyBeginnerMode()
{
    if (!m_ui->pnlBeginner->isHidden())
        return;
    setWindowTitle(windowTitle() + tr(" - Beginner Mode"));
    // The sizes are meant for 96 dots per inch: at 144 the scale is 1.5 and the dialog asks for
    // 810 by 960, cut to the screen's available area.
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
    // The form's own minimum could be larger than the beginner size and would hold the resize
    // back.
    setMinimumSize(0, 0);
    resize(size);
    setProperty("helpKeyword", QStringLiteral("beginner-mode"));
}

TOptionsDialog::TOptionsDialog(std::function<TOptionsDialogHost()> makeHost) : m_makeHost(std::move(makeHost)) {}

// Returns true only when the dialog was accepted and its controls were stored. The host is made
// anew on each call; without a maker an empty one is used, and the dialog skips or replaces what
// its callbacks would supply.
bool TOptionsDialog::Execute(QWidget* owner, int page)
{
    // Named so that it lives until the return; being declared first, it also outlasts the dialog.
    const TModalStateGuard modal;
    TfrmOptions dialog(m_makeHost ? m_makeHost() : TOptionsDialogHost{}, owner);
    dialog.ShowCard(page);
    // Done before exec, so the dialog opens with its values and enabled states in place.
    dialog.OptionsToControls();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.ControlsToOptions();
    return true;
}

} // namespace sv
