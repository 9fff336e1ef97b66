/*
 * Builds the period menu of an Extend button from a fixed table. Captions are translated while the
 * menu is filled; the day count is handed over later, when an item is triggered.
 */
#include "entries/dialogs/ExtendMenu.h"

#include <QAction>
#include <QMenu>

namespace sv {

void AddExtendPeriods(QMenu& menu, bool withNever, const std::function<QString(const char*)>& caption,
                      const std::function<void(int)>& extend)
{
    struct TPeriod
    {
        const char* Caption;
        int Days;
    };
    // A period without a caption is a separator.
    static const TPeriod periods[] = {{"1 day", 1},      {"5 days", 5}, {nullptr, 0},    {"1 week", 7},
                                      {"2 weeks", 14},   {nullptr, 0},  {"1 month", 30}, {"3 months", 91},
                                      {"6 months", 182}, {nullptr, 0},  {"1 year", 365}};
    const auto add = [&](const TPeriod& period) {
        if (period.Caption == nullptr) {
            menu.addSeparator();
            return;
        }
        QAction* item = menu.addAction(caption(period.Caption));
        item->setProperty("tag", period.Days);
        // The lambda keeps its own copy of extend, since it runs long after this call has
        // returned. Whatever extend refers to must live as long as the menu.
        QObject::connect(item, &QAction::triggered, &menu, [extend, days = period.Days] { extend(days); });
    };
    for (const TPeriod& period : periods)
        add(period);
    if (withNever) {
        add({nullptr, 0});
        add({"Never", -1});
    }
}

} // namespace sv
