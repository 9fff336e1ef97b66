/*
 * Converts Qt key combinations to 16-bit shortcut codes and those codes to translated text. The
 * low byte holds a virtual-key code, and the bits 0x2000, 0x4000 and 0x8000 stand for Shift, Ctrl
 * and Alt. The translated names sit in one shared table that is filled on first use; after a
 * change of language UpdateKeyNames must run again, or the old names stay.
 */
#include "services/globals/KeyNames.h"

#include "services/texts/Translations.h"

#include <array>

namespace sv {
namespace {

// Pairs a virtual-key code with the id of its translated name.
struct TKeyNameSlot
{
    std::uint8_t VirtualKey;
    const char* Id;
};

// Virtual-key codes of the keys with a translated name.
constexpr std::array<TKeyNameSlot, 15> kNamedKeys{{
    {0x08, "strSmkcBkSp"},
    {0x09, "strSmkcTab"},
    {0x0D, "strSmkcEnter"},
    {0x1B, "strSmkcEsc"},
    {0x20, "strSmkcSpace"},
    {0x21, "strSmkcPgUp"},
    {0x22, "strSmkcPgDn"},
    {0x23, "strSmkcEnd"},
    {0x24, "strSmkcHome"},
    {0x25, "strSmkcLeft"},
    {0x26, "strSmkcUp"},
    {0x27, "strSmkcRight"},
    {0x28, "strSmkcDown"},
    {0x2D, "strSmkcIns"},
    {0x2E, "strSmkcDel"},
}};

struct TKeyNameTable
{
    // Runs parallel to kNamedKeys: the name at index i belongs to the code at index i.
    std::array<QString, kNamedKeys.size()> Keys;
    QString Shift;
    QString Ctrl;
    QString Alt;
};

TKeyNameTable& Table()
{
    static TKeyNameTable table;
    return table;
}

QString KeyText(std::uint8_t key)
{
    for (std::size_t i = 0; i < kNamedKeys.size(); ++i)
        if (kNamedKeys[i].VirtualKey == key)
            return Table().Keys[i];
    // Digits and capital letters have their ASCII codes as virtual-key codes, so the code is the
    // character.
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        return QString(QChar(key));
    // 0x74 gives 0x74 - 0x70 + 1 = 5, so "F5".
    if (key >= 0x70 && key <= 0x87) // F1 to F24
        return QStringLiteral("F%1").arg(key - 0x70 + 1);
    return {};
}

// The virtual-key code of a Qt key; 0 for keys a hot key cannot use.
std::uint16_t VirtualKeyOf(int key)
{
    // Qt uses the same ASCII values for these keys, so no conversion is needed.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return std::uint16_t(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return std::uint16_t(0x70 + key - Qt::Key_F1);
    // Backspace, Tab, Enter and Esc have names in the table but give 0 here, so ShortCutOfKey does
    // not produce them.
    switch (key) {
    case Qt::Key_Space:
        return 0x20;
    case Qt::Key_PageUp:
        return 0x21;
    case Qt::Key_PageDown:
        return 0x22;
    case Qt::Key_End:
        return 0x23;
    case Qt::Key_Home:
        return 0x24;
    case Qt::Key_Left:
        return 0x25;
    case Qt::Key_Up:
        return 0x26;
    case Qt::Key_Right:
        return 0x27;
    case Qt::Key_Down:
        return 0x28;
    case Qt::Key_Insert:
        return 0x2D;
    case Qt::Key_Delete:
        return 0x2E;
    default:
        return 0;
    }
}

} // namespace

void UpdateKeyNames()
{
    const TTranslations& translations = Translations();
    TKeyNameTable& table = Table();
    for (std::size_t i = 0; i < kNamedKeys.size(); ++i)
        table.Keys[i] = translations.Text(QString::fromLatin1(kNamedKeys[i].Id));
    table.Shift = translations.Text(u"strSmkcShift");
    table.Ctrl = translations.Text(u"strSmkcCtrl");
    table.Alt = translations.Text(u"strSmkcAlt");
}

QString ShortCutToText(std::uint16_t shortcut)
{
    // An empty Shift name marks a table that has not been filled yet.
    if (Table().Shift.isEmpty())
        UpdateKeyNames();
    const QString key = KeyText(std::uint8_t(shortcut & 0xFF));
    // A code without a nameable key gives no text at all, not even its modifiers.
    if (key.isEmpty())
        return {};
    QString text;
    // No separator is added, so one must be part of the translated modifier names.
    if (shortcut & 0x2000)
        text += Table().Shift;
    if (shortcut & 0x4000)
        text += Table().Ctrl;
    if (shortcut & 0x8000)
        text += Table().Alt;
    return text + key;
}

std::uint16_t ShortCutOfKey(QKeyCombination key)
{
    // Shift+Ctrl+F5 becomes 0x74 | 0x2000 | 0x4000 = 0x6074.
    std::uint16_t shortcut = VirtualKeyOf(key.key());
    if (shortcut == 0)
        return 0;
    // Modifiers other than these three, such as Meta, are dropped without notice.
    const Qt::KeyboardModifiers modifiers = key.keyboardModifiers();
    if (modifiers & Qt::ShiftModifier)
        shortcut |= 0x2000;
    if (modifiers & Qt::ControlModifier)
        shortcut |= 0x4000;
    if (modifiers & Qt::AltModifier)
        shortcut |= 0x8000;
    return shortcut;
}

} // namespace sv
