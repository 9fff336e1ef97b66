#pragma once

#include <QDialog>

#include <array>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

namespace sv {

class TInfo2Item;

// "Sealed access": asks for a reason and requests approval (status 1), tells that the approval is awaited
// (status 2), or breaks the approved seal (status 3). A failed server request keeps the dialog open.
class TfrmSealQuery : public QDialog
{
public:
    // The modal results of the OK button by status.
    static constexpr int mrRequestApproval = 4;
    static constexpr int mrWaiting = 5;
    static constexpr int mrBreakSeal = QDialog::Accepted;

    explicit TfrmSealQuery(QWidget* parent = nullptr);

    // Reads the entry's seal status and shows its card.
    void SetEntry(TInfo2Item* entry);
    // The command icon each card shows, by card.
    static constexpr std::array<int, 3> kCardIcons{66, 83, 28};

    quint16 FSealStatus = 0;
    TInfo2Item* FEntry = nullptr;
    QStackedWidget* CardPanel1;
    QPlainTextEdit* reReasonForAccess;
    QPushButton* bbnOk;
    QPushButton* bbnCancel;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* MakeCard(int card, const QStringList& lines, bool withReason);
    void UpdateOkButton();

    std::array<QLabel*, 3> m_cardIcons{};
    int m_okResult = QDialog::Rejected;
};

// Shows the seal query for the entry inside the modal counter; true only when the seal was broken.
bool ShowSealQueryDialog(TInfo2Item& entry);

} // namespace sv
