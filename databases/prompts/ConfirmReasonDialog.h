#pragma once

#include <QDialog>
#include <QString>

#include <memory>
#include <optional>

namespace Ui {
class TfrmConfirmReason;
}

namespace sv {

class TPassFile;

// Confirms deleting, printing, exporting or moving to the server's recycle bin, with a reason that the
// database or the action may require.
class TfrmConfirmReason : public QDialog
{
    Q_OBJECT

public:
    static constexpr int mrConfirmed = 6;
    static constexpr int mrCancelled = 2;
    static constexpr int kMaxReasonLength = 255;

    explicit TfrmConfirmReason(QWidget* parent = nullptr);
    ~TfrmConfirmReason() override;

    // Mode 1 delete, 2 print, 3 export, 4 move to the server's recycle bin.
    void SetReasonMode(int mode, bool reasonRequired);
    void SetCaptionText(const QString& text);
    // Trimmed.
    QString Reason() const;
    // OK is enabled only while a required reason is given.
    void UpdateActions();

    int FMode = 0;
    bool FReasonRequired = false;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::TfrmConfirmReason> ui;
};

// Each gives the trimmed reason when confirmed (empty where none was needed nor given) and nothing when
// cancelled. A deletion or a move to the server's recycle bin needs a reason when the active view's
// database asks for one (none: no view).
std::optional<QString> AskDeletionReason(const QString& caption, const TPassFile* activeDatabase);
std::optional<QString> AskServerRecycleReason(const QString& caption, const TPassFile* activeDatabase);
std::optional<QString> AskPrintReason(const QString& caption);
std::optional<QString> AskExportReason(const QString& caption);

} // namespace sv
