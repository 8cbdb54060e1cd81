#include "extension/ModuleState.h"
#include "extension/QZ_HKI.h"
#include "extension/ZSelectedNotification.h"
#include "tests/support/mockhost/MockHostApplication.h"
#include "tests/support/mockhost/MockStudio.h"

#include <benchmark/benchmark.h>

namespace {

// The mock session grown to the given number of project tracks, none of them
// selected: every idle call has to ask each track whether it became selected.
void addTracks(MockStudio& studio, int64_t tracks)
{
    for (int64_t i = 3; i < tracks; ++i)
        studio.project.addTrack(studio.audioChannel);
}

// One idle call of the service while no track is selected.
void idleWithoutSelectedTrack(benchmark::State& state)
{
    MockStudio studio;
    addTracks(studio, state.range(0));
    MockHostApplication app;
    studio.offerServices(app);
    remoteAttached = true;
    auto* service = new QZ_HKI;
    if (service->initialize(app.unknown()) != kResultOk) {
        state.SkipWithError("initialize failed");
        service->release();
        return;
    }
    studio.projects.activate(studio.project.unknown());
    for (int i = 0; i < 4; ++i)
        studio.idle.idle();

    for (auto _ : state)
        studio.idle.idle();

    service->terminate();
    service->release();
    state.counters["tracks"] = double(state.range(0));
}
BENCHMARK(idleWithoutSelectedTrack)->Arg(3)->Arg(1003)->Unit(benchmark::kMicrosecond);

// The selection check alone, without and with a selected track.
void checkSelection(benchmark::State& state)
{
    MockStudio studio;
    addTracks(studio, state.range(0));
    if (state.range(1))
        studio.selectTrack(*studio.audioTrack);
    ZSelectedNotification selection;
    selection.setSelectionHost(&studio.context);
    selection.checkSelection();

    for (auto _ : state)
        selection.checkSelection();
    state.counters["tracks"] = double(state.range(0));
}
BENCHMARK(checkSelection)->ArgNames({"tracks", "selected"})->Args({1003, 0})->Args({1003, 1})
    ->Unit(benchmark::kMicrosecond);

} // namespace
