#pragma once

#include <QIcon>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;

namespace Ui {
class AutoCompleteMode;
}

namespace sv {

// The small always-on-top window that tells the user to click into the target program while a view
// waits for that click (or, in suggest-password mode, for a click on a window's title bar). Cancel and
// Esc end the mode: the window says so with Cancelled, and the one that waits ends it.
class TfrmAutoCompleteMode : public QWidget
{
    Q_OBJECT

public:
    TfrmAutoCompleteMode(const QString& entryName, const QIcon& entryIcon, QWidget* parent = nullptr);
    ~TfrmAutoCompleteMode() override;

    // Switches to suggest-password mode.
    void SetSuggestMode();
    bool FSuggestMode = false;

    QLabel* Label1() const;
    QLabel* Label2() const;
    QPushButton* btnCancel() const;

signals:
    void Cancelled();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::unique_ptr<Ui::AutoCompleteMode> m_ui;
};

// Where the window sits: 4 pixels inside the corner of the work area that "AutoCompletePos" names
// (0 bottom left, 1 bottom right, 2 top right, 3 top left).
QRect AutoCompleteModePlace(const QRect& workArea, const QSize& size, int corner);

// The open mode window, none when no mode runs.
QPointer<TfrmAutoCompleteMode>& AutoCompleteModeWindow();
TfrmAutoCompleteMode* ShowAutoCompleteMode(const QString& entryName, const QIcon& entryIcon);
TfrmAutoCompleteMode* ShowSuggestPasswordMode(const QIcon& icon);

} // namespace sv
