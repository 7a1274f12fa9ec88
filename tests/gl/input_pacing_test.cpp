#include <gtest/gtest.h>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "ofEvents.h"
#include "ofFramePacer.h"
#include "ofGLFWKeys.h"

TEST(GLFWInput, KeysMapToTheKitsCodes) {
    struct Case {
        int key;
        const char* name;
        int mods;
        int expected;
    } cases[] = {
        {GLFW_KEY_SPACE, nullptr, 0, 32},
        {GLFW_KEY_R, "r", 0, 'r'},
        {GLFW_KEY_R, "r", GLFW_MOD_SHIFT, 'R'},
        {GLFW_KEY_R, nullptr, 0, 'r'},          // no layout name: GLFW's own (US) character, lower case
        {GLFW_KEY_Y, "z", 0, 'z'},              // a German layout prints z on that key
        {GLFW_KEY_1, "1", GLFW_MOD_SHIFT, '1'}, // Shift only makes letters upper case
        {GLFW_KEY_COMMA, ",", 0, ','},
        {GLFW_KEY_KP_5, nullptr, 0, '5'},
        {GLFW_KEY_S, "s", GLFW_MOD_CONTROL, 's'},
        {GLFW_KEY_ESCAPE, nullptr, 0, OF_KEY_ESC},
        {GLFW_KEY_ENTER, nullptr, 0, OF_KEY_RETURN},
        {GLFW_KEY_KP_ENTER, nullptr, 0, OF_KEY_RETURN},
        {GLFW_KEY_BACKSPACE, nullptr, 0, OF_KEY_BACKSPACE},
        {GLFW_KEY_DELETE, nullptr, 0, OF_KEY_DEL},
        {GLFW_KEY_LEFT, nullptr, 0, OF_KEY_LEFT},
        {GLFW_KEY_RIGHT, nullptr, 0, OF_KEY_RIGHT},
        {GLFW_KEY_UP, nullptr, 0, OF_KEY_UP},
        {GLFW_KEY_DOWN, nullptr, 0, OF_KEY_DOWN},
        {GLFW_KEY_LEFT_SHIFT, nullptr, GLFW_MOD_SHIFT, 0},  // modifiers alone are not keys of the kit
        {GLFW_KEY_F5, nullptr, 0, 0},
        {GLFW_KEY_A, "\xC3\xA4", 0, 0},  // a non-ASCII character has no kit code
    };
    for (const Case& c : cases)
        EXPECT_EQ(ofKeyFromGLFW(c.key, c.name, c.mods), c.expected) << "GLFW key " << c.key;

    EXPECT_EQ(ofModifiersFromGLFW(GLFW_MOD_SHIFT | GLFW_MOD_CONTROL | GLFW_MOD_ALT | GLFW_MOD_SUPER),
              OF_MOD_SHIFT | OF_MOD_CONTROL | OF_MOD_ALT | OF_MOD_SUPER);
    EXPECT_EQ(ofModifiersFromGLFW(GLFW_MOD_NUM_LOCK), 0);
    EXPECT_EQ(ofMouseButtonFromGLFW(GLFW_MOUSE_BUTTON_LEFT), 0);
    EXPECT_EQ(ofMouseButtonFromGLFW(GLFW_MOUSE_BUTTON_RIGHT), 1);
    EXPECT_EQ(ofMouseButtonFromGLFW(GLFW_MOUSE_BUTTON_MIDDLE), 2);
    EXPECT_EQ(ofMouseButtonFromGLFW(GLFW_MOUSE_BUTTON_4), -1);
}

TEST(FramePacer, FramesFollowAFixedGridWithoutDrift) {
    using namespace std::chrono;
    using ms = milliseconds;
    ofFramePacer p;
    p.setFrameRate(25);  // 40 ms
    const auto t0 = ofFramePacer::Clock::time_point{} + seconds(100);
    // Frame ends at t (ms after t0) -> next frame due (ms after t0).
    struct Step {
        int endsAt, dueAt;
    } steps[] = {
        {0, 40},     // the first frame counts as started when it ends
        {10, 80},    // a quick frame waits for its slot
        {130, 120},  // a slow frame: the next one starts at once, on the grid
        {135, 160},
        {300, 300},  // more than a whole frame behind: a new grid from now, no burst
        {301, 340},
    };
    for (const Step& s : steps)
        EXPECT_EQ(duration_cast<ms>(p.nextFrame(t0 + ms(s.endsAt)) - t0).count(), s.dueAt) << "ends at " << s.endsAt;

    // A thousand frames at 30 per second stay on the grid: no rounding adds up.
    p.setFrameRate(30);
    auto due = p.nextFrame(t0);
    for (int i = 1; i < 1000; ++i) due = p.nextFrame(due);
    EXPECT_NEAR(duration<double>(due - t0).count(), 1000 / 30.0, 1e-6);

    ofFramePacer unpaced;
    unpaced.setFrameRate(0);
    EXPECT_EQ(unpaced.nextFrame(t0), t0);
}
