#pragma once

#include "base/DialogTemplate.h"
#include "files/CurFile.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;

namespace sv {

class TFileStorageItem;
class TPassFile;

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
    // How many master passwords the new database remembers: the local policy's history setting.
    int MasterPasswordHistory;
    // Milliseconds of a monotonic clock; tests move a fake one.
    std::function<qint64()> Clock;

    QLabel* lblHeader;
    QLabel* lblInstruction;
    QStackedWidget* CardPanel;
    QLineEdit* edbListName;
    QComboBox* cbLocation;
    QComboBox* cbAuthenticationType;
    QWidget* pnlKeyFile;
    QComboBox* cbExtKeyFile;
    QWidget* pnlMasterPassword;
    QLineEdit* edbEnterPassword;
    QLineEdit* edbRetypePassword;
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
    // False after showing why the card cannot be left.
    bool ValidateCard();
    // Raises the system's text of error 3 when the databases folder is missing.
    void ListExistingFiles();
    void ApplySecuritySettings(TCurFile& file);
    // Fills the record and the database; false (nothing created) when the key file cannot be read.
    bool CreateDatabase(TCurFile& file, std::unique_ptr<TPassFile>& database);

    // The file name of the new database: the typed name with the extension ".vlte".
    QString DatabaseFileName() const;
    bool IsBusy() const noexcept { return m_busy; }

private:
    // Runs work (which hands its long steps to workers) while the wizard shows that it is busy and
    // takes no input.
    void RunBusy(const std::function<void()>& work);
    std::optional<TKey256> ReadSelectedKeyFile() const;
    bool m_busy = false;
};

// Shows the wizard modally; with OK the record and the new database are filled and the result is
// true. Errors of the creation reach the caller.
bool ExecuteNewDatabaseWizard(TCurFile& file, std::unique_ptr<TPassFile>& database, TFileStorageItem* storage);

} // namespace sv
