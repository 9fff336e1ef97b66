#pragma once

#include <QDialog>

class QVBoxLayout;

namespace sv {

class TSVGIconImage;

// The height of the dialog header in logical pixels: 80 device pixels at every scale.
int DialogHeaderHeight(qreal devicePixelRatio);
// The logo's margin inside the header; it scales with the display like every other length.
inline constexpr int kDialogLogoMargin = 8;

// The base of most dialogs: a header band in the header colour with the product logo across the
// top, a window-coloured background, centred on the main window when shown. A derived dialog puts
// its own controls into ClientArea(), or into the form layout below the header.
class TfrmDialogTemplate : public QDialog
{
public:
    explicit TfrmDialogTemplate(QWidget* owner = nullptr);

    QWidget* Header() const { return FHeader; }
    TSVGIconImage* LogoImage() const { return imgLogotop; }
    QWidget* ClientArea() const { return m_clientArea; }
    QVBoxLayout* FormLayout() const { return m_formLayout; }

protected:
    // DoShow: the header goes back above any top control a derived dialog added to the form layout.
    void showEvent(QShowEvent* event) override;

private:
    void ApplyHeaderHeight();

    QWidget* FHeader;
    TSVGIconImage* imgLogotop;
    QVBoxLayout* m_formLayout;
    QWidget* m_clientArea;
};

} // namespace sv
