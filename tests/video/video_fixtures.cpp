/*
 * Makes test videos, runs the ffmpeg and ffprobe commands and reads their results back through
 * temporary files. The probing and decoding helpers write to a new path from the shared counter,
 * then parse that file, so results from separate calls don't mix. When a command fails they return
 * an empty list, which callers must tell apart from a real result. Error lines are gathered
 * separately, through the log callback.
 */
#include "video_fixtures.h"

#include <atomic>
#include <fstream>
#include <sstream>

#include "ofLog.h"

ErrorLines::ErrorLines() {
    // The callback holds this object's address, so it must be removed before the object goes away.
    ofSetLogCallback([this](ofLogLevel level, const std::string& module, const std::string& message) {
        if (level == OF_LOG_ERROR) lines.push_back(module + ": " + message);
    });
}
// Clears the callback instead of restoring an earlier one, so two collectors should not overlap.
ErrorLines::~ErrorLines() { ofSetLogCallback(nullptr); }

std::string fixturePath(const std::string& extension) {
    // One counter serves all extensions, as in fixture0.mp4 then fixture1.csv; atomic, so threads
    // get different numbers. The file itself is not created.
    static std::atomic<int> n{0};
    return ofTestTempDir() + "/fixture" + std::to_string(n++) + "." + extension;
}

std::string videoFixture(const std::vector<std::string>& encoder, const std::string& extension, int frames, int w,
                         int h, const std::string& fps,
                         const std::function<void(int n, unsigned char* rgb, int w, int h)>& painter) {
    ofTestVideoSpec spec;
    spec.painter = painter;
    spec.width = w;
    spec.height = h;
    spec.frames = frames;
    spec.fps = fps;
    spec.outputArgs = encoder;
    spec.extension = extension;
    return ofMakeTestVideo(spec);
}

bool runFfmpeg(std::vector<std::string> args) {
    // -y lets an existing output be replaced without a question, and -nostdin keeps ffmpeg from
    // reading the test's input.
    args.insert(args.begin(), {"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-y"});
    return ofRunProgram(args) == 0;
}

std::string readFile(const std::string& path) {
    // Binary mode keeps bytes unchanged; a file that can't be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::pair<int64_t, int>> videoPackets(const std::string& path) {
    const std::string list = fixturePath("csv");
    std::vector<std::pair<int64_t, int>> packets;
    if (ofRunProgram({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries", "packet=pos,size", "-of",
                      "csv=p=0", "-o", list, path}) != 0)
        return packets;
    std::istringstream in(readFile(list));
    // ffprobe prints size before position whatever order was asked for, so the line "812,48"
    // becomes the pair {48, 812}.
    int64_t size = 0, pos = 0;
    char comma = 0;
    while (in >> size >> comma >> pos) packets.emplace_back(pos, static_cast<int>(size));
    return packets;
}

std::vector<std::string> ffmpegFrames(const std::string& path) {
    // The frame size as the decoder gives it.
    const std::string sizeList = fixturePath("txt");
    std::vector<std::string> frames;
    if (ofRunProgram({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries", "stream=width,height",
                      "-of", "csv=p=0:s=x", "-o", sizeList, path}) != 0)
        return frames;
    // Text such as "160x120" fills both sizes; if parsing fails, a zero remains and the check
    // below returns no frames.
    int w = 0, h = 0;
    char x = 0;
    std::istringstream(readFile(sizeList)) >> w >> x >> h;
    const std::string raw = fixturePath("rgb");
    // One decoding thread: with several, FFmpeg's pictures that refer to a concealed (damaged) one may
    // differ from run to run.
    if (w <= 0 || h <= 0 || !runFfmpeg({"-threads", "1", "-i", path, "-map", "0:v:0", "-fps_mode", "passthrough",
                                        "-f", "rawvideo", "-pix_fmt", "rgb24", raw}))
        return frames;
    const std::string bytes = readFile(raw);
    // Rows have no padding: 160 x 120 x 3 = 57600 bytes a picture.
    const size_t frameBytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 3;
    // An incomplete picture at the end is left out.
    for (size_t at = 0; at + frameBytes <= bytes.size(); at += frameBytes)
        frames.push_back(bytes.substr(at, frameBytes));
    return frames;
}
