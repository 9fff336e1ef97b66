#pragma once

#include "core/common/WipingString.h"

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class TfrmSecondPassword;
}

namespace sv {

class TVirtualKeyboardLink;

// Sets or changes a second password. With a current hash, the current password must be typed first;
// a second password cannot be removed here.
class TfrmSecondPassword : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmSecondPassword(const QString& currentHash, QWidget* parent = nullptr);
    ~TfrmSecondPassword() override;

    // OK closes only when every check passes.
    void done(int result) override;
    // The new password, trimmed.
    TWipingString NewPassword() const;

    QString FOldHash;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Shows the first failure, focusing its box; true when there is none.
    bool CheckInput();

    std::unique_ptr<Ui::TfrmSecondPassword> ui;
    TVirtualKeyboardLink* m_keyboard;
};

// True after OK, with the new second password (trimmed) in newPassword.
bool ExecuteChangeSecondPassword(const QString& currentHash, TWipingString& newPassword);

} // namespace sv
