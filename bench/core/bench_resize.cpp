// The thumbnail rescale: a 1920x1080 RGB frame to 271x152, bicubic, with OpenCV (what ofImage::resize
// uses) against FreeImage's bicubic rescale.
#include <FreeImage.h>
#include <benchmark/benchmark.h>

#include <opencv2/imgproc.hpp>
#include <vector>

#include "ofImage.h"

namespace {
constexpr int W = 1920, H = 1080, TW = 271, TH = 152;

std::vector<unsigned char> frame() {
    std::vector<unsigned char> px(static_cast<size_t>(W) * H * 3);
    for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<unsigned char>((i * 2654435761u) >> 24);
    // Repeatable noise from a multiplicative hash, keeping bits 24 to 31 of the product: i = 1
    // gives 158, i = 2 gives 60.
    return px;
}

void OpenCvBicubic(benchmark::State& state) {
    cv::setNumThreads(static_cast<int>(state.range(0)));
    auto px = frame();
    ofImage img;
    // No window is opened here, so the image must not need an OpenGL texture.
    img.setUseTexture(false);
    for (auto _ : state) {
        // The resize leaves img at 271x152, so each round loads the full frame again, and that
        // load is timed too.
        img.setFromPixels(px.data(), W, H, OF_IMAGE_COLOR, true);
        img.resize(TW, TH);
        benchmark::DoNotOptimize(img.getPixels());
    }
    // The thread count is global to OpenCV; -1 restores its default for whatever runs next.
    cv::setNumThreads(-1);
}
BENCHMARK(OpenCvBicubic)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void FreeImageBicubic(benchmark::State& state) {
    auto px = frame();
    for (auto _ : state) {
        // Rows are tightly packed, 1920 * 3 = 5760 bytes; this conversion is part of the measured
        // time.
        FIBITMAP* src = FreeImage_ConvertFromRawBits(px.data(), W, H, W * 3, 24, 0, 0, 0, TRUE);
        FIBITMAP* dst = FreeImage_Rescale(src, TW, TH, FILTER_BICUBIC);
        benchmark::DoNotOptimize(FreeImage_GetBits(dst));
        FreeImage_Unload(dst);
        FreeImage_Unload(src);
    }
}
BENCHMARK(FreeImageBicubic)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
