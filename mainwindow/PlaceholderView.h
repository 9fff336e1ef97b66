#pragma once

#include "DatabaseView.h"

#include <QPointer>

class QLabel;

namespace sv {

// The view of a database tab while the database view itself is not part of the program: it shows
// which database the tab stands for and that signing in is not available yet.
class TPlaceholderView : public IDatabaseView
{
public:
    TPlaceholderView(const TCurFile& file, QWidget* parent);

    QWidget* Widget() override;
    const TCurFile& CurFile() const override { return m_file; }
    const TCurFile& LockedFile() const override { return m_locked; }
    bool IsLocked() const override { return false; }
    bool HasWorkingFile() const override { return false; }
    bool InitializationRequired() const override { return m_initializationRequired; }
    void SetInitializationRequired(bool required) override { m_initializationRequired = required; }
    void SetFileStorageItem(TFileStorageItem*) override {}
    void PasswordPrompt(const TCurFile& file) override;
    bool CanContinueOnSave() override { return true; }
    void DeleteLocalFile() override {}
    void ClosePasswordFile() override {}
    void LockView() override {}
    void SetShellEntry(const QString&) override {}
    void SetShellPath(const QString&) override {}
    QAction* Action(const QString&) const override { return nullptr; }

private:
    QPointer<QWidget> m_widget;
    QLabel* m_label;
    TCurFile m_file;
    TCurFile m_locked;
    bool m_initializationRequired = false;
};

} // namespace sv
