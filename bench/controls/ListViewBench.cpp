// Costs of the library page's list: drawing a full visible page (11 rows with
// icons and trimmed texts) into the paint cache, and filling a list of 128
// banks and bringing the last one into view.
#include "bench/BenchMain.h"
#include "controls/CListView.h"
#include "controls/SkinFonts.h"
#include "controls/SkinResources.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollBar>

namespace {

// The bank list as the library page's form sets it up.
struct BankList
{
    BankList()
    {
        list.resize(198, 185);
        list.setFont(QFont(SkinFonts::largeFamily, 10));
        list.setPageStep(11);
        list.setItemMarginWidth(5);
        list.setTextDrawYPointOffset(-1);
        list.setTrim(true);
        list.setScrollBar(&scroll);
        list.ensurePolished();
    }
    QScrollBar scroll{Qt::Vertical};
    CListView list;
};

QString bankName(int i)
{
    // Every other name is too long for the row and gets trimmed.
    return i % 2 ? QStringLiteral("User bank %1 with a name longer than the row").arg(i)
                 : QStringLiteral("Bank %1").arg(i);
}

void BM_PaintFullPage(benchmark::State &state)
{
    BankList bank;
    const QPixmap home(QStringLiteral(":/images/qz_icon_home.png"));
    const QPixmap lock(QStringLiteral(":/images/qz_icon_lock.png"));
    for (int i = 0; i < 11; ++i) {
        bank.list.addItem({bankName(i)});
        bank.list.setItemIcon(i, i % 2 ? lock : home);
    }
    bank.list.setMarked(3);
    bank.list.setValue(5);
    for (auto _ : state) {
        DoubleBuffer &cache = bank.list;
        cache.invalidate();
        cache.render();
    }
    state.counters["rows"] = bank.list.visibleRowCount();
}
BENCHMARK(BM_PaintFullPage)->Unit(benchmark::kMicrosecond);

void BM_Fill128Rows(benchmark::State &state)
{
    BankList bank;
    QStringList names;
    for (int i = 0; i < 128; ++i)
        names.append(bankName(i));
    for (auto _ : state) {
        bank.list.clear();
        for (const QString &name : names)
            bank.list.addItem({name});
        bank.list.setValue(127);
        bank.list.adjustScroll();
        benchmark::DoNotOptimize(bank.scroll.value());
    }
    state.counters["rows"] = bank.list.count();
}
BENCHMARK(BM_Fill128Rows)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    useOffscreenPlatformUnlessSet();
    QApplication app(argc, argv);
    SkinResources::install();
    return runBenchmarks(argc, argv);
}
