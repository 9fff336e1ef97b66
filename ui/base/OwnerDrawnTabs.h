#pragma once

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QTabBar>
#include <QTabWidget>

namespace sv {

// Lengths of the tab drawing at 96 dpi (Qt logical pixels).
inline constexpr int kCloseButtonRightGap = 4;
inline constexpr int kTabTextLeftInset = 4;
inline constexpr int kTabTextRightInset = 18;
inline constexpr int kTabIconTextGap = 4;
inline constexpr int kTabDragThreshold = 5;

// The close button of a tab: the full height of the tab as drawn (the selected tab at the top or
// bottom is 2 pixels taller each way), the button's width, its right edge 4 pixels left of the
// tab's right edge. Empty for a tab without a rectangle.
QRect CloseButtonRect(const QRect& tabRect, bool selected, QTabBar::Shape shape, int buttonWidth);

// Tabs drawn by us, each with a close button that sends WM_CLOSE_TAB with its index to the window
// that owns the tabs. The two kinds differ in which tabs carry a button and where the message goes.
class TStyledTabBar : public QTabBar
{
public:
    struct TTabText
    {
        QRect Rect;
        QFont Font;
        QString Text; // shortened in the middle when it does not fit
    };

    // The tab whose close button is under the mouse; -1 for none.
    int HotIndex() const { return FHotIndex; }
    virtual bool CarriesCloseButton(int index) const = 0;
    QRect GetCloseButtonRect(int index) const;
    // Where the tab's icon is drawn, left of its caption; empty for a tab without an icon.
    QRect TabIconRect(int index) const;
    // Where and how the tab's caption is drawn (tabs at the top or bottom), beside its icon.
    TTabText TabTextLayout(int index) const;

protected:
    explicit TStyledTabBar(QWidget* parent);
    // Null: the message goes nowhere.
    virtual QObject* CloseMessageReceiver() const = 0;

    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int CloseButtonWidth() const;
    int CloseButtonAt(const QPoint& position) const;
    void DrawTab(QPainter& painter, int index);

    int FHotIndex = -1;
};

// The main window's tabs: the Home tab (index 0) has no close button and never moves; the others
// can be reordered with the mouse. The close message goes to the main window.
class TTabControlStyleHookMain : public TStyledTabBar
{
public:
    explicit TTabControlStyleHookMain(QWidget* parent = nullptr);

    bool CarriesCloseButton(int index) const override { return index > 0; }
    bool IsDragging() const { return m_dragging; }

protected:
    QObject* CloseMessageReceiver() const override;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void ForgetDrag();

    int m_dragIndex = -1;
    QPoint m_dragStart;
    bool m_dragging = false;
};

// The built-in browser's tabs: every tab has a close button; the message goes to the browser window.
class TTabControlStyleHookBrowser : public TStyledTabBar
{
public:
    explicit TTabControlStyleHookBrowser(QWidget* parent = nullptr);

    bool CarriesCloseButton(int index) const override { return index >= 0; }

protected:
    QObject* CloseMessageReceiver() const override;
};

// A page control whose tab bar is one of the kinds above.
class TStyledPageControl : public QTabWidget
{
public:
    TStyledPageControl(TStyledTabBar* tabs, QWidget* parent);
    TStyledTabBar* StyledTabBar() const { return m_tabs; }

private:
    TStyledTabBar* m_tabs;
};

// The main window's page control: Home tab first, then one tab per open database.
class TMainPageControl : public TStyledPageControl
{
public:
    explicit TMainPageControl(QWidget* parent = nullptr);
    TTabControlStyleHookMain* MainTabBar() const;
};

} // namespace sv
