#pragma once

#include "core/files/CurFile.h"
#include "databases/KeyFileList.h"
#include "ui/base/DialogTemplate.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QMenu;

namespace Ui {
class TfrmNewFile;
}

namespace sv {

class TFileStorageItem;
class TPassFile;
class TVirtualKeyboardLink;

// The text of the benchmark's answer for the milliseconds the derivation took.
QString BenchmarkAdvice(qint64 milliseconds);

// The new-database wizard: name and location, protection, key derivation and cipher, description and
// hint. Finish derives the key, builds the new database and writes it as a container file.
class TfrmNewFile : public TfrmDialogTemplate
{
public:
    explicit TfrmNewFile(QWidget* owner = nullptr);
    ~TfrmNewFile() override;

    Ui::TfrmNewFile& Form() const { return *ui; }
    void SetCurFile(const TCurFile& file) { FCurFile = file; }
    void SetFileStorage(TFileStorageItem* storage) { FFileStorage = storage; }
    // Milliseconds of a monotonic clock; tests move a fake one.
    void SetClock(std::function<qint64()> clock) { Clock = std::move(clock); }

    int Card() const;
    void SetCard(int card);
    void BuildLocations();
    void UpdateActions();
    void btnNextClick();
    void btnBackClick();
    void btnBenchmarkClick();
    void cbAuthenticationTypeChange();
    void cbKDFTypeChange();
    void cbAlgorithmChange();
    void edbEnterPasswordChange();
    void sbnEnterPasswordClick();
    void btnEasyPasswordClick();
    void btnExtKeyFileClick();
    void btnExtKeyGenerateClick();
    void lblVKbdClick();
    // False after showing why the card cannot be left.
    bool ValidateCard();
    // Raises the system's text of error 3 when the databases folder is missing.
    void ListExistingFiles();
    void ApplySecuritySettings(TCurFile& file);
    // Fills the record and the database; false (nothing created) when the key file cannot be read.
    bool CreateDatabase(TCurFile& file, std::unique_ptr<TPassFile>& database);

    // The file name of the new database: the typed name, trimmed, with the extension ".vlte".
    QString DatabaseFileName() const;
    // Why the typed name cannot name a file in the databases folder; empty when it can.
    QString NameProblem() const;
    // The full path of the file the wizard creates.
    QString TargetFilePath() const;
    bool IsBusy() const noexcept { return m_busy; }
    // Whether the keyboard link last heard that the keyboard is shown.
    bool KeyboardShown() const noexcept;
    void SetKeyFileChooser(TKeyFileChooser chooser) { m_chooseKeyFile = std::move(chooser); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    std::unique_ptr<Ui::TfrmNewFile> ui;
    TCurFile FCurFile;
    TFileStorageItem* FFileStorage = nullptr; // not owned
    QStringList FExistingFiles;
    std::function<qint64()> Clock;
    // The Home page's commands that add a storage location.
    QMenu* pmAddStorage;

    void FormShow();
    void UpdateQualityDisplay();
    // Paints the bar of the last estimate at the confirmation box's width.
    void PaintQualityImage();
    void UpdatePasswordEye();
    // Runs work (which hands its long steps to workers) while the wizard shows that it is busy and
    // takes no input.
    void RunBusy(const std::function<void()>& work);
    std::optional<TKey256> ReadSelectedKeyFile() const;
    bool m_busy = false;
    TVirtualKeyboardLink* m_keyboard;
    int m_qualityScore = 0;
    TKeyFileChooser m_chooseKeyFile;
};

// Shows the wizard modally; with OK the record and the new database are filled and the result is
// true. Errors of the creation reach the caller.
bool ExecuteNewDatabaseWizard(TCurFile& file, std::unique_ptr<TPassFile>& database, TFileStorageItem* storage);

} // namespace sv
