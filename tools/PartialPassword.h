#pragma once

#include <QDialog>
#include <QPoint>
#include <QRect>

#include <cstdint>
#include <memory>

class QLabel;
class QLineEdit;
class QTimer;

namespace Ui {
class TfrmPartialPassword;
}

namespace sv {

class TInfo2Item;

// Shows an entry's password one character per numbered column; the ticked positions make a partial password
// that is copied to the clipboard or dragged onto another program's window, where it is typed. The main
// window stays hidden meanwhile, so that the target behind it is reachable.
class TfrmPartialPassword : public QDialog
{
    Q_OBJECT

public:
    static constexpr std::uint32_t kDragDelayMs = 200;
    static constexpr int kImageOffset = 6;

    explicit TfrmPartialPassword(QWidget* owner = nullptr);
    ~TfrmPartialPassword() override;

    Ui::TfrmPartialPassword& Form() const { return *ui; }
    QTimer* DragDetectTimer() const { return m_dragDetectTimer; }

    void LoadEntry(TInfo2Item* entry);
    void BuildPartialPassword();
    void CopyPartialPassword();
    void UpdateActions();

    // The drag from the partial password, in screen coordinates.
    void edtPasswordMouseDown(Qt::MouseButton button, const QPoint& screenPoint);
    void DragDetectTimerTimer(const QPoint& cursor);
    void edtPasswordMouseMove(const QPoint& screenPoint);
    void edtPasswordMouseUp(const QPoint& screenPoint);

    QRect FDragRect;
    std::uint32_t FDragStartTick = 0;
    bool FDragStarted = false;
    bool FDragging = false;
    TInfo2Item* FSelectedItem = nullptr;
    bool FMainFormVisible = false;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AddPositionColumn(int position, QChar character);
    void chkHideClick();
    void chkTopMostClick();
    // Whether the point lies on one of the program's own windows.
    bool OnOwnWindow(const QPoint& screenPoint) const;

    std::unique_ptr<Ui::TfrmPartialPassword> ui;
    QTimer* m_dragDetectTimer = nullptr;
    std::unique_ptr<QLabel> m_dragImage;
};

// The builder for the entry, run modally; true when the user chose "Copy to Clipboard".
bool ShowPartialPassword(TInfo2Item* entry);

// The program's tick count in milliseconds, wrapping at 32 bits.
std::uint32_t PartialPasswordTicks();

} // namespace sv
