#pragma once

#include <QIcon>
#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

class QAction;

namespace sv {

class TInfo2Item;

// Where the last click into another program landed, and the window there: program-wide, for the
// commands that type at the drop (the insert-data menu).
struct TDropTarget
{
    QPoint Point;
    std::optional<std::uint64_t> Window;
};
TDropTarget& DropTarget();

// The picture that follows the pointer while a click into another program is awaited: a small frameless
// window beside the pointer (there is no global mouse hook). It holds the pointer grab, since an X11 grab
// needs a mapped window and the main window is hidden meanwhile; the next left press is reported with its
// screen position, and Released tells that the grab ended (a drop, Cancel, Esc, the window going).
class TDragImageWindow : public QWidget
{
    Q_OBJECT

public:
    explicit TDragImageWindow(const QPixmap& image);
    ~TDragImageWindow() override;

    // Grabs the pointer and the keyboard once the window is mapped; retried until the server grants them.
    void Grab();
    bool Grabbed() const { return m_grabbed; }
    void Ungrab();

signals:
    void LeftPressed(const QPoint& screenPoint);
    void EscapePressed();
    void Released();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_image;
    bool m_grabbed = false;
    int m_grabAttempts = 0;
};

// Shows the image beside the pointer (x + 16) and grabs the pointer for it; false, changing nothing,
// while one runs already. Without grab the caller holds the pointer and moves the image (MoveDragImage).
bool BeginDragImage(const QPixmap& image, bool grab = true);
void MoveDragImage(const QPoint& pointer);
// Ends it; harmless when none runs.
void EndDragImage();
TDragImageWindow* DragImageWindow();

// The view's auto-completion from the command to the click that ends it: the main window hides, the mode
// window and the drag image show; a left press outside the mode window double-clicks there and plays the
// entry's sequence; then (also after Cancel or Esc) the main window shows again and the mode ends.
class TAutoCompletion : public QObject
{
    Q_OBJECT

public:
    // Whether an auto-completion waits for its click, program-wide.
    static bool Running();
    // The entry to play, looked up again at the click: none when it (or its view) went meanwhile.
    using TEntryLookup = std::function<TInfo2Item*()>;
    // Starts the wait; false when one runs already or the image cannot follow the pointer.
    static bool Start(TEntryLookup entry, QWidget* mainWindow, const QString& name, const QIcon& icon);
    // Ends the wait without typing.
    static void Cancel();

    // The end of auto-completion: the left press at the screen point.
    void WMLButtonDown(const QPoint& screenPoint);

private:
    TAutoCompletion(TEntryLookup entry, QWidget* mainWindow);
    // The capture-loss handling: closes the mode window, shows the main window again, clears the mode.
    void End();

    TEntryLookup m_entry;
    QPointer<QWidget> m_mainWindow;
    bool m_playing = false;
};

class TMainView;

// The view's Auto-completion command (F6): the checks, the mass-access guard shared with copying, then
// the wait for the click into the target.
void AutoCompleteActiveEntry(TMainView& view);

// A value of the insert-data menu chosen: the item's hint (its status tip) holds the value protected
// with the string cipher; it is typed at the drop point into the target window and wiped.
void InsertDataClick(TMainView& view, const QAction& item);

} // namespace sv
