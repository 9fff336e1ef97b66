#pragma once

#include <QString>

#include <memory>

struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace sv {

// What the sticky keys and the mirrored Caps Lock hold while a key's character is looked up.
struct TKeyModifiers
{
    bool Shift = false;
    bool Ctrl = false;
    bool Alt = false;
    bool CapsLock = false;
};

// One keyboard layout compiled by xkbcommon from its XKB name ("de", "de(nodeadkeys)"), without a display.
class TXkbLayout
{
public:
    // A name xkbcommon cannot compile leaves the layout invalid: it types nothing.
    explicit TXkbLayout(const QString& layout);
    ~TXkbLayout();
    TXkbLayout(const TXkbLayout&) = delete;
    TXkbLayout& operator=(const TXkbLayout&) = delete;

    bool IsValid() const { return m_keymap != nullptr; }
    const QString& Name() const { return m_name; }

    // The one character the physical key types under the modifiers, empty when it types none. Dead keys
    // give their spacing accent; Ctrl and Alt together stand for AltGr.
    QString Character(const char* keyName, const TKeyModifiers& modifiers) const;

private:
    struct TContextDeleter
    {
        void operator()(xkb_context* context) const;
    };
    struct TKeymapDeleter
    {
        void operator()(xkb_keymap* keymap) const;
    };
    struct TStateDeleter
    {
        void operator()(xkb_state* state) const;
    };

    QString m_name;
    std::unique_ptr<xkb_context, TContextDeleter> m_context;
    std::unique_ptr<xkb_keymap, TKeymapDeleter> m_keymap;
    std::unique_ptr<xkb_state, TStateDeleter> m_state;
};

// The layout and variant parts of an XKB layout name: "de(nodeadkeys)" gives "de" and "nodeadkeys".
QString LayoutPart(const QString& layout);
QString VariantPart(const QString& layout);

} // namespace sv
