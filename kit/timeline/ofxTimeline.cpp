/*
 * Runs the timeline: it stacks the strips from the top of the window, draws them, turns mouse and
 * key input into scrubbing, zooming and in/out edits, and watches the player during playback. In
 * and out points are kept normalised to 0..1 and become frames through the duration. The layout is
 * computed afresh for each draw and mouse event, so what is drawn and what is hit agree. A press
 * chooses a drag mode, moves act by that mode and the release ends it. setup must come first,
 * since it adds the listeners that bring input and updates.
 */
#include "ofxTimeline.h"

#include <algorithm>
#include <cmath>

#include "ofGraphics.h"
#include "ofUtils.h"
#include "ofWindow.h"
#include "ofxTLInOut.h"

namespace {
// Heights of the timeline's strips, top to bottom, in pixels.
constexpr float kTickerHeight = 16;
constexpr float kInOutHeight = 10;
constexpr float kHeaderHeight = 18;
constexpr float kTrackHeight = 60;
constexpr float kFooterHeight = 6;
constexpr float kZoomHeight = 14;
constexpr float kHandleReach = 6;  // how far from an in/out handle a press still grabs it
constexpr float kMinTickSpacing = 10;

// The right and bottom edges count as outside, so two stacked strips never both claim a point on
// their shared edge.
bool hit(const ofRectangle& r, float x, float y) {
    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}
}  // namespace

ofxTimeline::ofxTimeline() = default;

// The listeners refer to this object, so they must go before it does. They are removed with the
// same order value they were added with; without setup there are none.
ofxTimeline::~ofxTimeline() {
    if (!setup_) return;
    ofRemoveListener(ofEvents().update, this, &ofxTimeline::onUpdate, OF_EVENT_ORDER_AFTER_APP);
    ofRemoveListener(ofEvents().keyPressed, this, &ofxTimeline::onKeyPressed, OF_EVENT_ORDER_AFTER_APP);
    ofRemoveListener(ofEvents().mousePressed, this, &ofxTimeline::onMousePressed, OF_EVENT_ORDER_AFTER_APP);
    ofRemoveListener(ofEvents().mouseDragged, this, &ofxTimeline::onMouseDragged, OF_EVENT_ORDER_AFTER_APP);
    ofRemoveListener(ofEvents().mouseReleased, this, &ofxTimeline::onMouseReleased, OF_EVENT_ORDER_AFTER_APP);
}

void ofxTimeline::setup() {
    // A second call would add each listener twice, and a single press of the space bar would then
    // start and stop playback at once.
    if (setup_) return;
    colors_.load(ofToDataPath("GUI/defaultColors.xml"));
    font_.loadFont("sans-serif", 9);
    ofRange saved;
    if (ofxTLLoadInOut(ofToDataPath(IN_OUT_FILE), saved)) {
        inPoint_ = saved.min;
        outPoint_ = saved.max;
    }
    ofAddListener(ofEvents().update, this, &ofxTimeline::onUpdate, OF_EVENT_ORDER_AFTER_APP);
    ofAddListener(ofEvents().keyPressed, this, &ofxTimeline::onKeyPressed, OF_EVENT_ORDER_AFTER_APP);
    ofAddListener(ofEvents().mousePressed, this, &ofxTimeline::onMousePressed, OF_EVENT_ORDER_AFTER_APP);
    ofAddListener(ofEvents().mouseDragged, this, &ofxTimeline::onMouseDragged, OF_EVENT_ORDER_AFTER_APP);
    ofAddListener(ofEvents().mouseReleased, this, &ofxTimeline::onMouseReleased, OF_EVENT_ORDER_AFTER_APP);
    setup_ = true;
}

void ofxTimeline::clear() {
    for (auto& t : tracks_) t->clear();
}

// At least one frame, so that durationInFrames_ - 1, the last frame's number, is never negative.
void ofxTimeline::setDurationInFrames(int frames) { durationInFrames_ = std::max(1, frames); }

void ofxTimeline::play() {
    if (playing_) return;
    // The flag changes before the event is raised, so a listener may call stop from inside it. The
    // player itself is not started here.
    playing_ = true;
    notify(events_.playbackStarted);
}

void ofxTimeline::stop() {
    if (!playing_) return;
    playing_ = false;
    notify(events_.playbackEnded);
}

int ofxTimeline::getCurrentFrame() const {
    return timeControl_ && timeControl_->isLoaded() ? timeControl_->getPlayer().getCurrentFrame() : 0;
}

