#pragma once

#include "core/files/CurFile.h"
#include "databases/KeyFileList.h"
#include "ui/base/DialogTemplate.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QToolButton;

namespace sv {

class TFileStorageItem;
class TKeyDerivationRows;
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

    TCurFile FCurFile;
    TFileStorageItem* FFileStorage = nullptr; // not owned
    QStringList FExistingFiles;
    // Milliseconds of a monotonic clock; tests move a fake one.
    std::function<qint64()> Clock;

    QLabel* lblHeader;
    QLabel* lblInstruction;
    QStackedWidget* CardPanel;
    QLineEdit* edbListName;
    // Says why the typed name cannot be used; hidden while it can.
    QLabel* lblNameError;
    QComboBox* cbLocation;
    QPushButton* btnAddStorage;
    QMenu* pmAddStorage;
    QComboBox* cbAuthenticationType;
    QWidget* pnlKeyFile;
    QComboBox* cbExtKeyFile;
    QToolButton* btnExtKeyFile;
    QToolButton* btnExtKeyGenerate;
    QWidget* pnlMasterPassword;
    QLineEdit* edbEnterPassword;
    // Checked (its tag set) while both password boxes mask their input.
    QToolButton* sbnEnterPassword;
    QToolButton* btnEasyPassword;
    QLineEdit* edbRetypePassword;
    QPushButton* btnCheckPwned;
    QLabel* Image1;
    QLabel* lblSecsToCrack;
    QLabel* lblVKbd;
    QComboBox* cbKDFType;
    QPushButton* btnBenchmark;
    QWidget* pnlIterations;
    QSpinBox* nbIterations;
    QWidget* pnlArgon;
    QSpinBox* edArgonMemory;
    QSpinBox* edArgonTimeCost;
    QSpinBox* edArgonParallelism;
    QComboBox* cbAlgorithm;
    QLabel* lblAlgorithm;
    QPlainTextEdit* memComments;
    QPlainTextEdit* memHint;
    // The full path of the file that Finish creates.
    QLabel* lblTargetFile;
    QPushButton* btnBack;
    QPushButton* btnNext;
    QPushButton* btnCancel;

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
    void FormShow();
    void UpdateQualityDisplay();
    // Paints the bar of the last estimate at the confirmation box's width.
    void PaintQualityImage();
    void UpdatePasswordEye();
    // Runs work (which hands its long steps to workers) while the wizard shows that it is busy and
    // takes no input.
    void RunBusy(const std::function<void()>& work);
    std::optional<TKey256> ReadSelectedKeyFile() const;
    TKeyDerivationRows* m_kdfRows;
    bool m_busy = false;
    TVirtualKeyboardLink* m_keyboard;
    int m_qualityScore = 0;
    TKeyFileChooser m_chooseKeyFile;
};

// Shows the wizard modally; with OK the record and the new database are filled and the result is
// true. Errors of the creation reach the caller.
bool ExecuteNewDatabaseWizard(TCurFile& file, std::unique_ptr<TPassFile>& database, TFileStorageItem* storage);

} // namespace sv
