#pragma once

#include "core/common/DateTimes.h"
#include "core/common/WipingString.h"

#include <QDate>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace sv {

class TInfo2Item;
class TTaskDialog;
struct TCertificateSummary;

// A file the user chose, with the 1-based index of the filter chosen with it.
struct TFileChoice
{
    QString FileName;
    int FilterIndex = 1;
};

// Filters as the file dialogs take them, entries separated by ";;".
using TFileChooser = std::function<std::optional<TFileChoice>(QWidget* owner, bool save, const QString& filters,
                                                              const QString& proposed)>;

// What the entry dialog asks of the clock, the screen and the file dialogs; tests replace it.
struct TEntryDialogEnvironment
{
    // Now, as a day number with the time of day.
    std::function<TDateTime()> Now;
    // The work area of the screen the dialog lies on.
    std::function<QRect(const QWidget&)> WorkArea;
    // The dialog's pixels per inch over 96; 0 takes it from the dialog's screen.
    float Scale = 0;
    // The open or save dialog; none when cancelled.
    TFileChooser ChooseFile;
    // Asks for the current second password (when there is a hash) and twice for the new one.
    std::function<bool(const QString& currentHash, TWipingString& newPassword)> ChangeSecondPassword;
    // The web-form data editor on the entry; true on OK. The program installs it.
    std::function<bool(QWidget* owner, TInfo2Item& entry)> EditWebFormData;
    // The folder browser; an empty text when cancelled.
    std::function<QString(QWidget* owner, const QString& title, const QString& start)> ChooseFolder;
    // Shows a task dialog and returns its result.
    std::function<int(QWidget* owner, TTaskDialog& dialog)> RunTaskDialog;
    // Whether the desktop has a program for files of the MIME type.
    std::function<bool(const QString& mimeType)> HasDesktopHandler;
    // Shows a certificate read from a key row, read-only.
    std::function<void(QWidget* owner, const QString& title, const TCertificateSummary& certificate)> ShowCertificate;
    // The desktop's "open with" chooser for a file no handler took; false when the desktop offers none.
    std::function<bool(QWidget* owner, const QString& path)> OfferOpenWith;
};

TEntryDialogEnvironment& EntryDialogEnvironment();
// The environment's folder browser, task dialog and handler question.
QString EntryDialogChooseFolder(QWidget* owner, const QString& title, const QString& start);
int EntryDialogTaskDialog(QWidget* owner, TTaskDialog& dialog);
bool EntryDialogHasDesktopHandler(const QString& mimeType);
bool EntryDialogOfferOpenWith(QWidget* owner, const QString& path);
// How the portal names the window: "x11:" and its hexadecimal id on X11, else nothing.
QString PortalParentWindow(const QWidget* window);
TDateTime EntryDialogNow();
QDate EntryDialogToday();
// Today's whole day number.
TDateTime EntryDialogTodayNumber();

} // namespace sv
