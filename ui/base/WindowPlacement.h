#pragma once

class QWidget;

namespace sv {

// Centres the window on the main window while that is visible, otherwise on the screen.
void CenterOnMainForm(QWidget& window);

// The main window as a widget; null when none is registered.
QWidget* MainForm();

} // namespace sv
