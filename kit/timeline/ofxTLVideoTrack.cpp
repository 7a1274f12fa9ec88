/*
 * Holds one movie's player and draws the visible part of the timeline as a row of thumbnails. Each
 * draw picks one frame per cell, requests those frames and draws the textures already at hand, so
 * the row fills in as later updates upload more. Cells and scrubbing share one mapping from x to
 * frame.
 */
#include "ofxTLVideoTrack.h"

#include <algorithm>
#include <cmath>

#include "ofGraphics.h"
#include "ofxTLColors.h"
#include "ofxTLStrip.h"
#include "ofxTimeline.h"

ofxTLVideoTrack::ofxTLVideoTrack() : strip_(std::make_unique<ofxTLStrip>()) {}

ofxTLVideoTrack::~ofxTLVideoTrack() = default;

bool ofxTLVideoTrack::load(const std::string& path) {
    ofVideoPlayer fresh;
    if (!fresh.loadMovie(path)) return false;  // the player has logged why
    strip_->stop();
    player_ = fresh;
    path_ = path;
    // This needs the timeline to be set before the load; a track without one skips the step.
    if (ofxTimeline* t = getTimeline()) t->videoLoaded(*this);
    return true;
}

bool ofxTLVideoTrack::isLoaded() const { return player_.isLoaded(); }

void ofxTLVideoTrack::clear() { strip_->stop(); }

void ofxTLVideoTrack::update() { strip_->update(); }

int ofxTLVideoTrack::frameAtX(const ofRectangle& body, float x) const {
    const ofxTimeline* t = getTimeline();
    if (!t || body.width <= 0) return 0;
    const ofRange view = t->getZoomer()->getViewRange();
    const float along = std::clamp((x - body.x) / body.width, 0.0f, 1.0f);
    const int frame = t->frameForPosition(view.min + along * view.span());
    // The timeline can be longer than the movie: positions past the movie's end give its last
    // frame, and a movie without frames gives 0.
    return std::clamp(frame, 0, std::max(0, player_.getTotalNumFrames() - 1));
}

void ofxTLVideoTrack::draw(const ofRectangle& body, const ofxTLColors& colors) {
    ofPushStyle();
    ofSetColor(colors.background);
    ofRect(body);
    if (isLoaded() && getTimeline() && body.width >= 1 && body.height >= 1) {
        const int h = static_cast<int>(body.height);
        const float vw = player_.getWidth(), vh = player_.getHeight();
        // Cells keep the movie's aspect ratio: 1920 x 1080 in a body 60 high gives a width of 107.
        const int w = vh > 0 ? std::max(4, static_cast<int>(std::lround(h * vw / vh))) : h;
        const int cells = static_cast<int>(std::ceil(body.width / w));
        std::vector<int> frames;
        for (int i = 0; i < cells; ++i) frames.push_back(frameAtX(body, body.x + i * w));
        strip_->request(path_, frames, w, h);

        ofPushClip(body.x, body.y, body.width, body.height);
        for (int i = 0; i < cells; ++i) {
            const float x = body.x + i * w;
            if (const ofTexture* tex = strip_->texture(frames[i])) {
                ofSetColor(255);
                tex->draw(x, body.y, w, h);
            }
        }
        ofPopClip();
    }
    ofNoFill();
    ofSetColor(colors.outline);
    ofRect(body);
    ofPopStyle();
}
