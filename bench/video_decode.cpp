// Decoding one 640x360 H.264 picture into RGBA.
#include <benchmark/benchmark.h>

#include "engine/video/VideoDecoder.h"

using namespace engine;

namespace {

void BM_DecodeFrame_640x360(benchmark::State& state) {
    VideoDecoder d;
    std::string error = d.Open(std::string(GRUTH_FIXTURES_DIR) + "/video/testsrc-640x360.mp4");
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<uint8_t> rgba;
    for (auto _ : state) {
        // A false return is taken as the end of the clip: the rewind is kept off the clock, then
        // DecodeNext is called again in the same round, so that the round still measures a decode.
        if (!d.DecodeNext(rgba)) {
            state.PauseTiming();
            d.Rewind();
            state.ResumeTiming();
            d.DecodeNext(rgba);
        }
        benchmark::DoNotOptimize(rgba.data());
    }
    state.SetLabel(std::to_string(d.Width()) + "x" + std::to_string(d.Height()));
}
BENCHMARK(BM_DecodeFrame_640x360);

}  // namespace

BENCHMARK_MAIN();
