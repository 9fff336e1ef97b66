#pragma once

#include "mainwindow/TopBarWindow.h"

namespace sv {

class TfrmMain;

// Makes the real top bar over the main window found when the bar is made.
TTopBarFactory MainWindowTopBarFactory();
// Makes the hidden bar, flagged as customising, with its layout loaded and the options applied.
TCustomizingTopBarFactory MainWindowCustomizingTopBarFactory();

} // namespace sv
