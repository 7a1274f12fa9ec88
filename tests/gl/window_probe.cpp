// A small program on the real window, for the tests: opens 1024 x 768 with ofSetupOpenGL and draws a known
// picture (rectangles, an outline, a colour and a grey image, a clipped rectangle, a text).
//   window_probe shot OUT.ppm   saves the third frame as a binary PPM, then quits
//   window_probe input LOG      writes window sizes, keys and mouse input to LOG until Esc or close
// Exit status 0, or 2 when no window could be opened.
#include <GL/glew.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "ofAppRunner.h"
#include "ofGraphics.h"
#include "ofImage.h"
#include "ofTrueTypeFont.h"

namespace {

class ProbeApp : public ofBaseApp {
public:
    ProbeApp(std::string mode, std::string out) : mode_(std::move(mode)), out_(std::move(out)), log_(mode_ == "shot" ? out_ + ".log" : out_) {}

    void setup() override {
        ofSetWindowTitle("Kelvora probe");
        ofSetFrameRate(30);
        ofSetWindowShape(900, 600);
        log_ << "shape " << ofGetWidth() << " " << ofGetHeight() << "\n";
        ofSetWindowShape(1024, 768);
        log_ << "shape " << ofGetWidth() << " " << ofGetHeight() << "\n" << std::flush;
        std::vector<unsigned char> green(64 * 32 * 3);
        for (size_t i = 0; i < green.size(); i += 3) green[i + 1] = 255;
        colour_.setFromPixels(green.data(), 64, 32, OF_IMAGE_COLOR);
        std::vector<unsigned char> grey(40 * 40, 200);
        grey_.setFromPixels(grey.data(), 40, 40, OF_IMAGE_GRAYSCALE);
        font_.loadFont("sans-serif", 15, true, true, false, 0.3f, 0);
        font_.setLetterSpacing(1.035f);
    }

    void draw() override {
        ofBackground(127, 255);
        ofPushStyle();
        ofSetColor(64, 64, 64, 200);
        ofRect(0, 0, 211, 768);
        ofSetColor(255, 0, 0);
        ofRect(100, 100, 200, 100);
        ofNoFill();
        ofSetLineWidth(2);
        ofSetColor(0, 255, 255);
        ofRect(ofRectangle(100, 250, 200, 100));
        ofPopStyle();
        colour_.draw(400, 100);
        grey_.draw(500, 100);
        ofPushStyle();
        ofPushClip(600, 100, 50, 50);
        ofSetColor(0, 0, 255);
        ofRect(550, 50, 200, 200);
        ofPopClip();
        ofPopStyle();
        ofPushMatrix();
        ofTranslate(0, 300);
        font_.drawString("Kelvora 123", 300, 100);  // baseline at y = 400
        ofPopMatrix();

        if (mode_ == "shot" && ofGetFrameNum() == 2) {
            save();
            ofExit();
        }
    }

    void keyPressed(int key) override { log_ << "key " << key << " " << ofGetKeyModifiers() << "\n" << std::flush; }
    void mousePressed(int x, int y, int button) override {
        log_ << "press " << x << " " << y << " " << button << "\n" << std::flush;
    }
    void mouseDragged(int x, int y, int button) override {
        log_ << "drag " << x << " " << y << " " << button << "\n" << std::flush;
    }
    void mouseReleased(int x, int y, int button) override {
        log_ << "release " << x << " " << y << " " << button << "\n" << std::flush;
    }
    void exit() override { log_ << "exit\n" << std::flush; }

private:
    // The back buffer as drawn, top row first.
    void save() {
        const int w = ofGetWidth(), h = ofGetHeight();
        std::vector<unsigned char> rgb(size_t(w) * h * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        std::ofstream f(out_, std::ios::binary);
        f << "P6\n" << w << " " << h << "\n255\n";
        for (int y = h - 1; y >= 0; --y) f.write(reinterpret_cast<const char*>(&rgb[size_t(y) * w * 3]), w * 3);
    }

    std::string mode_, out_;
    std::ofstream log_;
    ofImage colour_, grey_;
    ofTrueTypeFont font_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s shot OUT.ppm | input LOG\n", argv[0]);
        return 64;
    }
    ofSetupOpenGL(1024, 768, 0);
    if (!ofGetWindow()) return 2;
    ofRunApp(new ProbeApp(argv[1], argv[2]));
    return 0;
}
