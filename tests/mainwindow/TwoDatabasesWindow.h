#pragma once

#include "mainwindow/MainViewTab.h"
#include "tests/mainwindow/MainWindowSandbox.h"

#include <QImage>

namespace sv {

class TInfo2Item;
class TMainView;

// The program's main window with two signed-in copies of a fixture database: "A.vltd" in tab 1 and
// "B.vltd" in tab 2, which is in front.
class TwoDatabasesWindow : public MainWindowSandbox
{
protected:
    TwoDatabasesWindow();
    ~TwoDatabasesWindow() override;

    TMainView& View(int tab) const;
    // The first entry inside a folder of the view's database.
    static TInfo2Item& EntryInFolder(const TMainView& view);
    // The entry as the current row of the view, its folder shown.
    static void SelectEntry(TMainView& view, const TInfo2Item& entry);
    // The picture of the view's first folder-tree node, as the tree draws it.
    static QImage FolderTreeIcon(const TMainView& view);

private:
    void Open(const QString& name);

    // The views' host outlives the window, whose tabs are destroyed after its own members.
    TMainWindowViewHost m_host;
};

} // namespace sv
