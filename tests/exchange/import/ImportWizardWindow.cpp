/*
 * Drives the import wizard through its real widgets on behalf of the tests. The constructor
 * installs the exchange dialogs and shows the folder. A test then writes a file, triggers the menu
 * item and works the pages from inside the callback it passed.
 */
#include "tests/exchange/import/ImportWizardWindow.h"

#include "ui_ImportWizard.h"

#include "core/model/Info2Item.h"
#include "core/model/PassFile.h"
#include "exchange/ExchangeDialogs.h"
#include "mainwindow/MainWindowMenu.h"
#include "tests/support/ModalDialogs.h"
#include "view/MainView.h"
#include "view/lists/ViewLists.h"

#include <QAction>
#include <QFile>

#include <gtest/gtest.h>

namespace sv {

ImportWizardWindow::ImportWizardWindow()
{
    InstallExchangeDialogs();
    Front().Lists().SelectAndShowNode(Front().Lists().FindFolderNode(&Folder()));
}

TInfo2Items& ImportWizardWindow::Folder() const
{
    return *EntryInFolder(Front()).Collection();
}

QString ImportWizardWindow::WriteFile(const QByteArray& bytes, const QString& name) const
{
    // A second call with the same name replaces the first file. The QFile closes when the function
    // returns, so the bytes are written out before a caller uses the path.
    const QString path = m_files.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    return path;
}

void ImportWizardWindow::ChooseToolsImport(const std::function<void(TfrmImportWizard&)>& act)
{
    QAction* item = m_window->Parts().Menu->MenuItem(QStringLiteral("miImportWizard"));
    ASSERT_NE(item, nullptr);
    bool opened = false;
    // Set up before the trigger, and opened is read straight after it, so act has to run while
    // trigger() is still on the stack.
    test::WhenModalOpens<TfrmImportWizard>([&](TfrmImportWizard& wizard) {
        opened = true;
        act(wizard);
    });
    item->trigger();
    EXPECT_TRUE(opened) << "Tools > Import opened no wizard";
}

void ImportWizardWindow::ChooseCsv(TfrmImportWizard& wizard, const QString& path)
{
    wizard.ui->cbFormat->setCurrentIndex(1);
    wizard.ui->edtSource->setText(path);
}

void ImportWizardWindow::ClickNext(TfrmImportWizard& wizard)
{
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(wizard.ui->btnNext->isEnabled());
    wizard.ui->btnNext->click();
}

QStringList ImportWizardWindow::GridTargets(const TfrmImportWizard& wizard)
{
    QStringList targets;
    for (int row = 0; row < wizard.ui->vtCSV->rowCount(); ++row)
        targets << wizard.ui->vtCSV->item(row, 2)->text();
    return targets;
}

} // namespace sv
