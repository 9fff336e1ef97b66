/*
 * Turns stored layout and width options into usable values and fits button captions to a fixed
 * length.
 */
#include "mainwindow/topbar/TopBarLayout.h"

#include <QAction>

#include <algorithm>

namespace sv {

QString FitButtonText(const QString& text, int length)
{
    // At length 10 a 12-character text keeps 7 characters plus the dots. The max matters because
    // left() returns the whole text for a negative count.
    if (text.length() > length)
        return text.left(std::max(0, length - 3)) + QStringLiteral("...");
    return text.leftJustified(length, QLatin1Char(' '));
}

void SetTextButtonText(QAction& action, const QString& fitted)
{
    action.setText(fitted);
    action.setIconText(fitted);
}

int TopBarBoxWidth(int option)
{
    return option < 100 || option > 800 ? 250 : option;
}

std::vector<int> VisibleTopBarButtons(const TTopBarLayout& layout, int mode)
{
    // A tag named twice takes the visibility and place of its last slot.
    std::vector<int> tags;
    for (const TTopBarSlot& slot : layout) {
        if (slot.Id < 1 || slot.Id >= kTopBarNoButton)
            continue;
        // Slots 3, 5, 3 give the order 5, 3; if the last 3 is hidden, only 5 remains.
        std::erase(tags, slot.Id);
        if (slot.Visible)
            tags.push_back(slot.Id);
    }
    if (mode == 1)
        std::erase(tags, kTopBarTANButton);
    return tags;
}

} // namespace sv
