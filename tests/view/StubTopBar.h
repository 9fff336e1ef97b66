#pragma once

#include "view/TopBar.h"

namespace sv::test {

// A top bar that chooses nothing and does nothing asked of it; tests override what they watch.
class StubTopBar : public ITopBar
{
public:
    explicit StubTopBar(bool showsEveryDatabase = false) : m_showsEveryDatabase(showsEveryDatabase) {}
    bool ShowsDatabase(const TPassFile&) const override { return m_showsEveryDatabase; }
    TInfo2Item* SelectedItem() const override { return nullptr; }
    TInfo2Items* SelectedCollection() const override { return nullptr; }
    void DoLocateInfoItem(TInfo2Item&) override {}
    void SelectFavorites() override {}
    void InitTrees() override {}
    void UpdateSelectedFolder() override {}
    void RenameEntry(const TInfo2Item&) override {}
    bool FocusSearchBox() override { return false; }

private:
    bool m_showsEveryDatabase;
};

} // namespace sv::test
