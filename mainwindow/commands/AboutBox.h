#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class TfrmAbout;
}

namespace sv {

class TSVGIconImage;

// The About box: product name, program version, product picture. Esc and OK close it.
class TfrmAbout : public QDialog
{
public:
    // Without an owner it is a window of its own, with its own taskbar button.
    explicit TfrmAbout(QWidget* owner = nullptr);
    ~TfrmAbout() override;

    TSVGIconImage* imgSentrovaVault() const;
    QString VersionText() const;

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    // The client area 524 pixels wide at 96 dpi, the picture 280 high; the form shrinks to its content.
    void ApplyLayout();

    std::unique_ptr<Ui::TfrmAbout> ui;
};

// Opens the About box modally inside the modal state. While the main window is hidden the box has no owner,
// so that the taskbar shows it.
void ShowAboutDialog(QWidget* mainWindow);

} // namespace sv
