/*
 * Supplies the main window with its real dialogs, views and program starts, as a set of functions
 * in one object. The window calls these members and never builds a dialog itself here, so each can
 * be exchanged on its own. The dialogs look up the active window when they are called, not when
 * the set is made, and so belong to whatever window is in front.
 */
#include "databases/wizard/NewFile.h"
#include "mainwindow/MainViewTab.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/RatingPrompt.h"
#include "mainwindow/topbar/MainWindowTopBar.h"
#include "ui/widgets/TaskDialog.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QUrl>

namespace sv {

TMainWindowServices TMainWindowServices::ForProgram()
{
    TMainWindowServices services;
    // The factory's capture shares ownership, so the host lives as long as the factory or a copy
    // of it. The tabs get only a plain pointer and must not outlive that.
    auto host = std::make_shared<TMainWindowViewHost>();
    services.ViewFactory = [host](const TCurFile& file, QWidget* parent) -> std::unique_ptr<IDatabaseView> {
        return std::make_unique<TMainViewTab>(file, parent, host.get());
    };
    services.TopBarFactory = MainWindowTopBarFactory();
    services.CustomizingTopBarFactory = MainWindowCustomizingTopBarFactory();
    services.LocalCopyQuestion = [](const QString& title, const QString& text) {
        TTaskDialog dialog;
        dialog.Title = title;
        dialog.Text = text;
        dialog.MainIcon = QMessageBox::Warning;
        dialog.CommonButtons = QMessageBox::Cancel;
        // The number beside each caption is what Execute returns for that button, so it has to
        // match a case below.
        dialog.Buttons = {{QStringLiteral("Open Anyway"), 6}, {QStringLiteral("Open in Offline Mode"), 11}};
        dialog.DefaultResult = 6;
        switch (dialog.Execute(QApplication::activeWindow())) {
        case 6:
            return TLocalCopyAnswer::OpenAnyway;
        case 11:
            return TLocalCopyAnswer::OpenOffline;
        // Cancel and any other result end here, so neither way of opening is taken without a clear
        // choice.
        default:
            return TLocalCopyAnswer::Cancel;
        }
    };
    services.OpenDialog = [](const QString& filter, const QString& folder) {
        QFileDialog dialog(QApplication::activeWindow(), QStringLiteral("Open Database"), folder, filter);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setOption(QFileDialog::ReadOnly, false);
        // Cancelling gives an empty string, and value(0) gives the same for an empty selection, so
        // the caller has one case to test.
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };
    services.SurveyPrompt = [] {
        TTaskDialog dialog;
        dialog.Title = QStringLiteral("We need your help:");
        dialog.Text = QStringLiteral("Please take 5 minutes to complete our survey.");
        // Without a standard button, a result other than the three below means the box was just
        // closed. That is reported as Closed, apart from "Remind me later".
        dialog.CommonButtons = QMessageBox::NoButton;
        dialog.Buttons = {{QStringLiteral("Take survey"), 6},
                          {QStringLiteral("Remind me later"), 7},
                          {QStringLiteral("Do not ask again"), 13}};
        switch (dialog.Execute(QApplication::activeWindow())) {
        case 6:
            return TSurveyAnswer::TakeSurvey;
        case 7:
            return TSurveyAnswer::RemindLater;
        case 13:
            return TSurveyAnswer::NeverAgain;
        default:
            return TSurveyAnswer::Closed;
        }
    };
    services.BeginnerModeQuestion = [] {
        // Closing the box with Escape counts as No.
        return QMessageBox::question(QApplication::activeWindow(), QStringLiteral("Beginner Mode"),
                                     QStringLiteral("You are still running the program in Beginner Mode. Would you "
                                                    "like to switch to Expert Mode and get access to additional "
                                                    "features?")) == QMessageBox::Yes;
    };
    services.OpenAddress = [](const QString& address) { QDesktopServices::openUrl(QUrl(address)); };
    // The started program runs on after this one ends. Arguments go as a list, so spaces in them
    // need no quoting.
    services.StartProgram = [](const QString& program, const QStringList& arguments) {
        QProcess::startDetached(program, arguments);
    };
    services.NewDatabaseWizard = ExecuteNewDatabaseWizard;
    services.RatingPrompt = [] { return ShowRatingPrompt(QApplication::activeWindow()); };
    services.ExternalFilesDialog = [](bool decrypt) {
        QFileDialog dialog(QApplication::activeWindow());
        dialog.setNameFilter(decrypt ? QStringLiteral("Sentrova Vault encrypted files (*.vlfe *.vlfz)")
                                     : QStringLiteral("All Files (*)"));
        // Several files may be chosen; cancelling gives an empty list.
        dialog.setFileMode(QFileDialog::ExistingFiles);
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
    };
    return services;
}

} // namespace sv
