#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

namespace sv {

class TMainView;

// What the save, backup and protection commands need of their view beyond its database and its lists:
// the modified state that a save clears, and the host's hooks that name the view.
class IViewSaving
{
public:
    virtual ~IViewSaving() = default;

    virtual bool Modified() const = 0;
    // Raised by every change, so that a save can tell whether the database changed while it ran.
    virtual quint64 ChangeCount() const = 0;
    // The database was written as it stands: neither it nor the view is modified any more.
    virtual void MarkSaved() = 0;
    // A save that works again ends the waiting after failed automatic saves.
    virtual void ResetAutoSaveDelay() = 0;
    // The tab's caption and storage image from the local file.
    virtual void UpdateParentCaption() = 0;
    // The host's numbered backup after a save, and its save dialog for Save as.
    virtual void RunBackupCommand() = 0;
    virtual QString AskSaveAsFileName(const QString& folder, const QString& proposed, const QString& filters,
                                      QString& selectedFilter) = 0;
};

// The view's answer; owned by the view and made in its constructor.
class TViewSaving : public IViewSaving
{
public:
    // resetAutoSaveDelay: the view's auto-save timer back to its first interval.
    TViewSaving(TMainView& view, std::function<void()> resetAutoSaveDelay);

    bool Modified() const override;
    quint64 ChangeCount() const override;
    void MarkSaved() override;
    void ResetAutoSaveDelay() override;
    void UpdateParentCaption() override;
    void RunBackupCommand() override;
    QString AskSaveAsFileName(const QString& folder, const QString& proposed, const QString& filters,
                              QString& selectedFilter) override;

private:
    TMainView& m_view;
    std::function<void()> m_resetAutoSaveDelay;
};

} // namespace sv
