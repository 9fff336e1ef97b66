#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QFileDialog;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace sv {

// A custom browser's value: its path, U+0001 and its parameters, trimmed as a whole, so that a browser
// without parameters is stored as its bare path.
QString JoinBrowserValue(const QString& path, const QString& parameters);
// The path and parameters of a value, each trimmed; all of it is the path without U+0001.
std::pair<QString, QString> SplitBrowserValue(const QString& value);
// The line of a row "description=value" in the list: "description (value)".
QString CustomBrowserLine(const QString& row);

// "Custom Browser": the description, path and parameters of one browser.
class TfrmCustomBrowser : public QDialog
{
public:
    explicit TfrmCustomBrowser(QWidget* parent = nullptr);

    void SetBrowser(const QString& description, const QString& value);
    QString Description() const;
    QString Value() const;

    QLineEdit* edtDescription;
    QLineEdit* edtPath;
    QLineEdit* edtParameters;
    QLabel* Image1;
    QPushButton* bbnOk;

private:
    void PathChanged();
    void BrowseForPath();
    void UpdateOkButton();
};

// "Custom Web Browsers": the user's list of browsers, edited in a working copy.
class TfrmCustomBrowsers : public QDialog
{
public:
    explicit TfrmCustomBrowsers(QWidget* parent = nullptr);

    // The working copy, shown in the list; the row of name and value is selected when there is one.
    void SetBrowsers(const QStringList& rows, const QString& name, const QString& value);

    QStringList FTempList;
    QListWidget* lbServers;
    QAction* acAdd;
    QAction* acEdit;
    QAction* acDelete;
    QAction* acClear;

    // How a browser is edited and how a deletion is confirmed; the dialogs by default, fakes in tests.
    std::function<bool(QString& description, QString& value)> EditBrowser;
    std::function<bool(const QString& question)> Confirm;

private:
    void Add();
    void Edit();
    void Delete();
    void Clear();
    void UpdateActions();
};

// Edits one browser; true after OK with the description and value given back.
bool ShowCustomBrowserDialog(QString& description, QString& value);
// Edits the custom browsers of the application settings; after OK they are replaced, the program's browser
// list is rebuilt (through onChanged) and the selected row's name and value are given back.
bool ShowCustomBrowsersDialog(QString& name, QString& value, const std::function<void()>& onChanged = {});

} // namespace sv
