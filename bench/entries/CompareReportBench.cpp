// The comparison report of two large versions of an entry: the differences found element by element and
// the tree filled with them.
#include "bench/view/BenchApplication.h"

#include "core/model/Info2Item.h"
#include "core/model/Info2Items.h"
#include "core/model/PassFile.h"
#include "core/model/PswFields.h"
#include "core/model/TANItems.h"
#include "entries/EntryEditorView.h"
#include "tools/CompareDetails.h"

#include <QTreeWidget>

#include <benchmark/benchmark.h>

namespace sv {
namespace {

// An icon list with nothing in it: any index gives a null icon, so the report is built without the
// cost of real images.
class TNoReportIcons : public IEntryIconList
{
public:
    int Size() const noexcept override { return 16; }
    int Count() const noexcept override { return 0; }
    QIcon Icon(int) const override { return {}; }
};

// Every other value changed, and the last tenth of each list named differently on each side.
void FillLists(TInfo2Item& entry, int count, bool second)
{
    for (int k = 0; k < count; ++k) {
        // With 1000 values the names change from 900 on. Below ten values the tenth rounds to zero
        // and none is renamed.
        const bool renamed = second && k >= count - count / 10;
        TPswField* field = entry.OwnFields().Add();
        field->Name = QStringLiteral("Field %1%2").arg(k).arg(renamed ? QStringLiteral(" new") : QString());
        field->SetValue(
            QStringLiteral("value %1%2").arg(k).arg(second && k % 2 == 0 ? QStringLiteral("!") : QString()));
        TTANItem* tan = entry.TANs().AddUnnumbered();
        tan->SNumber = QStringLiteral("%1%2").arg(k).arg(renamed ? QStringLiteral("b") : QString());
        // Even positions differ by one on the second side: TAN 4 is 100004 against 100005, while
        // TAN 5 is 100005 on both.
        tan->SetValue(QStringLiteral("%1").arg(100000 + k + (second && k % 2 == 0 ? 1 : 0)));
    }
}

void BuildLargeCompareReport(benchmark::State& state)
{
    bench::EnsureBenchApplication();
    const int count = static_cast<int>(state.range(0));
    TPassFile database;
    TInfo2Item* first = database.Passwords().AddNewItem(icPassword);
    TInfo2Item* second = database.Passwords().AddNewItem(icPassword);
    FillLists(*first, count, false);
    FillLists(*second, count, true);
    // The form is given references to the icons, so they are declared first and go last.
    TNoReportIcons icons;
    TfrmCompareDetails form(nullptr, icons, icons);
    // The two versions are set directly, before BuildReport, which compares what these fields
    // point to.
    form.FItem1 = first;
    form.FItem2 = second;
    for (auto _ : state)
        form.BuildReport();
    const auto* tree = form.findChild<QTreeWidget*>(QStringLiteral("VT"));
    // Exactly two groups have to stand after the last round, so a rebuild that added to the former
    // tree instead of replacing it would fail here too.
    if (tree == nullptr || tree->topLevelItemCount() != 2)
        state.SkipWithError("the report lacks the field or TAN group");
}
BENCHMARK(BuildLargeCompareReport)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace sv
