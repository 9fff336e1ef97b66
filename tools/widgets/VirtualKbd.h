#pragma once

#include "tools/widgets/DecoyCursors.h"
#include "tools/widgets/KeyboardMaps.h"
#include "tools/widgets/KeyboardServices.h"
#include "tools/widgets/XkbLayout.h"

#include <QMetaObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <array>
#include <memory>
#include <vector>

class QToolButton;

namespace Ui {
class TfrmVirtualKbd;
}

namespace sv {

class TDecoyOverlay;

// The keyboard's sizes and options, kept for the program between its windows.
struct TVirtualKbdGlobals
{
    int Unit = 30;
    int Row = 26;
    bool EmulateCursors = false;
    TDecoyTable Decoys{};
};
TVirtualKbdGlobals& VirtualKbdGlobals();

// The on-screen keyboard: a stay-on-top tool window of 68 keys that never takes the focus and types into
// the focused edit of the window it serves.
class TfrmVirtualKbd : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmVirtualKbd(TVirtualKeyboardServices services);
    ~TfrmVirtualKbd() override;

    // Sets the targets, shows the window (a shown one stays) and gives the dialog, then the edit, the focus.
    void ShowFor(QWidget* dialog, QWidget* edit);

    QWidget* TargetForm() const { return FTargetForm; }
    QWidget* TargetEdit() const { return FTargetEdit; }
    const QString& LocaleID() const { return FLocaleID; }
    bool ShiftDown() const { return FShiftDown; }
    bool CtrlDown() const { return FCtrlDown; }
    bool AltDown() const { return FAltDown; }
    bool CapsDown() const { return FCapsDown; }
    // The keys in creation order, and the code each carries under the current layout.
    const std::vector<QToolButton*>& Keys() const { return m_keys; }
    std::uint16_t KeyCode(int index) const { return m_codes[static_cast<std::size_t>(index)]; }
    QString KeyCaption(int index) const;
    // Where the decoys were drawn last; empty while they are off.
    const std::vector<QPoint>& DecoyPositions() const { return m_decoyPositions; }

    void CreateKeys();
    void InitDecoyCursors();
    void ApplyKeyboardLayout(const QString& layout);
    QString GetKeyCaption(int index, std::uint16_t code) const;
    QString GetCharForKey(int index) const;
    void SendKey(int index);
    void SyncKeyboardState();
    void FillLanguageMenu();
    void LanguageItemClick(const QString& layout);
    static QString GetLangAbbrev(const QString& layout);
    static QString GetLangName(const QString& layout);
    // The decoys for a pointer position on the key panel; nothing while "Emulate fake cursors" is off.
    void DrawDecoys(QPoint pointer);

    std::unique_ptr<Ui::TfrmVirtualKbd> ui;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormShow();
    void FormHide();
    void LoadSettings();
    void SaveSettings();
    void SetTargetForm(QWidget* form);
    void FocusChanged(QWidget* now);
    void FollowTargetWindow();
    void BroadcastVisibility(int shown);
    void PlaceBesideTarget();
    void MovePointerToKeys();
    void ShowModifierStates();
    void ReleaseModifiers();
    void Relabel();
    void Beep();
    void FocusTargetForm();
    bool TargetEditAcceptsText() const;
    // Whether the sticky modifiers are released after the key.
    bool ActionKey(int index, std::uint16_t code);
    void popSettingsPopup();
    void popLangsPopup();
    void tbEmulateCursorsClick();
    void tbDisablePressEffectClick();

    TVirtualKeyboardServices m_services;
    QString FLocaleID;
    QString m_lastDesktopLayout;
    QPointer<QWidget> FTargetForm;
    QPointer<QWidget> FTargetEdit;
    bool FShiftDown = false;
    bool FAltDown = false;
    bool FCtrlDown = false;
    bool FCapsDown = false;
    QToolButton* FCapsBtn = nullptr;
    std::array<std::array<QToolButton*, kKeyboardColumns>, kKeyboardRows> Buttons{};
    std::vector<QToolButton*> m_keys;
    std::array<std::uint16_t, kKeyCount> m_codes{};
    std::unique_ptr<TXkbLayout> m_layout;
    TDecoyOverlay* m_overlay = nullptr;
    std::vector<QPoint> m_decoyPositions;
    QTimer Timer1;
    QMetaObject::Connection m_focusConnection;
    QPointer<QWindow> m_transientParent;
    bool m_resizing = true;
};

} // namespace sv
