#include "video_fixtures.h"

#include <atomic>
#include <fstream>
#include <sstream>

std::string fixturePath(const std::string& extension) {
    static std::atomic<int> n{0};
    return ofTestTempDir() + "/fixture" + std::to_string(n++) + "." + extension;
}

std::string videoFixture(const std::vector<std::string>& encoder, const std::string& extension, int frames, int w,
                         int h, const std::string& fps) {
    ofTestVideoSpec spec;
    spec.width = w;
    spec.height = h;
    spec.frames = frames;
    spec.fps = fps;
    spec.outputArgs = encoder;
    spec.extension = extension;
    return ofMakeTestVideo(spec);
}

bool runFfmpeg(std::vector<std::string> args) {
    args.insert(args.begin(), {"ffmpeg", "-hide_banner", "-loglevel", "error", "-y"});
    return ofRunProgram(args) == 0;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
