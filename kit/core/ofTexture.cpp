/*
 * Ties each renderer texture to a reference-counted Handle that remembers its renderer generation
 * and the thread that made it. Loading creates or reuses the handle, and drawing works only while
 * its generation is current. When the last copy goes, the texture is deleted directly on its maker
 * thread, or else queued for a later loadData to free.
 */
#include "ofTexture.h"

#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "ofGraphics.h"

namespace {
// Textures whose last handle went on a thread other than the one that made them: freed by that thread's
// next upload, since the renderer may only be called there.
std::mutex orphanMutex;
std::vector<std::pair<int, unsigned>> orphans;  // id, renderer generation

void freeOrphans(ofBaseRenderer* r) {
    std::vector<std::pair<int, unsigned>> gone;
    {
        std::lock_guard<std::mutex> g(orphanMutex);
        // Swapping the list out keeps the lock short: the renderer is called without it, and other
        // threads can go on queueing.
        gone.swap(orphans);
    }
    // An id from an earlier renderer is dropped without a call, since the current one may use the
    // same number for another texture.
    for (const auto& [id, generation] : gone)
        if (generation == ofGetRendererGeneration()) r->deleteTexture(id);
}
}  // namespace

struct ofTexture::Handle {
    int id = 0;
    unsigned generation = 0;
    std::thread::id maker;
    float width = 0, height = 0;
    ~Handle() {
        if (id <= 0) return;
        // The renderer must not be called from this thread, so only the id and generation are left
        // behind.
        if (std::this_thread::get_id() != maker) {
            std::lock_guard<std::mutex> g(orphanMutex);
            orphans.emplace_back(id, generation);
            return;
        }
        ofBaseRenderer* r = ofGetCurrentRenderer();
        if (r && generation == ofGetRendererGeneration()) r->deleteTexture(id);
    }
};

void ofTexture::loadData(const ofPixels& pixels) {
    ofBaseRenderer* r = ofGetCurrentRenderer();
    if (!r || !pixels.isAllocated()) return;
    freeOrphans(r);
    // With a current handle the upload goes into the same texture, so all copies show the new
    // pixels. After a renderer change only this object gets a new handle; its copies keep the
    // stale one.
    if (!handle_ || handle_->generation != ofGetRendererGeneration()) {
        handle_ = std::make_shared<Handle>();
        handle_->id = r->createTexture();
        handle_->generation = ofGetRendererGeneration();
        handle_->maker = std::this_thread::get_id();
    }
    r->uploadTexture(handle_->id, pixels);
    handle_->width = static_cast<float>(pixels.getWidth());
    handle_->height = static_cast<float>(pixels.getHeight());
}

// Gives up this object's share only; the texture lives on while a copy holds it.
void ofTexture::clear() { handle_.reset(); }

bool ofTexture::isAllocated() const {
    return handle_ && handle_->id > 0 && handle_->generation == ofGetRendererGeneration();
}
// The size comes from the last upload and is still reported after a renderer change, when
// isAllocated() is already false.
float ofTexture::getWidth() const { return handle_ ? handle_->width : 0; }
float ofTexture::getHeight() const { return handle_ ? handle_->height : 0; }
int ofTexture::getId() const { return isAllocated() ? handle_->id : 0; }

void ofTexture::draw(float x, float y) const { draw(x, y, getWidth(), getHeight()); }

void ofTexture::draw(float x, float y, float w, float h) const {
    ofBaseRenderer* r = ofGetCurrentRenderer();
    if (!r || !isAllocated()) return;
    // The translation is added here because the renderer expects window coordinates.
    ofVec3f t = ofGetCurrentTranslation();
    r->drawTexture(handle_->id, x + t.x, y + t.y, w, h, ofGetStyle());
}
