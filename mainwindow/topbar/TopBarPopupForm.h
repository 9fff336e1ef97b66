#pragma once

#include <QPoint>
#include <QRect>
#include <QWidget>

#include <cstdint>

class QTreeView;

namespace sv {

// How long after its last hiding a pop-up stays closed when asked again: the click that closed it must
// not open it anew.
inline constexpr std::uint32_t kPopupReopenDelayMs = 200;

// The edges a press at this point of a pop-up of that size resizes, within grip pixels of them; none
// inside.
Qt::Edges PopupGripEdges(QPoint at, QSize size, int grip);

// The borderless pop-up that drops from a control of the bar (the folder box, the search box) and hosts
// one tree. A grabbing pop-up closes at a click elsewhere; one kept open (the search results) never takes
// the focus from the box the user types in.
class TTopBarPopupForm : public QWidget
{
    Q_OBJECT

public:
    // parentControl: the control to drop from; its window owns the pop-up.
    TTopBarPopupForm(QWidget& parentControl, bool keepOpen);

    QWidget& ParentControl() const { return FParent; }
    QTreeView* Tree() const { return FTree; }
    bool KeepOpen() const { return FKeepOpen; }
    // Shows the pop-up below the control (above it when it would leave the monitor's work area); within
    // the reopen delay of its last hiding the focus goes to focusHolder instead. False when not shown.
    bool Popup(QWidget* focusHolder);
    // The pop-up's size at 96 dots per inch, as the options store it, and back.
    QSize SizeAt96Dpi() const;
    void ResizeFrom96Dpi(QSize size);
    int FromDpi96(int value) const;
    int ToDpi96(int value) const;

protected:
    // The hosted tree, once the form's layout holds it.
    void SetTree(QTreeView& tree);
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int GripSize() const;

    QWidget& FParent;
    QTreeView* FTree = nullptr;
    std::uint32_t FHideTick = 0;
    bool FHiddenOnce = false;
    bool FKeepOpen;
    Qt::Edges m_resizing;
    QPoint m_resizeStart;
    QRect m_startGeometry;
};

} // namespace sv
