#include "entries/dialogs/EntryDialogEnvironment.h"

#include "databases/prompts/SecondPasswordDialog.h"
#include "entries/dialogs/DatePicker.h"
#include "services/neighbours/FeatureNotAvailable.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace sv {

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
        [](QWidget* owner, TInfo2Item& entry) { return ShowWebFormDataEditor(owner, entry); },
    };
    return environment;
}

bool ShowWebFormDataEditor(QWidget*, TInfo2Item&)
{
    ShowFeatureNotAvailable();
    return false;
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
