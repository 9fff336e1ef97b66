#include "entries/dialogs/EntryDialogEnvironment.h"

#include "databases/prompts/SecondPasswordDialog.h"
#include "entries/dialogs/DatePicker.h"
#include "services/launchers/OpenWithChooser.h"
#include "storage/certs/widgets/CertificateViewer.h"
#include "ui/widgets/TaskDialog.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QWidget>

#include <cmath>

namespace sv {

namespace {

// Asks the desktop for its program for the type; without the desktop's query the opener itself decides.
bool DesktopHasHandler(const QString& mimeType)
{
    const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (query.isEmpty())
        return true;
    QProcess process;
    process.start(query, {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    if (!process.waitForFinished(2000))
        return true;
    return !process.readAllStandardOutput().trimmed().isEmpty();
}

} // namespace

TEntryDialogEnvironment& EntryDialogEnvironment()
{
    static TEntryDialogEnvironment environment{
        [] { return Now(); },
        [](const QWidget& widget) {
            const QScreen* screen = widget.screen() ? widget.screen() : QGuiApplication::primaryScreen();
            return screen ? screen->availableGeometry() : QRect(0, 0, 1280, 1024);
        },
        0,
        [](QWidget* owner, bool save, const QString& filters, const QString& proposed) -> std::optional<TFileChoice> {
            QFileDialog dialog(owner, QString(), proposed, filters);
            dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
            dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
            if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
                return std::nullopt;
            return TFileChoice{dialog.selectedFiles().first(),
                               int(dialog.nameFilters().indexOf(dialog.selectedNameFilter())) + 1};
        },
        [](const QString& currentHash, TWipingString& newPassword) {
            return ExecuteChangeSecondPassword(currentHash, newPassword);
        },
        {},
        [](QWidget* owner, const QString& title, const QString& start) {
            return QFileDialog::getExistingDirectory(owner, title, start);
        },
        [](QWidget* owner, TTaskDialog& dialog) { return dialog.Execute(owner); },
        [](const QString& mimeType) { return DesktopHasHandler(mimeType); },
        [](QWidget* owner, const QString& title, const TCertificateSummary& certificate) {
            ShowCertificateDialog(owner, title, certificate);
        },
        [](QWidget* owner, const QString& path) { return OfferOpenWithChooser(path, PortalParentWindow(owner)); },
    };
    return environment;
}

QString EntryDialogChooseFolder(QWidget* owner, const QString& title, const QString& start)
{
    return EntryDialogEnvironment().ChooseFolder(owner, title, start);
}

int EntryDialogTaskDialog(QWidget* owner, TTaskDialog& dialog)
{
    return EntryDialogEnvironment().RunTaskDialog(owner, dialog);
}

bool EntryDialogHasDesktopHandler(const QString& mimeType)
{
    return EntryDialogEnvironment().HasDesktopHandler(mimeType);
}

bool EntryDialogOfferOpenWith(QWidget* owner, const QString& path)
{
    return EntryDialogEnvironment().OfferOpenWith(owner, path);
}

QString PortalParentWindow(const QWidget* window)
{
    if (window == nullptr || QGuiApplication::platformName() != QStringLiteral("xcb"))
        return QString();
    return QStringLiteral("x11:") + QString::number(window->window()->winId(), 16);
}

TDateTime EntryDialogNow()
{
    return EntryDialogEnvironment().Now();
}

QDate EntryDialogToday()
{
    return DayNumberToDate(EntryDialogNow());
}

TDateTime EntryDialogTodayNumber()
{
    return std::floor(EntryDialogNow());
}

} // namespace sv
