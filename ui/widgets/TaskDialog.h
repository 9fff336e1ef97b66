#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QAbstractButton;

namespace sv {

struct TTaskButton
{
    QString Caption;
    int Result = 0;
};

// The shared task dialog: a message box whose buttons give the results its callers read, whose verification
// box is its check box, and whose links open only web addresses.
class TTaskDialog
{
public:
    // The results of the common buttons.
    enum TResult : int {
        mrOk = 1,
        mrCancel = 2,
        mrYes = 6,
        mrNo = 7,
        mrClose = 8,
    };

    QString Caption = QStringLiteral("Sentrova Vault");
    QString Title;
    QString Text;
    QString VerificationText;
    bool VerificationChecked = false;
    QMessageBox::Icon MainIcon = QMessageBox::Information;
    QMessageBox::StandardButtons CommonButtons = QMessageBox::Close;
    std::vector<TTaskButton> Buttons;
    int DefaultResult = 0;
    // Opens a link of the text; given only http and https addresses.
    std::function<void(const QString& address)> OpenAddress;

    // Empties everything a caller set before the next use.
    void InitTaskDialog();
    // The box, not shown; Result reads its answer after it has run.
    std::unique_ptr<QMessageBox> Build(QWidget* parent);
    int Result(const QMessageBox& box) const;
    // Shows the box modally; the verification state is kept.
    int Execute(QWidget* parent);
};

// Whether a link of a text may be opened: http and https addresses only.
bool IsWebAddressLink(const QString& link);

} // namespace sv
