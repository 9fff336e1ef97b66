/*
 * Provides an IDatabaseView that stores a widget pointer and a file description and answers other
 * calls with fixed values or empty bodies. A test derives from it and overrides just the calls it
 * cares about.
 */
#pragma once

#include "mainwindow/DatabaseView.h"

namespace sv::test {

// A database tab with an open file that does nothing asked of it; tests override what they watch.
class StubDatabaseView : public IDatabaseView
{
public:
    // The widget is not owned and must outlive its use here, while the file description is copied.
    explicit StubDatabaseView(QWidget* widget = nullptr, const TCurFile& file = {}) : m_widget(widget), m_file(file) {}
    QWidget* Widget() override { return m_widget; }
    const TCurFile& CurFile() const override { return m_file; }
    const TCurFile& LockedFile() const override { return m_file; }
    bool IsLocked() const override { return false; }
    // True although WorkingFile() returns null, so a test whose code goes on to use the database
    // has to override WorkingFile().
    bool HasWorkingFile() const override { return true; }
    TPassFile* WorkingFile() const override { return nullptr; }
    bool InitializationRequired() const override { return false; }
    void SetInitializationRequired(bool) override {}
    void SetFileStorageItem(TFileStorageItem*) override {}
    void PasswordPrompt(const TCurFile&) override {}
    // The database is taken by reference and left alone, so the caller still owns it after the
    // call.
    void LoadWorkingFile(const TCurFile&, std::unique_ptr<TPassFile>&) override {}
    bool CanContinueOnSave() override { return true; }
    void DeleteLocalFile() override {}
    void ClosePasswordFile() override {}
    void LockView() override {}
    void SetShellEntry(const QString&) override {}
    void SetShellPath(const QString&) override {}
    QAction* Action(const QString&) const override { return nullptr; }
    bool AddNewBrowserPassword(const QString&, std::unique_ptr<TInfo2Item>&) override { return false; }
    TInfo2Item* ActiveInfoItem() const override { return nullptr; }
    void UseItem(TInfo2Item*) override {}
    void ProcessFindAndFill(TWindowHandle, int) override {}

    QWidget* m_widget;
    TCurFile m_file;
};

} // namespace sv::test
