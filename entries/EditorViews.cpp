/*
 * Gives code below the view a way to reach the open editor views without knowing who owns them.
 * One slot holds the current IEditorViews: it starts with an object that reports no view, and
 * SetEditorViews swaps in another, such as one from MakeEditorViews. That one stores two functions
 * and calls them anew at each query, so its answers are never cached.
 */
#include "entries/EditorViews.h"

#include "core/model/Info2Item.h"
#include "entries/EntryEditorView.h"
#include "platform/Slot.h"

namespace sv {
namespace {

class TNoEditorViews : public IEditorViews
{
public:
    IEntryEditorView* ActiveView() override { return nullptr; }
    IEntryEditorView* ViewOf(const TInfo2Item&) override { return nullptr; }
};

class TFunctionEditorViews : public IEditorViews
{
public:
    TFunctionEditorViews(std::function<IEntryEditorView*()> active, std::function<std::vector<IEntryEditorView*>()> all)
        : m_active(std::move(active)), m_all(std::move(all))
    {
    }
    // Calling an empty std::function throws, so a missing function counts as no front view.
    IEntryEditorView* ActiveView() override { return m_active ? m_active() : nullptr; }
    IEntryEditorView* ViewOf(const TInfo2Item& entry) override
    {
        const TPassFile* database = entry.PassFile();
        // A null database must stop here: a view with none open returns null from WorkingFile and
        // would otherwise match.
        if (!database || !m_all)
            return nullptr;
        for (IEntryEditorView* view : m_all())
            if (view && view->WorkingFile() == database)
                return view;
        return nullptr;
    }

private:
    std::function<IEntryEditorView*()> m_active;
    std::function<std::vector<IEntryEditorView*>()> m_all;
};

TSlot<IEditorViews>& Views()
{
    static TSlot<IEditorViews> views{std::in_place_type<TNoEditorViews>};
    return views;
}

} // namespace

std::unique_ptr<IEditorViews> MakeEditorViews(std::function<IEntryEditorView*()> active,
                                              std::function<std::vector<IEntryEditorView*>()> all)
{
    return std::make_unique<TFunctionEditorViews>(std::move(active), std::move(all));
}

IEditorViews& EditorViews()
{
    return Views().Get();
}

std::unique_ptr<IEditorViews> SetEditorViews(std::unique_ptr<IEditorViews> views)
{
    return Views().Set(std::move(views));
}

} // namespace sv
