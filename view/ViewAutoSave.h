#pragma once

#include <QtGlobal>

class QTimer;

namespace sv {

class TMainView;

// The view's auto-save timer: armed by every change, its tick saves the modified database silently.
// Owned by the view, made in its constructor.
class TViewAutoSave
{
public:
    explicit TViewAutoSave(TMainView& view);
    TViewAutoSave(const TViewAutoSave&) = delete;
    TViewAutoSave& operator=(const TViewAutoSave&) = delete;

    // Armed by every change; made when first asked for.
    QTimer& Timer();
    // None until the first change asked for it.
    QTimer* TimerAutoSave() const { return m_timerAutoSave; }
    // The auto-save tick: while a modal dialog is open, the program ends or a name is edited in place it
    // does nothing and stays armed; else it stops and saves a modified database silently. After a failed
    // save it waits longer each time before it tries again; the database stays modified.
    void TimerAutoSaveTimer();
    // An in-place editor is open in the folder tree or the entry list.
    bool IsNameEdited() const;
    // After a save: the next tick comes at the usual pace again.
    void ResetAutoSaveDelay();
    // Counts the entries that expire within the warning days and stamps the check on the database.
    bool CountExpiredItems();
    // The entries that expire within the warning days, as the last count found.
    qint32 ExpiredItems() const { return FExpiredItems; }

private:
    void CreateAutoSaveTimer();

    TMainView& m_view;
    QTimer* m_timerAutoSave = nullptr;
    qint32 FExpiredItems = 0;
};

} // namespace sv
