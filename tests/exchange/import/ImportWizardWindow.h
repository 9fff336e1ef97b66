#pragma once

#include "tests/mainwindow/TwoDatabasesWindow.h"

#include "exchange/import/ImportWizard.h"
#include "tests/services/support/RecordingMessageBoxes.h"
#include "tests/support/ScopedInstall.h"
#include "view/exchange/ExchangeDialogs.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <functional>

namespace sv {

// The program's main window with the exchange dialogs installed as the program installs them, the
// database of tab 2 in front with its first folder shown, and CSV files of the test's own.
class ImportWizardWindow : public TwoDatabasesWindow
{
protected:
    ImportWizardWindow();

    TMainView& Front() const { return View(2); }
    // The first folder of the front database that holds entries.
    TInfo2Items& Folder() const;
    QString WriteFile(const QByteArray& bytes, const QString& name = QStringLiteral("import.csv")) const;

    // Chooses Tools > Import and runs act in the wizard once it is open.
    void ChooseToolsImport(const std::function<void(TfrmImportWizard&)>& act);

    // Page 0 with format 1 and the file.
    static void ChooseCsv(TfrmImportWizard& wizard, const QString& path);
    static void ClickNext(TfrmImportWizard& wizard);
    static QStringList GridTargets(const TfrmImportWizard& wizard);

    test::TScopedInstall<IExchangeDialogs> m_exchange{SetExchangeDialogs, nullptr};
    test::TRecordingMessageBoxes m_boxes;
    QTemporaryDir m_files;
};

} // namespace sv
