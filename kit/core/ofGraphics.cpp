/*
 * Holds the drawing state (renderer, background, style, translation and the two stacks) in
 * file-level variables and turns each shape call into a renderer call. Style and translation calls
 * only change that state. The shape and clip calls read it when they are made, so a later change
 * does not affect what was already drawn. With no renderer installed, shapes and clips are dropped
 * while state calls still take effect.
 */
#include "ofGraphics.h"

#include <vector>

namespace {
std::shared_ptr<ofBaseRenderer> gRenderer;
unsigned gGeneration = 1;
ofColor gBackground{200, 200, 200, 255};
bool gBackgroundAuto = true;
ofStyle gStyle;
std::vector<ofStyle> gStyleStack;
ofVec3f gTranslation;
std::vector<ofVec3f> gMatrixStack;
}  // namespace

ofBaseRenderer* ofGetCurrentRenderer() { return gRenderer.get(); }

void ofSetCurrentRenderer(std::shared_ptr<ofBaseRenderer> renderer) {
    gRenderer = std::move(renderer);
    // The count goes up on each install, even of null or of the same renderer again. Textures
    // remember the count they were made under, so from here on the existing ones read as
    // unallocated.
    ++gGeneration;
}

unsigned ofGetRendererGeneration() { return gGeneration; }

void ofBackground(int brightness, int alpha) { ofBackground(ofColor(brightness, alpha)); }
void ofBackground(int r, int g, int b, int a) { ofBackground(ofColor(r, g, b, a)); }
void ofBackground(const ofColor& c) {
    gBackground = c;
    // Clears at once, covering what the frame has drawn so far; ofSetBackgroundColor only stores
    // the colour.
    if (gRenderer) gRenderer->clear(c);
}
void ofSetBackgroundColor(int brightness, int alpha) { gBackground = ofColor(brightness, alpha); }
void ofSetBackgroundColor(int r, int g, int b, int a) { gBackground = ofColor(r, g, b, a); }
void ofSetBackgroundColor(const ofColor& c) { gBackground = c; }
ofColor ofGetBackgroundColor() { return gBackground; }
void ofSetBackgroundAuto(bool automatic) { gBackgroundAuto = automatic; }
bool ofGetBackgroundAuto() { return gBackgroundAuto; }

// The forms without an alpha argument set it to 255, so a translucent colour set earlier does not
// carry over.
void ofSetColor(int gray) { gStyle.color = ofColor(gray, gray, gray, 255); }
void ofSetColor(int r, int g, int b) { gStyle.color = ofColor(r, g, b, 255); }
void ofSetColor(int r, int g, int b, int a) { gStyle.color = ofColor(r, g, b, a); }
void ofSetColor(const ofColor& c) { gStyle.color = c; }
void ofFill() { gStyle.fill = true; }
void ofNoFill() { gStyle.fill = false; }
void ofSetLineWidth(float width) { gStyle.lineWidth = width; }
const ofStyle& ofGetStyle() { return gStyle; }
void ofPushStyle() { gStyleStack.push_back(gStyle); }
void ofPopStyle() {
    // A pop without a matching push leaves the style as it is.
    if (gStyleStack.empty()) return;
    gStyle = gStyleStack.back();
    gStyleStack.pop_back();
}

// The matrix is only a translation, so saving it saves everything: translate by 10, push,
// translate by 5 draws at 15, and the pop returns to 10.
void ofPushMatrix() { gMatrixStack.push_back(gTranslation); }
void ofPopMatrix() {
    if (gMatrixStack.empty()) return;
    gTranslation = gMatrixStack.back();
    gMatrixStack.pop_back();
}
void ofTranslate(float x, float y, float z) {
    gTranslation.x += x;
    gTranslation.y += y;
    gTranslation.z += z;
}
ofVec3f ofGetCurrentTranslation() { return gTranslation; }

void ofRect(float x, float y, float w, float h) {
    // The translation moves the position but not the size, and its z is not used: a rectangle at 5
    // under a translation of 10 starts at 15.
    if (gRenderer) gRenderer->drawRect(x + gTranslation.x, y + gTranslation.y, w, h, gStyle);
}
void ofRect(const ofRectangle& r) { ofRect(r.x, r.y, r.width, r.height); }
void ofLine(float x1, float y1, float x2, float y2) {
    if (gRenderer)
        gRenderer->drawLine(x1 + gTranslation.x, y1 + gTranslation.y, x2 + gTranslation.x, y2 + gTranslation.y,
                            gStyle);
}

void ofPushClip(float x, float y, float w, float h) {
    // The clip is fixed in window coordinates here, so a later ofTranslate moves the shapes but
    // not the clip.
    if (gRenderer) gRenderer->pushClip(x + gTranslation.x, y + gTranslation.y, w, h);
}
void ofPopClip() {
    if (gRenderer) gRenderer->popClip();
}

void ofResetGraphicsState() {
    gStyle = ofStyle{};
    // Emptying both stacks keeps a push left open in one frame from being popped in the next. The
    // background colour and its automatic flag are left alone and persist across frames.
    gStyleStack.clear();
    gTranslation = ofVec3f{};
    gMatrixStack.clear();
}
