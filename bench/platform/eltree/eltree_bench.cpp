// 10,000 products' worth of tree items: 30,007 items in three levels (7
// types, a group per product, two languages per group), added
// the way the product tree adds them (each group looked up by its flat
// position before its children are added), then every item looked up by
// position.
#include <benchmark/benchmark.h>
#include <cstdlib>

#include "platform/eltree/eltree.h"
#include "platform/vcl/forms.h"

static void BuildAndIndex(benchmark::State& state) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    TForm form(nullptr);
    auto* tree = new TElTree(&form);
    tree->SetParent(&form);
    form.Show();
    TElTreeItems* items = tree->Items();
    for (auto _ : state) {
        items->Clear();
        std::vector<TElTreeItem*> tops;
        for (int t = 0; t < 7; ++t)
            tops.push_back(items->AddChild(nullptr, "type " + std::to_string(t)));
        for (int p = 0; p < 10000; ++p) {
            TElTreeItem* top = tops[p % 7];
            TElTreeItem* group = items->Item(top->AbsoluteIndex());
            TElTreeItem* second = items->AddChild(group, "product " + std::to_string(p));
            for (const char* language : {"Italian", "English"}) {
                TElTreeItem* leaf = items->AddChild(items->Item(second->AbsoluteIndex()), language);
                leaf->ColumnText()->Add(std::to_string(p));
                leaf->SetCheckBoxState(p % 3 ? cbUnchecked : cbChecked);
            }
        }
        long sum = 0;
        for (int i = 0; i < items->Count(); ++i)
            sum += items->Item(i)->Count();
        benchmark::DoNotOptimize(sum);
    }
    state.counters["items"] = items->Count();
}
BENCHMARK(BuildAndIndex)->Unit(benchmark::kMillisecond)->Iterations(3);