ofxTLVideoTrack* ofxTimeline::addVideoTrack(std::string name, std::string path) {
    std::string unique = name;
    // The name is tested again after each new suffix: a second "clip" becomes "clip_2" and a third
    // "clip_3".
    for (int n = 2; std::any_of(tracks_.begin(), tracks_.end(), [&](auto& t) { return t->getName() == unique; }); ++n)
        unique = name + "_" + std::to_string(n);
    auto track = std::make_unique<ofxTLVideoTrack>();
    ofxTLVideoTrack* added = track.get();
    added->setName(unique);
    // Must precede load, which reports the new video's frame rate through the track's timeline.
    added->setTimeline(this);
    tracks_.push_back(std::move(track));
    // When the load fails the track stays on the timeline, empty, and the time control and the
    // duration keep their values.
    if (added->load(path)) {
        setTimecontrolTrack(added);
        setDurationInFrames(added->getPlayer().getTotalNumFrames());
    }
    return added;
}

ofxTLVideoTrack* ofxTimeline::getVideoTrack(std::string name) {
    for (auto& t : tracks_)
        if (t->getName() == name)
            if (auto* video = dynamic_cast<ofxTLVideoTrack*>(t.get())) return video;
    return nullptr;
}

void ofxTimeline::videoLoaded(ofxTLVideoTrack& track) {
    const int frames = track.getPlayer().getTotalNumFrames();
    const float duration = track.getPlayer().getDuration();
    // 300 frames over 10 seconds give 30 fps. A video that reports no frames or no duration leaves
    // the rate as it was.
    if (frames > 0 && duration > 0) timecode_.setFPS(static_cast<float>(frames) / duration);
}

void ofxTimeline::clearInOut() {
    inPoint_ = 0.0f;
    outPoint_ = 1.0f;
}

// The last frame, not the frame count, stands at 1: with 101 frames, frame 50 is at 0.5 and frame
// 100 at 1. A single frame would divide by zero, so it is put at 0.
float ofxTimeline::positionForFrame(float frame) const {
    if (durationInFrames_ <= 1) return 0.0f;
    return std::clamp(frame / static_cast<float>(durationInFrames_ - 1), 0.0f, 1.0f);
}

// Rounds to the nearest frame, so a frame turned into a position comes back as itself despite
// float error: with 101 frames, 0.504 gives 50.4 and so frame 50.
int ofxTimeline::frameForPosition(float position) const {
    const long frame = std::lround(static_cast<double>(position) * (durationInFrames_ - 1));
    return static_cast<int>(std::clamp(frame, 0L, static_cast<long>(durationInFrames_ - 1)));
}

void ofxTimeline::setInPointAtFrame(int frame) { inPoint_ = positionForFrame(static_cast<float>(frame)); }

void ofxTimeline::setOutPointAtFrame(float frame) { outPoint_ = positionForFrame(frame); }

int ofxTimeline::getInFrame() const { return frameForPosition(getInOutRange().min); }

int ofxTimeline::getOutFrame() const { return frameForPosition(getInOutRange().max); }

bool ofxTimeline::saveInOut() const { return ofxTLSaveInOut(ofToDataPath(IN_OUT_FILE), getInOutRange()); }

void ofxTimeline::notify(ofEvent<ofxTLPlaybackEventArgs>& event) {
    ofxTLPlaybackEventArgs args;
    args.sender = this;
    args.currentFrame = getCurrentFrame();
    args.durationInFrames = durationInFrames_;
    ofNotifyEvent(event, args, this);
}

void ofxTimeline::scrubTo(int frame) {
    // The time-control track wins over the track that was pressed; the pressed one moves its own
    // player only when there is no time control.
    ofxTLVideoTrack* target = timeControl_ ? timeControl_ : scrubTrack_;
    if (target && target->isLoaded()) {
        target->getPlayer().setFrame(frame);
        target->getPlayer().update();
    }
    lastScrubFrame_ = frame;
    notify(events_.playheadScrubbed);
}

// --- Layout and drawing ---

ofxTimeline::Layout ofxTimeline::layout() const {
    // Headers and bodies have one entry per track at the track's index; footers stays empty while
    // they are hidden. With ticker, footers and one track, bottom is 16 + 10 + 18 + 60 + 6 + 14 =
    // 124.
    Layout l;
    const float w = static_cast<float>(ofGetWidth());
    float y = 0;
    if (showTicker_) {
        l.ticker = {0, y, w, kTickerHeight};
        y += kTickerHeight;
    }
    l.inOut = {0, y, w, kInOutHeight};
    y += kInOutHeight;
    for (size_t i = 0; i < tracks_.size(); ++i) {
        l.headers.push_back({0, y, w, kHeaderHeight});
        y += kHeaderHeight;
        l.bodies.push_back({0, y, w, kTrackHeight});
        y += kTrackHeight;
        if (!footersHidden_) {
            l.footers.push_back({0, y, w, kFooterHeight});
            y += kFooterHeight;
        }
    }
    l.zoom = {0, y, w, kZoomHeight};
    l.bottom = y + kZoomHeight;
    return l;
}

