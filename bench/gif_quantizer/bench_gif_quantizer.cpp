// Reducing single frames to 256 colours: FreeImage's NeuQuant (FreeImage_ColorQuantizeEx, FIQ_NNQUANT)
// against ours on the scalar and on the dispatched training path, on one thread, all in one run, for
// frames of 1920x1080 and 640x480 (ffmpeg's testsrc2 with noise, or a synthetic pattern without ffmpeg).
// Prints the seconds per frame, the ratios to FreeImage, our time split into training and mapping, and
// whether every result was identical to FreeImage's.
// Usage: bench_gif_quantizer [FRAMES]   (frames per size, default 4)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ofxGifQuantizer.h"
#include "ofxGifReference.h"

namespace {

double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::vector<ofxGifFrame> makeFrames(int w, int h, int count) {
    std::vector<ofxGifFrame> frames;
    const size_t bytes = static_cast<size_t>(w) * h * 3;
    std::string cmd = "ffmpeg -nostdin -v error -f lavfi -i 'testsrc2=size=" + std::to_string(w) + "x" +
                      std::to_string(h) + ":rate=25,noise=alls=20:allf=t' -frames:v " + std::to_string(count) +
                      " -f rawvideo -pix_fmt rgb24 - 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
    for (int i = 0; i < count; ++i) {
        ofxGifFrame f{std::vector<unsigned char>(bytes), w, h, 0.04f};
        if (!pipe || std::fread(f.pixels.data(), 1, bytes, pipe.get()) != bytes) {
            for (size_t p = 0; p < bytes; ++p)  // no ffmpeg: a moving synthetic pattern
                f.pixels[p] =
                    static_cast<unsigned char>(((p % (w * 3)) / 3 + p / (w * 3) * (p % 3 + 1) + i * 9) & 0xff);
        }
        frames.push_back(std::move(f));
    }
    return frames;
}

bool same(const ofxGifPalettedFrame& a, const ofxGifPalettedFrame& b) {
    return a.paletteSize == b.paletteSize && std::equal(&a.palette[0][0], &a.palette[0][0] + 768, &b.palette[0][0]) &&
           a.indices == b.indices;
}

struct Times {
    double learn = 0, map = 0;
    double total() const { return learn + map; }
};

// Ours on one path, adding the time of each stage; returns whether the result equals `want`.
bool ours(const ofxGifFrame& f, ofxGifSimd simd, const ofxGifPalettedFrame& want, Times& t) {
    ofxGifPalettedFrame out;
    double t0 = now();
    ofxGifLearnPalette(f, 256, simd, out);
    double t1 = now();
    ofxGifMapPixels(f, 256, simd, out);
    double t2 = now();
    t.learn += t1 - t0;
    t.map += t2 - t1;
    return same(want, out);
}

void runSize(int w, int h, int count) {
    std::vector<ofxGifFrame> frames = makeFrames(w, h, count);
    const ofxGifSimd best = ofxGifQuantizerSimd();
    double fi = 0;
    Times scalar, fast;
    bool identical = true;
    for (const ofxGifFrame& f : frames) {
        double s = 0;
        ofxGifPalettedFrame want;
        ofxGifFreeImageQuantize(f, 256, want, &s);  // only FreeImage's reduction itself is timed
        fi += s;
        identical &= ours(f, ofxGifSimd::scalar, want, scalar);
        identical &= ours(f, best, want, fast);
    }
    const double n = count;
    std::printf("%dx%d, %d frames, seconds per frame:\n", w, h, count);
    std::printf("  FreeImage NeuQuant           %7.4f\n", fi / n);
    std::printf("  ours, scalar                 %7.4f   FreeImage / ours = %5.2f   (training %.4f, mapping %.4f)\n",
                scalar.total() / n, fi / scalar.total(), scalar.learn / n, scalar.map / n);
    std::printf("  ours, %-6s (dispatched)    %7.4f   FreeImage / ours = %5.2f   (training %.4f, mapping %.4f)\n",
                ofxGifSimdName(best), fast.total() / n, fi / fast.total(), fast.learn / n, fast.map / n);
    std::printf("  every palette and index identical to FreeImage's: %s\n", identical ? "yes" : "NO");
}

// The machine's load averages over 1, 5 and 15 minutes, to tell a busy machine from a slow program.
std::string loadAverages() {
    double l[3];
    FILE* f = std::fopen("/proc/loadavg", "r");
    bool ok = f && std::fscanf(f, "%lf %lf %lf", &l[0], &l[1], &l[2]) == 3;
    if (f) std::fclose(f);
    char text[64] = "unknown";
    if (ok) std::snprintf(text, sizeof text, "%.1f %.1f %.1f", l[0], l[1], l[2]);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 4;
    std::printf("one thread; path on this processor: %s; load averages %s on %u hardware threads\n",
                ofxGifSimdName(ofxGifQuantizerSimd()), loadAverages().c_str(), std::thread::hardware_concurrency());
    runSize(1920, 1080, count);
    runSize(640, 480, count);
    return 0;
}
