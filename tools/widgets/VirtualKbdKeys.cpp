#include "tools/widgets/VirtualKbd.h"

#include "tools/widgets/LayoutLanguage.h"
#include "ui_VirtualKbd.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolButton>

namespace sv {
namespace {

// The names the keys of the shortcut texts carry ("Shift+", ...), without their "+".
const QString kShiftName = QStringLiteral("Shift");
const QString kCtrlName = QStringLiteral("Ctrl");
const QString kAltName = QStringLiteral("Alt");

bool IsModifierCode(std::uint16_t code)
{
    return code == kVkShift || code == kVkCtrl || code == kVkAlt || code == kVkAltGr || code == kVkCapsLock;
}

} // namespace

QString TfrmVirtualKbd::GetLangAbbrev(const QString& layout)
{
    return LayoutLanguage(layout).Abbrev;
}

QString TfrmVirtualKbd::GetLangName(const QString& layout)
{
    return LayoutLanguage(layout).Name;
}

QString TfrmVirtualKbd::GetCharForKey(int index) const
{
    if (!m_layout)
        return QString();
    const TKeyModifiers modifiers{FShiftDown, FCtrlDown, FAltDown, FCapsDown};
    const QString text = m_layout->Character(KeyNameAt(index), modifiers);
    // One character: a surrogate pair stays whole.
    return text.left(text.size() > 1 && text.at(0).isHighSurrogate() ? 2 : 1);
}

QString TfrmVirtualKbd::GetKeyCaption(int index, std::uint16_t code) const
{
    switch (code) {
    case kVkBackspace:
        return QStringLiteral("\u27F5");
    case kVkTab:
        return QStringLiteral("Tab");
    case kVkEnter:
        return QStringLiteral("\u21B5");
    case kVkShift:
        return kShiftName;
    case kVkCtrl:
        return kCtrlName;
    case kVkAlt:
        return kAltName;
    case kVkCapsLock:
        return QStringLiteral("\u21D3");
    case kVkPageUp:
        return QStringLiteral("PgUp");
    case kVkPageDown:
        return QStringLiteral("PgDn");
    case kVkEnd:
        return QStringLiteral("End");
    case kVkHome:
        return QStringLiteral("Home");
    case kVkLeft:
        return QStringLiteral("\u2190");
    case kVkUp:
        return QStringLiteral("\u2191");
    case kVkRight:
        return QStringLiteral("\u2192");
    case kVkDown:
        return QStringLiteral("\u2193");
    case kVkDelete:
        return QStringLiteral("Del");
    case kVkAltGr:
        return kAltName + QStringLiteral(" Gr");
    default: {
        QString text = GetCharForKey(index);
        // A single "&" would be taken for a mnemonic.
        text.replace(QLatin1Char('&'), QStringLiteral("&&"));
        return text;
    }
    }
}

QString TfrmVirtualKbd::KeyCaption(int index) const
{
    QString text = m_keys.at(static_cast<std::size_t>(index))->text();
    text.replace(QStringLiteral("&&"), QStringLiteral("&"));
    return text;
}

void TfrmVirtualKbd::ApplyKeyboardLayout(const QString& layout)
{
    if (!m_layout || m_layout->Name() != layout)
        m_layout = std::make_unique<TXkbLayout>(layout);
    const TKeyboardMap& map = KeyboardMap(KeyboardMapForLayout(layout));
    std::size_t index = 0;
    for (const auto& row : map) {
        for (const std::uint16_t code : row) {
            if (code == 0 || index >= m_keys.size())
                continue;
            m_codes[index] = code;
            QToolButton* key = m_keys[index];
            key->setCheckable(IsModifierCode(code));
            key->setText(GetKeyCaption(static_cast<int>(index), code));
            ++index;
        }
    }
    ShowModifierStates();
}

void TfrmVirtualKbd::Relabel()
{
    ApplyKeyboardLayout(FLocaleID);
}

void TfrmVirtualKbd::ShowModifierStates()
{
    for (std::size_t index = 0; index < m_keys.size(); ++index) {
        QToolButton* key = m_keys[index];
        switch (m_codes[index]) {
        case kVkShift:
            key->setChecked(FShiftDown);
            break;
        case kVkCtrl:
            key->setChecked(FCtrlDown);
            break;
        case kVkAlt:
            key->setChecked(FAltDown);
            break;
        case kVkAltGr:
            key->setChecked(FCtrlDown && FAltDown);
            break;
        case kVkCapsLock:
            key->setChecked(FCapsDown);
            break;
        default:
            key->setChecked(false);
            break;
        }
    }
}

void TfrmVirtualKbd::ReleaseModifiers()
{
    if (!FShiftDown && !FAltDown && !FCtrlDown)
        return;
    FShiftDown = FAltDown = FCtrlDown = false;
    Relabel();
}

void TfrmVirtualKbd::Beep()
{
    if (m_services.Beep)
        m_services.Beep();
}

void TfrmVirtualKbd::FocusTargetForm()
{
    QWidget* form = FTargetForm;
    if (form && form->isVisible() && form->isEnabled())
        form->window()->activateWindow();
}

bool TfrmVirtualKbd::TargetEditAcceptsText() const
{
    QWidget* edit = FTargetEdit;
    if (!edit || !edit->isEnabled())
        return false;
    if (const auto* line = qobject_cast<const QLineEdit*>(edit))
        return !line->isReadOnly();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(edit))
        return !plain->isReadOnly();
    if (const auto* rich = qobject_cast<const QTextEdit*>(edit))
        return !rich->isReadOnly();
    return true;
}