ofPoint ofxTimeline::getBottomLeft() const { return setup_ ? ofPoint(0, layout().bottom) : ofPoint(0, 0); }

// The result may lie outside r when the point is out of view, so callers clamp or skip it. A view
// of 0.25..0.75 on a width of 800 puts 0.5 at r.x + 400; an empty view sends the point to one edge
// instead of dividing by zero.
float ofxTimeline::viewXForNormalised(const ofRectangle& r, float point) const {
    const ofRange view = zoomer_.getViewRange();
    if (view.span() <= 0) return point < view.min ? r.x : r.x + r.width;
    return r.x + (point - view.min) / view.span() * r.width;
}

// The way back from x, clamped to r: a drag beyond the strip's edge gives the end of the view, not
// a point outside it.
float ofxTimeline::normalisedForViewX(const ofRectangle& r, float x) const {
    const ofRange view = zoomer_.getViewRange();
    const float along = r.width > 0 ? std::clamp((x - r.x) / r.width, 0.0f, 1.0f) : 0.0f;
    return view.min + along * view.span();
}

void ofxTimeline::draw() {
    if (!setup_) return;
    const Layout l = layout();
    ofPushStyle();
    if (showTicker_) drawTicker(l.ticker);
    drawInOut(l.inOut);
    for (size_t i = 0; i < tracks_.size(); ++i) {
        ofSetColor(colors_.header);
        ofRect(l.headers[i]);
        ofSetColor(colors_.text);
        font_.drawString(tracks_[i]->getName(), l.headers[i].x + 4, l.headers[i].y + kHeaderHeight - 5);
        tracks_[i]->draw(l.bodies[i], colors_);
        if (!footersHidden_) {
            ofSetColor(colors_.header);
            ofRect(l.footers[i]);
        }
    }
    zoomer_.draw(l.zoom, colors_);
    // Drawn after the tracks so that the line lies over their bodies.
    drawPlayhead(l);
    ofPopStyle();
}

void ofxTimeline::drawTicker(const ofRectangle& r) const {
    ofSetColor(colors_.background);
    ofRect(r);
    const ofRange view = zoomer_.getViewRange();
    const float framesInView = view.span() * (durationInFrames_ - 1);
    if (framesInView <= 0 || r.width <= 0) return;
    // The step grows until ticks are at least kMinTickSpacing apart: 1000 frames across 500 pixels
    // give a step of 20, which is 10 pixels.
    const int step = std::max(1, static_cast<int>(std::ceil(kMinTickSpacing * framesInView / r.width)));
    ofSetColor(colors_.outline);
    // Starting at a multiple of the step keeps ticks on the same frames while the view pans. The
    // first one can fall left of the view, hence the test on x.
    for (int f = (frameForPosition(view.min) / step) * step; f <= frameForPosition(view.max); f += step) {
        const float x = viewXForNormalised(r, positionForFrame(static_cast<float>(f)));
        if (x >= r.x && x <= r.x + r.width) ofLine(x, r.y + r.height / 2, x, r.y + r.height);
    }
}

void ofxTimeline::drawInOut(const ofRectangle& r) const {
    ofSetColor(colors_.background);
    ofRect(r);
    const ofRange range = getInOutRange();
    // An end that is out of view is drawn at the strip's edge, so the band still shows which way
    // the range goes on.
    const float x0 = std::clamp(viewXForNormalised(r, range.min), r.x, r.x + r.width);
    const float x1 = std::clamp(viewXForNormalised(r, range.max), r.x, r.x + r.width);
    ofSetColor(colors_.range);
    ofRect(x0, r.y, x1 - x0, r.height);
    ofSetColor(colors_.handle);
    ofRect(x0, r.y, 2, r.height);
    ofRect(x1 - 2, r.y, 2, r.height);
}

void ofxTimeline::drawPlayhead(const Layout& l) const {
    const float top = showTicker_ ? l.ticker.y : l.inOut.y;
    const float x = viewXForNormalised(l.inOut, positionForFrame(static_cast<float>(getCurrentFrame())));
    if (x < l.inOut.x || x > l.inOut.x + l.inOut.width) return;
    ofSetColor(colors_.playhead);
    ofSetLineWidth(1);
    ofLine(x, top, x, l.zoom.y);
}

// --- Listeners ---

