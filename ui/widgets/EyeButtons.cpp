/*
 * Picks the eye image from the state of a password edit or a tool button and stores the image
 * index beside the icon. Nothing here listens for changes, so callers must call again after the
 * state changes.
 */
#include "ui/widgets/EyeButtons.h"

#include "services/images/SvgImages.h"

#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QPixmap>

namespace sv {
namespace {

QIcon EyeIcon(const TVirtualImageList& list, bool masked)
{
    return QIcon(QPixmap::fromImage(list.Image(PasswordEyeImageIndex(masked))));
}

} // namespace

void SetPasswordEyeButton(QLineEdit* edit, QAction* eyeButton, const TVirtualImageList& svgSmall)
{
    Q_ASSERT(edit && eyeButton);
    // Other echo modes, NoEcho among them, count as not masked.
    const bool masked = edit->echoMode() == QLineEdit::Password;
    eyeButton->setIcon(EyeIcon(svgSmall, masked));
    eyeButton->setData(PasswordEyeImageIndex(masked));
}

void UpdateEyeToolButton(QAbstractButton* button, const TVirtualImageList& svgSmall)
{
    Q_ASSERT(button);
    const bool down = button->isChecked() || button->isDown();
    button->setIcon(EyeIcon(svgSmall, down));
    button->setProperty("imageIndex", PasswordEyeImageIndex(down));
}

} // namespace sv
