#pragma once

class QAbstractButton;
class QAction;
class QLineEdit;

namespace sv {

class TVirtualImageList;

// The eye of a password edit shows whether the text is masked: image 54 while it is, 53 while it is
// shown; drawn from the small command icons.
void SetPasswordEyeButton(QLineEdit* edit, QAction* eyeButton, const TVirtualImageList& svgSmall);
// A tool button's eye: 54 while the button is down.
void UpdateEyeToolButton(QAbstractButton* button, const TVirtualImageList& svgSmall);

} // namespace sv
