/*
 * Builds the picture sequences the loop search is tried on. makeWindow switches on the kind and
 * draws its random choices from the caller's generator, so the same seed and order of calls
 * rebuild the same window, while an extra draw shifts what follows. Frames of one window may share
 * pixel memory, because copying a cv::Mat copies the header alone; clone a frame before writing to
 * it. A length of 0 gives an empty window.
 */
#include "test_windows.h"

namespace {
// The exactRatio kind counts on 64 x 64: it draws pixel indices up to 4095 and writes at row 10,
// column 10.
const cv::Size size(64, 64);

cv::Mat noiseImage(std::mt19937& rng, int low, int high) {
    cv::Mat m(size, CV_8UC1);
    std::uniform_int_distribution<int> v(low, high);
    for (int i = 0; i < m.rows * m.cols; ++i) m.data[i] = static_cast<unsigned char>(v(rng));
    return m;
}

cv::Mat flatImage(int value) { return cv::Mat(size, CV_8UC1, cv::Scalar(value)); }
}  // namespace

const std::vector<windowKind>& allWindowKinds() {
    static const std::vector<windowKind> kinds = {windowKind::noise, windowKind::nearStill, windowKind::flat,
                                                  windowKind::saturating, windowKind::still,
                                                  windowKind::exactRatio, windowKind::drift};
    return kinds;
}

std::string kindName(windowKind kind) {
    switch (kind) {
        case windowKind::noise: return "noise";
        case windowKind::nearStill: return "nearStill";
        case windowKind::flat: return "flat";
        case windowKind::saturating: return "saturating";
        case windowKind::still: return "still";
        case windowKind::exactRatio: return "exactRatio";
        case windowKind::drift: return "drift";
    }
    return "?";
}

std::vector<cv::Mat> makeWindow(windowKind kind, int length, std::mt19937& rng) {
    std::vector<cv::Mat> w;
    std::uniform_int_distribution<int> pick(0, 3);
    switch (kind) {
        case windowKind::noise:
            for (int i = 0; i < length; ++i) w.push_back(noiseImage(rng, 0, 255));
            break;
        case windowKind::nearStill: {
            cv::Mat base = noiseImage(rng, 0, 255);
            int amp = std::uniform_int_distribution<int>(1, 40)(rng);
            for (int i = 0; i < length; ++i) {
                cv::Mat n = noiseImage(rng, 0, 2 * amp), f;
                cv::Mat b16, n16;
                base.convertTo(b16, CV_16S);
                n.convertTo(n16, CV_16S);
                // Noise from 0 to 2 * amp less amp is an offset from -amp to amp. Signed 16 bits
                // hold sums outside 0 to 255 until the conversion clamps them: 250 + 20 becomes
                // 255, 5 - 20 becomes 0.
                cv::Mat s16 = b16 + n16 - amp;
                s16.convertTo(f, CV_8U);  // saturating
                // The first frame stays the bare picture; its noise is drawn all the same, and
                // leaving that out would change the later draws.
                w.push_back(i == 0 ? base : f);
            }
            break;
        }
        case windowKind::flat:
            for (int i = 0; i < length; ++i) w.push_back(flatImage(std::uniform_int_distribution<int>(0, 255)(rng)));
            break;
        case windowKind::saturating: {
            cv::Mat first = noiseImage(rng, 0, 1) * 255;
            cv::Mat inverse = 255 - first;
            for (int i = 0; i < length; ++i) {
                int p = i == 0 ? 0 : pick(rng);
                w.push_back(p == 0 ? first : p == 1 ? inverse : flatImage(p == 2 ? 0 : 255));
            }
            break;
        }
        case windowKind::still: {
            cv::Mat first = noiseImage(rng, 0, 255);
            for (int i = 0; i < length; ++i) w.push_back(first);
            break;
        }
        case windowKind::exactRatio: {
            // Ones with one pixel of 5: the mean is just above 1, so the start reference holds a single 4
            // (sum 4). A frame that differs only at or below the mean gives a ratio of exactly 1 / 5; one
            // whose bright pixel is 6 gives 2 / 5.
            cv::Mat first = flatImage(1);
            first.at<unsigned char>(10, 10) = 5;
            for (int i = 0; i < length; ++i) {
                // Without the clone the writes below would go into first and so into the other
                // frames.
                cv::Mat f = first.clone();
                if (i > 0) {
                    for (int k = 0; k < 50; ++k)
                        f.data[std::uniform_int_distribution<int>(0, 4095)(rng)] =
                            static_cast<unsigned char>(pick(rng) & 1);
                    // Written after the random pixels, since one of them may be this one; one draw
                    // in four makes it 6.
                    f.at<unsigned char>(10, 10) = pick(rng) == 3 ? 6 : 5;
                }
                w.push_back(f);
            }
            break;
        }
        case windowKind::drift: {
            int period = std::uniform_int_distribution<int>(2, 9)(rng);
            cv::Mat stripe(1, period, CV_8UC1);
            for (int x = 0; x < period; ++x) stripe.data[x] = static_cast<unsigned char>(x * 255 / period);
            for (int i = 0; i < length; ++i) {
                cv::Mat f(size, CV_8UC1);
                // Frame i shows the stripe shifted by i columns, so frames i and i + period are
                // equal. With period 4 the stripe is 0, 63, 127, 191.
                for (int y = 0; y < size.height; ++y)
                    for (int x = 0; x < size.width; ++x) f.at<unsigned char>(y, x) = stripe.data[(x + i) % period];
                w.push_back(f);
            }
            break;
        }
    }
    return w;
}
