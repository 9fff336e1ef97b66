#include "databases/wizard/NewFile.h"
#include "mainwindow/MainViewTab.h"
#include "mainwindow/MainWindow.h"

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
    auto host = std::make_shared<TMainWindowViewHost>();
    services.ViewFactory = [host](const TCurFile& file, QWidget* parent) -> std::unique_ptr<IDatabaseView> {
        return std::make_unique<TMainViewTab>(file, parent, host.get());
    };
    services.LocalCopyQuestion = [](const QString& title, const QString& text) {
        QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Cancel, QApplication::activeWindow());
        QPushButton* anyway = box.addButton(QStringLiteral("Open Anyway"), QMessageBox::AcceptRole);
        QPushButton* offline = box.addButton(QStringLiteral("Open in Offline Mode"), QMessageBox::AcceptRole);
        box.setDefaultButton(anyway);
        box.exec();
        return box.clickedButton() == anyway ? kOpenAnyway : box.clickedButton() == offline ? kOpenOffline : 2;
    };
    services.OpenDialog = [](const QString& filter, const QString& folder) {
        QFileDialog dialog(QApplication::activeWindow(), QStringLiteral("Open Database"), folder, filter);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setOption(QFileDialog::ReadOnly, false);
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };
    services.SurveyPrompt = [] {
        QMessageBox box(QMessageBox::Information, QStringLiteral("We need your help:"),
                        QStringLiteral("Please take 5 minutes to complete our survey."), QMessageBox::NoButton,
                        QApplication::activeWindow());
        QPushButton* take = box.addButton(QStringLiteral("Take survey"), QMessageBox::AcceptRole);
        QPushButton* later = box.addButton(QStringLiteral("Remind me later"), QMessageBox::RejectRole);
        QPushButton* never = box.addButton(QStringLiteral("Do not ask again"), QMessageBox::DestructiveRole);
        box.exec();
        return box.clickedButton() == take    ? kTakeSurvey
               : box.clickedButton() == later ? kRemindLater
               : box.clickedButton() == never ? kDoNotAskAgain
                                              : 0;
    };
    services.BeginnerModeQuestion = [] {
        return QMessageBox::question(QApplication::activeWindow(), QStringLiteral("Beginner Mode"),
                                     QStringLiteral("You are still running the program in Beginner Mode. Would you "
                                                    "like to switch to Expert Mode and get access to additional "
                                                    "features?")) == QMessageBox::Yes;
    };
    services.OpenAddress = [](const QString& address) { QDesktopServices::openUrl(QUrl(address)); };
    services.StartProgram = [](const QString& program, const QStringList& arguments) {
        QProcess::startDetached(program, arguments);
    };
    services.NewDatabaseWizard = ExecuteNewDatabaseWizard;
    return services;
}

} // namespace sv
