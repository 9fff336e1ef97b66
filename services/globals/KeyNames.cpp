#include "services/globals/KeyNames.h"

#include "services/texts/Translations.h"

#include <array>

namespace sv {
namespace {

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
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        return QString(QChar(key));
    if (key >= 0x70 && key <= 0x87) // F1 to F24
        return QStringLiteral("F%1").arg(key - 0x70 + 1);
    return {};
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
    if (Table().Shift.isEmpty())
        UpdateKeyNames();
    const QString key = KeyText(std::uint8_t(shortcut & 0xFF));
    if (key.isEmpty())
        return {};
    QString text;
    if (shortcut & 0x2000)
        text += Table().Shift;
    if (shortcut & 0x4000)
        text += Table().Ctrl;
    if (shortcut & 0x8000)
        text += Table().Alt;
    return text + key;
}

} // namespace sv
