#pragma once

class QDialog;
class QVBoxLayout;

namespace sv {

// The width of the buttons of the long-work windows, at 96 dpi.
inline constexpr int kLongWorkButtonWidth = 88;

// Gives a window of long work (the progress window, the wait screen) what both share: not modal, never
// keeping the program running after the main window closed, the client size at 96 dpi, and a column of
// panels from edge to edge, which it returns.
QVBoxLayout& SetUpLongWorkWindow(QDialog& window, int clientWidth, int clientHeight);

} // namespace sv
