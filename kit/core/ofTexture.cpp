#include "ofTexture.h"

#include "ofGraphics.h"

struct ofTexture::Handle {
    int id = 0;
    unsigned generation = 0;
    float width = 0, height = 0;
    ~Handle() {
        ofBaseRenderer* r = ofGetCurrentRenderer();
        if (r && id > 0 && generation == ofGetRendererGeneration()) r->deleteTexture(id);
    }
};

void ofTexture::loadData(const ofPixels& pixels) {
    ofBaseRenderer* r = ofGetCurrentRenderer();
    if (!r || !pixels.isAllocated()) return;
    if (!handle_ || handle_->generation != ofGetRendererGeneration()) {
        handle_ = std::make_shared<Handle>();
        handle_->id = r->createTexture();
        handle_->generation = ofGetRendererGeneration();
    }
    r->uploadTexture(handle_->id, pixels);
    handle_->width = static_cast<float>(pixels.getWidth());
    handle_->height = static_cast<float>(pixels.getHeight());
}

void ofTexture::clear() { handle_.reset(); }

bool ofTexture::isAllocated() const {
    return handle_ && handle_->id > 0 && handle_->generation == ofGetRendererGeneration();
}
float ofTexture::getWidth() const { return handle_ ? handle_->width : 0; }
float ofTexture::getHeight() const { return handle_ ? handle_->height : 0; }
int ofTexture::getId() const { return isAllocated() ? handle_->id : 0; }

void ofTexture::draw(float x, float y) const { draw(x, y, getWidth(), getHeight()); }

void ofTexture::draw(float x, float y, float w, float h) const {
    ofBaseRenderer* r = ofGetCurrentRenderer();
    if (!r || !isAllocated()) return;
    ofVec3f t = ofGetCurrentTranslation();
    r->drawTexture(handle_->id, x + t.x, y + t.y, w, h, ofGetStyle());
}
