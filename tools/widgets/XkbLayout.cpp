#include "tools/widgets/XkbLayout.h"

#include <xkbcommon/xkbcommon.h>

#include <array>
#include <utility>

namespace sv {
namespace {

// Dead keys type their accent as a character of its own and leave nothing pending.
char32_t SpacingAccent(xkb_keysym_t keysym)
{
    static constexpr std::array<std::pair<xkb_keysym_t, char32_t>, 13> accents = {{
        {XKB_KEY_dead_acute, U'\u00B4'},
        {XKB_KEY_dead_grave, U'`'},
        {XKB_KEY_dead_circumflex, U'^'},
        {XKB_KEY_dead_tilde, U'~'},
        {XKB_KEY_dead_diaeresis, U'\u00A8'},
        {XKB_KEY_dead_cedilla, U'\u00B8'},
        {XKB_KEY_dead_abovering, U'\u00B0'},
        {XKB_KEY_dead_caron, U'\u02C7'},
        {XKB_KEY_dead_breve, U'\u02D8'},
        {XKB_KEY_dead_doubleacute, U'\u02DD'},
        {XKB_KEY_dead_ogonek, U'\u02DB'},
        {XKB_KEY_dead_abovedot, U'\u02D9'},
        {XKB_KEY_dead_macron, U'\u00AF'},
    }};
    for (const auto& [dead, accent] : accents) {
        if (dead == keysym)
            return accent;
    }
    return 0;
}

bool IsControlCharacter(char32_t character)
{
    return character < 0x20 || (character >= 0x7F && character < 0xA0);
}

} // namespace

QString LayoutPart(const QString& layout)
{
    return layout.section(QLatin1Char('('), 0, 0).trimmed();
}

QString VariantPart(const QString& layout)
{
    const qsizetype open = layout.indexOf(QLatin1Char('('));
    if (open < 0)
        return QString();
    const qsizetype close = layout.indexOf(QLatin1Char(')'), open);
    return layout.mid(open + 1, close < 0 ? -1 : close - open - 1).trimmed();
}

void TXkbLayout::TContextDeleter::operator()(xkb_context* context) const
{
    xkb_context_unref(context);
}

void TXkbLayout::TKeymapDeleter::operator()(xkb_keymap* keymap) const
{
    xkb_keymap_unref(keymap);
}

void TXkbLayout::TStateDeleter::operator()(xkb_state* state) const
{
    xkb_state_unref(state);
}

TXkbLayout::TXkbLayout(const QString& layout) : m_name(layout)
{
    // The environment's XKB_DEFAULT_* must not change what a named layout types.
    m_context.reset(xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES));
    if (!m_context)
        return;
    xkb_context_set_log_level(m_context.get(), XKB_LOG_LEVEL_CRITICAL);
    const QByteArray layoutName = LayoutPart(layout).toUtf8();
    const QByteArray variantName = VariantPart(layout).toUtf8();
    if (layoutName.isEmpty())
        return;
    xkb_rule_names names{};
    names.rules = "evdev";
    names.model = "pc105";
    names.layout = layoutName.constData();
    names.variant = variantName.constData();
    names.options = "";
    m_keymap.reset(xkb_keymap_new_from_names(m_context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (m_keymap)
        m_state.reset(xkb_state_new(m_keymap.get()));
    if (!m_state)
        m_keymap.reset();
}

TXkbLayout::~TXkbLayout() = default;

QString TXkbLayout::Character(const char* keyName, const TKeyModifiers& modifiers) const
{
    if (!m_state)
        return QString();
    xkb_keymap* keymap = m_keymap.get();
    const xkb_keycode_t keycode = xkb_keymap_key_by_name(keymap, keyName);
    if (keycode == XKB_KEYCODE_INVALID)
        return QString();
    xkb_mod_mask_t depressed = 0;
    xkb_mod_mask_t locked = 0;
    const auto add = [keymap](xkb_mod_mask_t& mask, const char* name) {
        const xkb_mod_index_t index = xkb_keymap_mod_get_index(keymap, name);
        if (index != XKB_MOD_INVALID)
            mask |= xkb_mod_mask_t(1) << index;
    };
    if (modifiers.Shift)
        add(depressed, XKB_MOD_NAME_SHIFT);
    // With Control in the state xkbcommon would turn AltGr's characters into control characters.
    if (modifiers.Ctrl && modifiers.Alt) {
        add(depressed, "Mod5");
    } else {
        if (modifiers.Ctrl)
            add(depressed, XKB_MOD_NAME_CTRL);
        if (modifiers.Alt)
            add(depressed, XKB_MOD_NAME_ALT);
    }
    if (modifiers.CapsLock)
        add(locked, XKB_MOD_NAME_CAPS);
    xkb_state* state = m_state.get();
    xkb_state_update_mask(state, depressed, 0, locked, 0, 0, 0);
    const xkb_keysym_t keysym = xkb_state_key_get_one_sym(state, keycode);
    char32_t character = SpacingAccent(keysym);
    if (character == 0)
        character = xkb_state_key_get_utf32(state, keycode);
    if (character == 0 || IsControlCharacter(character))
        return QString();
    return QString::fromUcs4(&character, 1);
}

} // namespace sv
