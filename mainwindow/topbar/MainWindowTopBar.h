#pragma once

#include "mainwindow/TopBarWindow.h"

namespace sv {

class TfrmMain;

// Makes the real top bar over the main window found when the bar is made.
TTopBarFactory MainWindowTopBarFactory();

} // namespace sv
