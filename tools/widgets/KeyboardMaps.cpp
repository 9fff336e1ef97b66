/*
 * Supplies the virtual-key grids of the on-screen keyboard and the names that go with them. One
 * grid, the English one, is written out in full, and the others are copies of it with a short list
 * of cells replaced, built together on first use. A layout name is turned into a TKeyboardMapId,
 * whose numeric value then indexes the array of grids, so the enum and that array must keep the
 * same order. Key names use a flat index instead, which counts keys row by row and skips the empty
 * cells.
 */
#include "tools/widgets/KeyboardMaps.h"

#include <initializer_list>

namespace sv {
namespace {

// One replaced cell of the English grid. Row and Position count from 1: {2, 7, 'Z'} changes
// map[1][6], where English has 'Y'.
struct TDifference
{
    int Row;
    int Position;
    std::uint16_t Code;
};

// Rows shorter than 15 keys are padded with 0 at the end. The filled cells must agree with
// kKeysInRow (15, 15, 14, 14, 10), because the window creates its buttons by those counts.
constexpr TKeyboardMap kEnglish = {{
    {0xC0, '1', '2', '3', '4', '5', '6', '7', '8', '9', '0', 0xBD, 0xBB, kVkBackspace, kVkDelete},
    {kVkTab, 'Q', 'W', 'E', 'R', 'T', 'Y', 'U', 'I', 'O', 'P', 0xDB, 0xDD, kVkEnter, kVkPageUp},
    {kVkCapsLock, 'A', 'S', 'D', 'F', 'G', 'H', 'J', 'K', 'L', 0xBA, 0xDE, 0xDC, kVkPageDown, 0},
    {kVkShift, 0xE2, 'Z', 'X', 'C', 'V', 'B', 'N', 'M', 0xBC, 0xBE, 0xBF, kVkShift, kVkHome, 0},
    {kVkCtrl, kVkAlt, kVkSpace, kVkAlt, kVkCtrl, kVkLeft, kVkUp, kVkRight, kVkDown, kVkEnd, 0, 0, 0, 0, 0},
}};

// Rows must lie in 1..5 and positions in 1..15, since the array's operator[] checks neither. If a
// list names the same cell twice, the later entry wins.
TKeyboardMap Derived(std::initializer_list<TDifference> differences)
{
    TKeyboardMap map = kEnglish;
    for (const TDifference& difference : differences)
        map[difference.Row - 1][difference.Position - 1] = difference.Code;
    return map;
}

const std::array<TKeyboardMap, 13>& Maps()
{
    // Built once, on the first call, and kept until the program ends, so the references
    // KeyboardMap hands out stay valid.
    static const std::array<TKeyboardMap, 13> maps = [] {
        const TKeyboardMap spanish = Derived({{1, 1, 0xDC},
                                              {1, 12, 0xDB},
                                              {1, 13, 0xDD},
                                              {2, 12, 0xBA},
                                              {2, 13, 0xBB},
                                              {3, 11, 0xC0},
                                              {3, 13, 0xBF},
                                              {4, 12, 0xBD},
                                              {5, 4, kVkAltGr}});
        const TKeyboardMap altGrOnly = Derived({{5, 4, kVkAltGr}});
        // The order is that of TKeyboardMapId, and a new grid needs the same place in both.
        // Cyrillic, value 6, finds the unchanged English grid here; Italian, value 8, finds the
        // Spanish one again.
        return std::array<TKeyboardMap, 13>{
            kEnglish,
            Derived({{1, 1, 0xDC},
                     {1, 12, 0xDB},
                     {1, 13, 0xDD},
                     {2, 7, 'Z'},
                     {2, 12, 0xBA},
                     {2, 13, 0xBB},
                     {3, 11, 0xC0},
                     {3, 13, 0xBF},
                     {4, 3, 'Y'},
                     {4, 12, 0xBD},
                     {5, 4, kVkAltGr}}),
            Derived({{1, 1, 0xBF},
                     {1, 12, 0xDB},
                     {1, 13, 0xDD},
                     {2, 7, 'Z'},
                     {2, 12, 0xBA},
                     {2, 13, 0xC0},
                     {3, 11, 0xDE},
                     {3, 12, 0xDC},
                     {3, 13, 0xDF},
                     {4, 3, 'Y'},
                     {4, 12, 0xBD},
                     {5, 4, kVkAltGr}}),
            Derived({{1, 1, 0xDE},
                     {1, 12, 0xDB},
                     {2, 2, 'A'},
                     {2, 3, 'Z'},
                     {2, 12, 0xDD},
                     {2, 13, 0xBA},
                     {3, 2, 'Q'},
                     {3, 11, 'M'},
                     {3, 12, 0xC0},
                     {4, 3, 'W'},
                     {4, 9, 0xBC},
                     {4, 10, 0xBE},
                     {4, 11, 0xBF},
                     {4, 12, 0xDF},
                     {5, 4, kVkAltGr}}),
            spanish,
            Derived({{2, 7, 'Z'}, {4, 3, 'Y'}, {5, 4, kVkAltGr}}),
            kEnglish,
            altGrOnly,
            spanish,
            Derived({{1, 1, 0xDC},
                     {1, 12, 0xBB},
                     {1, 13, 0xDB},
                     {2, 12, 0xDD},
                     {2, 13, 0xBA},
                     {3, 11, 0xC0},
                     {3, 13, 0xBF},
                     {4, 12, 0xBD},
                     {5, 4, kVkAltGr}}),
            altGrOnly,
            Derived({{1, 12, 0xDF},
                     {1, 13, 0xBD},
                     {3, 13, 0xBC},
                     {4, 10, 0xBF},
                     {4, 11, 0xDC},
                     {4, 12, 0xBE},
                     {5, 4, kVkAltGr}}),
            altGrOnly,
        };
    }();
    return maps;
}

// The physical keys, in the grid's order.
constexpr std::array<const char*, kKeyCount> kKeyNames = {
    "TLDE", "AE01", "AE02", "AE03", "AE04", "AE05", "AE06", "AE07", "AE08", "AE09", "AE10", "AE11", "AE12", "BKSP",
    "DELE", "TAB",  "AD01", "AD02", "AD03", "AD04", "AD05", "AD06", "AD07", "AD08", "AD09", "AD10", "AD11", "AD12",
    "RTRN", "PGUP", "CAPS", "AC01", "AC02", "AC03", "AC04", "AC05", "AC06", "AC07", "AC08", "AC09", "AC10", "AC11",
    "BKSL", "PGDN", "LFSH", "LSGT", "AB01", "AB02", "AB03", "AB04", "AB05", "AB06", "AB07", "AB08", "AB09", "AB10",
    "RTSH", "HOME", "LCTL", "LALT", "SPCE", "RALT", "RCTL", "LEFT", "UP",   "RGHT", "DOWN", "END",
};

// Each name but "us" has an entry in KeyboardMapForLayout's table; "us" reaches the English grid
// through the fallback there. A name added only here would be offered but shown with the English
// arrangement.
constexpr std::array<const char*, 15> kMappedLayouts = {"us", "de", "ch", "fr", "es", "ro", "gr", "it",
                                                        "se", "pl", "tr", "jp", "ru", "bg", "by"};

} // namespace

const TKeyboardMap& KeyboardMap(TKeyboardMapId id)
{
    // The id is not checked, so it has to be one of the enumerators.
    return Maps()[static_cast<std::size_t>(id)];
}

TKeyboardMapId KeyboardMapForLayout(const QString& layout)
{
    // The variant is cut off and case ignored: " DE(nodeadkeys)" is looked up as "de". An empty
    // name matches no entry and ends at English.
    const QString name = layout.section(QLatin1Char('('), 0, 0).trimmed().toLower();
    static const std::initializer_list<std::pair<const char*, TKeyboardMapId>> table = {
        {"de", TKeyboardMapId::German},   {"ch", TKeyboardMapId::SwissGerman}, {"fr", TKeyboardMapId::French},
        {"es", TKeyboardMapId::Spanish},  {"ro", TKeyboardMapId::Romanian},    {"gr", TKeyboardMapId::Greek},
        {"it", TKeyboardMapId::Italian},  {"se", TKeyboardMapId::Swedish},     {"pl", TKeyboardMapId::Polish},
        {"tr", TKeyboardMapId::Turkish},  {"jp", TKeyboardMapId::Japanese},    {"ru", TKeyboardMapId::Cyrillic},
        {"bg", TKeyboardMapId::Cyrillic}, {"by", TKeyboardMapId::Cyrillic},
    };
    for (const auto& [layoutName, id] : table) {
        if (name == QLatin1String(layoutName))
            return id;
    }
    return TKeyboardMapId::English;
}

const std::array<const char*, 15>& MappedLayouts()
{
    return kMappedLayouts;
}

const char* KeyNameAt(int index)
{
    // The rows start at 0, 15, 30, 44 and 58, so index 30 is "CAPS", the first key of the third
    // row. An index outside 0..67 gives an empty string, not a null pointer.
    return index >= 0 && index < kKeyCount ? kKeyNames[static_cast<std::size_t>(index)] : "";
}

} // namespace sv
