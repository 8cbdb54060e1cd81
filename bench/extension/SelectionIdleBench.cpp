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

// The service, initialised on the mock session and idled until it settled.
class IdlingService
{
public:
    IdlingService(MockStudio &studio, MockHostApplication &app)
    {
        studio.offerServices(app);
        remoteAttached = true;
        m_service = new QZ_HKI;
        m_ok = m_service->initialize(app.unknown()) == kResultOk;
        studio.projects.activate(studio.project.unknown());
        for (int i = 0; i < 4 && m_ok; ++i)
            studio.idle.idle();
    }
    ~IdlingService()
    {
        if (m_ok)
            m_service->terminate();
        m_service->release();
    }
    bool ok() const { return m_ok; }

private:
    QZ_HKI *m_service = nullptr;
    bool m_ok = false;
};

// One idle call of the service, without and with a selected track. Without
// one every track is asked whether it became selected; with one only the
// path down to it is followed, so the call should stay nearly flat.
void idleCall(benchmark::State& state)
{
    MockStudio studio;
    addTracks(studio, state.range(0));
    if (state.range(1))
        studio.selectTrack(*studio.audioTrack);
    MockHostApplication app;
    IdlingService service(studio, app);
    if (!service.ok()) {
        state.SkipWithError("initialize failed");
        return;
    }

    for (auto _ : state)
        studio.idle.idle();
    state.counters["tracks"] = double(state.range(0));
}
BENCHMARK(idleCall)->ArgNames({"tracks", "selected"})
    ->Args({3, 0})->Args({1003, 0})->Args({3, 1})->Args({1003, 1})->Args({10003, 1})
    ->Unit(benchmark::kMicrosecond);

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
BENCHMARK(checkSelection)->ArgNames({"tracks", "selected"})->Args({1003, 0})
    ->Args({3, 1})->Args({1003, 1})->Args({10003, 1})
    ->Unit(benchmark::kMicrosecond);

} // namespace
