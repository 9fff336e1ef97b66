#pragma once

#include "core/files/CurFile.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TfrmAskPassword;
}

namespace sv {

class TVirtualKeyboardLink;

// The master password (and key file) typed again before printing or exporting. OK closes only when they
// give the open database's key; a wrong input empties the password box and may be tried again at once.
class TfrmAskPassword : public QDialog
{
    Q_OBJECT

public:
    // file is the active view's record with its key; it must outlive the dialog.
    TfrmAskPassword(const TCurFile& file, int mode, QWidget* parent = nullptr);
    ~TfrmAskPassword() override;

    void btnOKClick();
    void btnExtKeyFileClick();

    // 1 export, 0 printing: the texts are the same.
    int Mode() const noexcept { return m_mode; }

private:
    // The key of the typed input; none when the key file could not be read or the derivation failed
    // (the user has been told).
    std::optional<TKey256> TypedKey();

    std::unique_ptr<Ui::TfrmAskPassword> ui;
    const TCurFile& FFile;
    int m_mode;
    TVirtualKeyboardLink* m_keyboard;
};

// The active view's master password typed again; activeFile is its record, none without an active view
// (false). True at once for the types that no typed input proves (key file only, the account and the
// identity providers). A passkey database asks its passkey again instead.
bool ConfirmMasterPassword(int mode, const TCurFile* activeFile);

} // namespace sv
