#pragma once

#include <QDialog>
#include <QString>

#include <memory>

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

// Each gives 6 when confirmed, with the trimmed reason, and 2 when cancelled. A deletion or a move to the
// server's recycle bin needs a reason when the active view's database asks for one (none: no view).
int AskDeletionReason(const QString& caption, QString& reason, const TPassFile* activeDatabase);
int AskServerRecycleReason(const QString& caption, QString& reason, const TPassFile* activeDatabase);
int AskPrintReason(const QString& caption, QString& reason);
int AskExportReason(const QString& caption, QString& reason);

} // namespace sv
