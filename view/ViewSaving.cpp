/*
 * Answers the save commands by forwarding each call to the view, its change record, its host or
 * the callback given at construction. Nothing is cached, so each answer reflects the view's state
 * at that moment.
 */
#include "view/ViewSaving.h"

#include "view/MainView.h"
#include "view/ViewChanges.h"
#include "view/ViewHost.h"

#include "core/model/PassFile.h"

namespace sv {

// Only a reference to the view is kept, so the view must outlive this object.
TViewSaving::TViewSaving(TMainView& view, std::function<void()> resetAutoSaveDelay)
    : m_view(view), m_resetAutoSaveDelay(std::move(resetAutoSaveDelay))
{
}

bool TViewSaving::Modified() const
{
    return m_view.Modified();
}

quint64 TViewSaving::ChangeCount() const
{
    return m_view.Changes().ChangeCount();
}

void TViewSaving::MarkSaved()
{
    m_view.Changes().ForgetModified();
}

void TViewSaving::ResetAutoSaveDelay()
{
    // Called without a check: an empty std::function would throw std::bad_function_call.
    m_resetAutoSaveDelay();
}

void TViewSaving::UpdateParentCaption()
{
    m_view.UpdateParentCaption();
}

void TViewSaving::RunBackupCommand()
{
    m_view.Host().RunBackupCommand(m_view);
}

QString TViewSaving::AskSaveAsFileName(const QString& folder, const QString& proposed, const QString& filters,
                                       QString& selectedFilter)
{
    return m_view.Host().AskSaveAsFileName(m_view, folder, proposed, filters, selectedFilter);
}

} // namespace sv