void TfrmVirtualKbd::SendKey(int index)
{
    if (index < 0 || index >= static_cast<int>(m_keys.size()))
        return;
    const std::uint16_t code = m_codes[static_cast<std::size_t>(index)];
    FocusTargetForm();
    // Without a target edit only the keys that act on the dialog or on Caps Lock do something.
    if (FTargetEdit || code == kVkTab || code == kVkEnter || code == kVkCapsLock) {
        try {
            if (!ActionKey(index, code)) {
                ShowModifierStates();
                return;
            }
        } catch (const std::exception&) {
            Beep();
        }
    }
    ReleaseModifiers();
    ShowModifierStates();
}

bool TfrmVirtualKbd::ActionKey(int index, std::uint16_t code)
{
    switch (code) {
    case kVkBackspace:
    case kVkTab:
    case kVkEnter:
    case kVkPageUp:
    case kVkPageDown:
    case kVkEnd:
    case kVkHome:
    case kVkLeft:
    case kVkUp:
    case kVkRight:
    case kVkDown:
    case kVkDelete:
        // The sticky modifiers neither go with these keys nor are released by them.
        FocusTargetForm();
        if (m_services.Sender && FTargetForm)
            m_services.Sender->SendKey(FTargetForm, code);
        return false;
    case kVkShift:
        FShiftDown = !FShiftDown;
        FCtrlDown = FAltDown = false;
        Relabel();
        return false;
    case kVkCtrl:
        FCtrlDown = !FCtrlDown;
        if (FCtrlDown && FAltDown) {
            Relabel();
        } else if (!FCtrlDown) {
            FAltDown = false;
            Relabel();
        }
        return false;
    case kVkAlt:
        FAltDown = !FAltDown;
        if (FCtrlDown && FAltDown) {
            Relabel();
        } else if (!FAltDown) {
            FCtrlDown = false;
            Relabel();
        }
        return false;
    case kVkCapsLock:
        if (m_services.Desktop) {
            m_services.Desktop->ToggleCapsLock();
            FCapsDown = m_services.Desktop->CapsLock();
        }
        Relabel();
        return true;
    case kVkAltGr: {
        const bool on = !(FCtrlDown && FAltDown);
        FCtrlDown = FAltDown = on;
        Relabel();
        return false;
    }
    default:
        break;
    }
    const QString character = GetCharForKey(index);
    // A key that types nothing under these modifiers, or a box that takes nothing, only beeps.
    if (GetKeyCaption(index, code).isEmpty() || character.isEmpty() || !TargetEditAcceptsText())
        Beep();
    else if (m_services.Sender)
        m_services.Sender->SendText(FTargetEdit, character);
    return true;
}

void TfrmVirtualKbd::SyncKeyboardState()
{
    IDesktopKeyboard* desktop = m_services.Desktop.get();
    if (!desktop)
        return;
    bool relabel = false;
    if (const bool caps = desktop->CapsLock(); caps != FCapsDown) {
        FCapsDown = caps;
        relabel = true;
    }
    // Only a change of the desktop's layout counts: a layout picked in the menu stays until then.
    if (const QString layout = desktop->CurrentLayout(); !layout.isEmpty() && layout != m_lastDesktopLayout) {
        m_lastDesktopLayout = layout;
        if (layout != FLocaleID) {
            FLocaleID = layout;
            ui->lblLangId->setText(GetLangAbbrev(FLocaleID));
            relabel = true;
        }
    }
    if (relabel)
        Relabel();
}

void TfrmVirtualKbd::FillLanguageMenu()
{
    IDesktopKeyboard* desktop = m_services.Desktop.get();
    FLocaleID = desktop ? desktop->CurrentLayout() : QString();
    if (FLocaleID.isEmpty())
        FLocaleID = QStringLiteral("us");
    m_lastDesktopLayout = FLocaleID;
    FCapsDown = desktop && desktop->CapsLock();
    ui->popLangs->clear();
    const QStringList layouts = desktop ? desktop->InstalledLayouts().mid(0, kMaxInstalledLayouts) : QStringList();
    QStringList names;
    for (const QString& layout : layouts)
        names << GetLangName(layout);
    for (qsizetype i = 0; i < layouts.size(); ++i) {
        const QString& layout = layouts.at(i);
        // Two layouts of one language are told apart by their own names.
        const QString caption =
            names.count(names.at(i)) > 1 ? QStringLiteral("%1 (%2)").arg(names.at(i), layout) : names.at(i);
        QAction* item = ui->popLangs->addAction(caption);
        item->setData(layout);
        item->setCheckable(true);
        connect(item, &QAction::triggered, this, [this, layout] { LanguageItemClick(layout); });
    }
}

void TfrmVirtualKbd::popLangsPopup()
{
    for (QAction* item : ui->popLangs->actions())
        item->setChecked(item->data().toString() == FLocaleID);
}

void TfrmVirtualKbd::LanguageItemClick(const QString& layout)
{
    popLangsPopup();
    if (layout == FLocaleID)
        return;
    // The desktop's own layout is left as it is.
    FLocaleID = layout;
    ui->lblLangId->setText(GetLangAbbrev(FLocaleID));
    Relabel();
    popLangsPopup();
}

} // namespace sv
