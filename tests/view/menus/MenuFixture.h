#pragma once

#include "tests/view/ViewChangesFixture.h"

#include "view/ViewActionStates.h"
#include "view/ViewActions.h"
#include "view/menus/ViewMenus.h"

#include <QAction>
#include <QMenu>

namespace sv::test {

// An open view with its commands; the commands that other work creates are made here, enabled, when the
// view has none of that name yet.
class ViewMenusFixture : public ViewChanges
{
public:
    // The captions of the menu's items, separators as "-", in order.
    static QStringList Captions(const QMenu& menu)
    {
        QStringList captions;
        for (const QAction* item : menu.actions())
            // A menu item shows its command's shortcut after a tab.
            captions << (item->isSeparator() ? QStringLiteral("-") : item->text().section(u'\t', 0, 0));
        return captions;
    }

protected:
    TMainView& OpenWithCommands(TFileType type = ftVLTD)
    {
        TMainView& view = Open(type);
        CreateDatabaseActions(view);
        for (const char* name :
             {"acEmptyRecyleBin", "acRestoreAll", "acAddToFavorites", "acRemoveFromFavorites", "acFavoritesMoveUp",
              "acFavoritesMoveDown", "acMoveUp", "acMoveDown", "acByNumber", "acGroupNone", "acRefresh"})
            // Their handlers come later; the menus only need them to follow their rules.
            if (QAction* action = Command(name); action && !view.ActionStates().IsLanded(action))
                BindViewCommand(view, name, [] {});
        return view;
    }

    QAction* Command(const char* name) const { return m_view->findChild<QAction*>(QString::fromLatin1(name)); }
    QAction* MenuItem(const char* name) const { return m_view->Menus().Item(QString::fromLatin1(name)); }
    bool Shown(const char* name) const
    {
        const QAction* item = MenuItem(name);
        return item && item->isVisible();
    }

    static TInfo2Item* AddTANs(TInfo2Item& entry, int count, int used = 0)
    {
        for (int index = 0; index < count; ++index) {
            TTANItem* tan = entry.TANs().Add();
            tan->SetValue(QStringLiteral("code%1").arg(index + 1));
            if (index < used)
                tan->Used = 45000;
        }
        return &entry;
    }
};

} // namespace sv::test
