#pragma once

#include "mainwindow/TopBarWindow.h"
#include "ui/widgets/deskbar/AppDeskBar.h"

#include <QPoint>
#include <QTimer>

#include <memory>

class QMenu;
class QToolButton;

namespace Ui {
class TfrmTopBar;
}

namespace sv {

// The settings section of the bar's placement.
inline const QString kTopBarSection = QStringLiteral("TopBar");

class ITopBarHost;
class TInfo2Item;
class TTopBarDragFill;
class TPassFile;
class TTopBarNavigation;

// The compact working mode: one thin bar, floating or docked at a monitor's edge, with the boxes of
// database, folder and entry, a quick search and the row of buttons that work on the chosen entry.
class TfrmTopBar : public TAppDeskBar, public ITopBarWindow
{
    Q_OBJECT

public:
    // asAppBar: docked at an edge ("TopBarMode" 1 or 2). customizing: only for the customise dialog.
    TfrmTopBar(ITopBarHost& host, bool asAppBar, bool customizing = false);
    ~TfrmTopBar() override;

    Ui::TfrmTopBar& Form() const { return *m_ui; }

    // What the main window asks of the bar.
    void Show() override;
    void Hide() override;
    void ApplyMonitor() override { ReapplyMonitor(); }

    void InitTopBar(TPassFile* database);
    void ReapplyMonitor();
    void ApplyOptions();
    void LoadToolbar();
    void SaveToolbar();
    void ResetToolbar();
    void UpdateBarPosition() override;
    void UpdateButtons();
    // Moves a floating bar back into the work area of its nearest monitor.
    void KeepOnMonitor();

    bool FullScreen() const { return m_fullScreen; }
    bool FormStorageActive() const { return m_formStorageActive; }
    TPassFile* WorkingFile() const { return m_workingFile; }
    TInfo2Item* SelectedItem() const { return m_selectedItem; }
    // The chosen entry (the navigation of the bar chooses it), then the command states follow.
    void SetSelectedItem(TInfo2Item* item);
    QToolButton* FindButtonByTag(int tag) const;
    // The choice of database, folder and entry, the quick search and the entry menus.
    TTopBarNavigation& Navigation() const { return *m_navigation; }
    ITopBar* ViewSide() override;
    void TakeDatabase(IDatabaseView& view) override;
    void ReloadImages() override;
    void SetWorkingFile(TPassFile* database) { m_workingFile = database; }
    // The monitor's rectangle the bar belongs on.
    QRect ChosenMonitorRect() const;

    // The commands.
    void acSaveListExecute();
    void acRestoreExecute();
    void acOpenListExecute();
    void acMinimizeExecute();
    void acCloseExecute();
    void acRandomExecute();
    void acPartialPasswordExecute();

    // Drag-to-fill and the customise dialog.
    TTopBarDragFill& DragFill() const { return *m_dragFill; }
    bool Customizing() const { return m_customizing; }
    const QTimer& RefreshTimer() const { return m_refreshTimer; }
    // The customise dialog on this bar; after Save the layout is stored.
    bool CustomizeLayout() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;

private:
    // The panel as wide as the bar or its own layout, whichever is wider, and as high as the bar.
    void FitPanel();
    void FormCreate();
    void BindCommands();
    void ApplyButtonImages();
    void SetLargeIcons(bool large);
    void StopMove();
    void RefreshTimerTick();
    void ShowFailure(const std::exception& error);

    ITopBarHost& m_host;
    std::unique_ptr<Ui::TfrmTopBar> m_ui;
    bool m_fullScreen = false;
    bool m_firstTime = true;
    bool m_loading = false;
    bool m_formStorageActive = false;
    bool m_customizing = false;
    bool m_inMove = false;
    QPoint m_moveStart;
    int m_panelHeight = kDefaultDeskBarHeight;
    TPassFile* m_workingFile = nullptr;
    TInfo2Item* m_selectedItem = nullptr;
    QTimer m_refreshTimer;
    QMetaObject::Connection m_screenWatch;
    QMenu* m_pmCustomize = nullptr;
    QMenu* m_pmTANs = nullptr;
    QMenu* m_pmCustomFields = nullptr;
    QMenu* m_pmFavorites = nullptr;
    QMenu* m_pmGlobalFields = nullptr;
    std::unique_ptr<TTopBarNavigation> m_navigation;
    // Last, so that it goes first: its grab and mode end while the bar is whole.
    std::unique_ptr<TTopBarDragFill> m_dragFill;
};

} // namespace sv
