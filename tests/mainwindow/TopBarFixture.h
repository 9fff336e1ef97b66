#pragma once

#include "mainwindow/topbar/TopBar.h"
#include "services/options/IniFile.h"
#include "tests/mainwindow/StubTopBarHost.h"
#include "tests/services/support/ProgramSandbox.h"
#include "tests/services/support/SandboxedDataModule.h"
#include "ui_TopBar.h"

#include <QLayout>
#include <QStringList>
#include <QWidget>

namespace sv::test {

// What a top bar of a test stands on: the program's folders and data module in a sandbox, the bar's own
// settings file and a main window, by default one that does nothing. A fixture that derives from it
// before its other members keeps them all alive until its bar has gone.
template <typename THost = StubTopBarHost>
struct TopBarSandbox
{
    ProgramSandbox sandbox;
    TSandboxedDataModule dataModule{sandbox};
    TSVIniFile settings{sandbox.Path(QStringLiteral("bar.cfg"))};
    THost host{settings};
};

// The visible buttons in the order the row shows them.
inline QStringList ShownButtons(const TfrmTopBar& bar)
{
    QStringList names;
    QLayout* row = bar.Form().ToolBar1->layout();
    for (int i = 0; i < row->count(); ++i)
        if (QWidget* button = row->itemAt(i)->widget(); button && !button->isHidden())
            names << button->objectName();
    return names;
}

} // namespace sv::test
