#pragma once

#include <QDialog>

#include <cstdint>

class QLabel;
class QProgressBar;
class QPushButton;

namespace sv {

// How long the error state waits for an answer before it counts as Cancel.
inline constexpr std::uint32_t kProgressErrorTimeoutMs = 30000;

// A title line, a detail line, a bar and Cancel and Ignore, shown without being modal during loops
// over many items. Closing it only hides it and counts as Cancel; HideProgress frees it.
class TfrmProgress : public QDialog
{
public:
    explicit TfrmProgress(QWidget* parent = nullptr);

    QWidget* Panel1;
    QLabel* Image1;
    QLabel* Label1;
    QLabel* Label2;
    QProgressBar* ProgressBar1;
    QWidget* pnlBottom;
    QPushButton* btnIgnore;
    QPushButton* btnCancel;

    // A maximum of 0 or less gives the marquee bar, otherwise a normal bar at the position.
    void SetBar(int position, int maximum);
    bool IsMarquee() const;
    // The error colour stays until the window goes.
    void SetBarError();
    bool IsBarInError() const;

    // Sets ProgressCancelled and TransferCancelled.
    void btnCancelClick();
    // Sets ProgressIgnored.
    void btnIgnoreClick();

protected:
    // Esc answers the Cancel button.
    void reject() override;
    // FormClose: counts as Cancel of the loop, not of a transfer; the window is only hidden.
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_barInError = false;
};

// The progress window while it exists, else null.
TfrmProgress* ProgressWindow();

// Clears ProgressCancelled, ProgressIgnored and TransferCancelled, creates the window when there is
// none and shows it. Empty texts keep the lines as they are (the detail line) .
void ShowProgress(const QString& caption, const QString& detail, int position, int maximum);
// Nothing without a window; the flags stay as they are.
void UpdateProgress(const QString& caption, const QString& detail, int position, int maximum);
// The error state: waits for Ignore (returns), or Cancel, closing the window or 30 s without an
// answer (throws EAbort). Nothing without a window.
void ShowProgressError(const QString& message, const QString& detail);
// Frees the window and clears ProgressCancelled; TransferCancelled stays until the next ShowProgress.
void HideProgress();

} // namespace sv