void ofxTimeline::onUpdate(ofEventArgs&) {
    // Tracks are updated while stopped too, so finished thumbnails keep arriving; what follows
    // matters only during playback.
    for (auto& t : tracks_) t->update();
    if (!playing_ || !timeControl_ || !timeControl_->isLoaded()) return;
    ofVideoPlayer& player = timeControl_->getPlayer();
    if (player.getCurrentFrame() <= getOutFrame()) return;
    if (loopType_ == LOOP_NORMAL) {
        player.setFrame(getInFrame());
        player.update();
        notify(events_.playbackLooped);
    } else {
        stop();
    }
}

void ofxTimeline::onKeyPressed(ofKeyEventArgs& args) {
    if (args.key == ' ') {
        if (playing_)
            stop();
        else
            play();
    } else if ((args.modifiers & OF_MOD_CONTROL) && (args.key == 's' || args.key == 'S')) {
        saveInOut();
    }
}

void ofxTimeline::onMousePressed(ofMouseEventArgs& args) {
    const Layout l = layout();
    drag_ = Drag::None;
    if (zoomer_.mousePressed(l.zoom, args.x, args.y)) {
        // Set even when the press missed the range. The zoomer then has no drag of its own, and
        // moves change nothing.
        drag_ = Drag::Zoom;
        return;
    }
    if (hit(l.inOut, args.x, args.y)) {
        const ofRange range = getInOutRange();
        const float dIn = std::abs(args.x - viewXForNormalised(l.inOut, range.min));
        const float dOut = std::abs(args.x - viewXForNormalised(l.inOut, range.max));
        // The nearer handle wins. When both stand at the same x, the side of the press decides, so
        // they can be pulled apart: with both at 100, a press at 98 takes the in handle and one at
        // 103 the out handle.
        if (dIn <= kHandleReach && (dIn < dOut || (dIn == dOut && args.x <= viewXForNormalised(l.inOut, range.min))))
            drag_ = Drag::InHandle;
        else if (dOut <= kHandleReach)
            drag_ = Drag::OutHandle;
        if (drag_ != Drag::None) {  // the handles move the range's ends: keep the points in that order
            inPoint_ = range.min;
            outPoint_ = range.max;
        }
        return;
    }
    if (showTicker_ && hit(l.ticker, args.x, args.y)) {
        drag_ = Drag::Scrub;
        // Null marks a scrub over the whole timeline, so the drag does not look for a track body.
        scrubTrack_ = nullptr;
        scrubTo(frameForPosition(normalisedForViewX(l.ticker, args.x)));
        return;
    }
    for (size_t i = 0; i < tracks_.size(); ++i) {
        auto* video = dynamic_cast<ofxTLVideoTrack*>(tracks_[i].get());
        if (video && hit(l.bodies[i], args.x, args.y)) {
            drag_ = Drag::Scrub;
            scrubTrack_ = video;
            scrubTo(video->frameAtX(l.bodies[i], args.x));
            return;
        }
    }
}

void ofxTimeline::onMouseDragged(ofMouseEventArgs& args) {
    const Layout l = layout();
    switch (drag_) {
        case Drag::Zoom: zoomer_.mouseDragged(l.zoom, args.x); break;
        case Drag::InHandle:
        case Drag::OutHandle: {
            float point = normalisedForViewX(l.inOut, args.x);
            // Snaps the point to the nearest frame. The two points are not held apart here, so one
            // handle can be dragged past the other.
            if (frameBased_) point = positionForFrame(static_cast<float>(frameForPosition(point)));
            (drag_ == Drag::InHandle ? inPoint_ : outPoint_) = point;
            break;
        }
        case Drag::Scrub: {
            // This value serves ticker scrubs; the in/out strip has the same left edge and width
            // as the ticker. A scrub begun on a track replaces it with that track's own mapping,
            // which also stops at its movie's last frame.
            int frame = frameForPosition(normalisedForViewX(l.inOut, args.x));
            for (size_t i = 0; i < tracks_.size(); ++i)
                if (tracks_[i].get() == scrubTrack_) frame = scrubTrack_->frameAtX(l.bodies[i], args.x);
            // Moves within one frame are skipped, which saves a seek and a repeated event.
            if (frame != lastScrubFrame_) scrubTo(frame);
            break;
        }
        case Drag::None: break;
    }
}

void ofxTimeline::onMouseReleased(ofMouseEventArgs&) {
    const Drag ended = drag_;
    drag_ = Drag::None;
    scrubTrack_ = nullptr;
    if (ended == Drag::Zoom) zoomer_.mouseReleased();
    // The file is written once, when the handle is let go, rather than on each move.
    if (ended == Drag::InHandle || ended == Drag::OutHandle) saveInOut();
}
