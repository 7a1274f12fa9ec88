/*
 * Draws rectangles, lines, textures and text as immediate-mode quads in window pixels. beginFrame
 * sets up the projection, blending and an empty clip stack that the draw calls rely on, and
 * endFrame drops any clips left over. Textures are created empty and become drawable after an
 * upload, whose channel count in channels_ decides how bindTexture combines them with the style
 * colour. Clips are kept in window pixels and converted to device pixels by applyClip. After
 * releaseContext the methods still maintain their own records but make no OpenGL calls.
 */
#include "ofGLRenderer.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

namespace {

void setColor(const ofColor& c) { glColor4ub(c.r, c.g, c.b, c.a); }

void quad(float x0, float y0, float x1, float y1) {
    glVertex2f(x0, y0);
    glVertex2f(x1, y0);
    glVertex2f(x1, y1);
    glVertex2f(x0, y1);
}

}  // namespace

void ofGLRenderer::setFramebufferSize(int width, int height) {
    framebufferWidth_ = width;
    framebufferHeight_ = height;
}

void ofGLRenderer::beginFrame(int width, int height) {
    windowWidth_ = width;
    windowHeight_ = height;
    // Without a reported drawable size, one window pixel is taken as one device pixel.
    if (framebufferWidth_ <= 0 || framebufferHeight_ <= 0) setFramebufferSize(width, height);
    clips_.clear();
    if (!contextAlive_) return;
    glViewport(0, 0, framebufferWidth_, framebufferHeight_);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width, height, 0, -1, 1);  // window pixels, origin top left, y down
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    // With y pointing down, quad() runs clockwise on screen, which OpenGL treats as back-facing by
    // default; culling would remove it.
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

void ofGLRenderer::endFrame() {
    if (contextAlive_) glDisable(GL_SCISSOR_TEST);
    clips_.clear();
}

void ofGLRenderer::clear(const ofColor& color) {
    if (!contextAlive_) return;
    // Clearing fills the whole window, whatever clip is in force.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Turns the scissor back on for the innermost clip, if there is one, since clear() switched it
    // off.
    applyClip();
}

void ofGLRenderer::drawRect(float x, float y, float w, float h, const ofStyle& style) {
    if (!contextAlive_) return;
    // A negative size extends left or up: x 10 with w -5 covers 5 to 10. The outline offsets below
    // need the edges in ascending order.
    const float x0 = std::min(x, x + w), x1 = std::max(x, x + w), y0 = std::min(y, y + h), y1 = std::max(y, y + h);
    setColor(style.color);
    glBegin(GL_QUADS);
    if (style.fill) {
        quad(x0, y0, x1, y1);
    } else {
        // An outline of line width centred on the rectangle's edges, its four sides not overlapping, so
        // that a translucent outline has one even colour.
        const float t = std::max(style.lineWidth, 0.0f) / 2;
        // For a rectangle from 10 to 20 on both axes and line width 2, t is 1: the top strip
        // covers y 9 to 11, the bottom 19 to 21, and the sides fill only 11 to 19 between them.
        quad(x0 - t, y0 - t, x1 + t, y0 + t);
        quad(x0 - t, y1 - t, x1 + t, y1 + t);
        quad(x0 - t, y0 + t, x0 + t, y1 - t);
        quad(x1 - t, y0 + t, x1 + t, y1 - t);
    }
    glEnd();
}

void ofGLRenderer::drawLine(float x1, float y1, float x2, float y2, const ofStyle& style) {
    if (!contextAlive_) return;
    const float dx = x2 - x1, dy = y2 - y1, len = std::hypot(dx, dy);
    // A line without length has no direction, and the division below would be by zero.
    if (len == 0) return;
    // (nx, ny) is the line's normal scaled to half its width. From (0, 10) to (20, 10) at width 4
    // it is (0, 2), so the quad spans y 8 to 12.
    const float t = std::max(style.lineWidth, 0.0f) / 2, nx = -dy / len * t, ny = dx / len * t;
    setColor(style.color);
    glBegin(GL_QUADS);
    glVertex2f(x1 + nx, y1 + ny);
    glVertex2f(x2 + nx, y2 + ny);
    glVertex2f(x2 - nx, y2 - ny);
    glVertex2f(x1 - nx, y1 - ny);
    glEnd();
}

int ofGLRenderer::createTexture() {
    if (!contextAlive_) return 0;
    GLuint name = 0;
    glGenTextures(1, &name);
    if (name == 0) return 0;
    glBindTexture(GL_TEXTURE_2D, name);
    // OpenGL's default minifying filter expects mipmaps, and none are uploaded; without this
    // setting the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Zero channels marks a texture without an image, which drawTexture and drawText skip.
    channels_[static_cast<int>(name)] = 0;
    return static_cast<int>(name);
}

void ofGLRenderer::uploadTexture(int id, const ofPixels& pixels) {
    auto it = channels_.find(id);
    if (!contextAlive_ || it == channels_.end() || !pixels.isAllocated()) return;
    const int ch = pixels.getNumChannels();
    if (ch != 1 && ch != 3 && ch != 4) return;
    const GLenum format = ch == 1 ? GL_LUMINANCE : ch == 3 ? GL_RGB : GL_RGBA;
    const GLint internal = ch == 1 ? GL_INTENSITY8 : ch == 3 ? GL_RGB8 : GL_RGBA8;
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(id));
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);  // rows are tightly packed
    // Replaces the whole image, so a later upload under the same id may have another size or
    // channel count, as a growing glyph atlas needs.
    glTexImage2D(GL_TEXTURE_2D, 0, internal, pixels.getWidth(), pixels.getHeight(), 0, format, GL_UNSIGNED_BYTE,
                 pixels.getPixels());
    it->second = ch;
}

void ofGLRenderer::deleteTexture(int id) {
    // The id is forgotten even when the context is gone. An unknown or already deleted id stops
    // here.
    if (channels_.erase(id) == 0 || !contextAlive_) return;
    GLuint name = static_cast<GLuint>(id);
    glDeleteTextures(1, &name);
}

// Binds a texture for drawing, tinted by the style colour. A one-channel texture is stored as intensity
// (the value in every channel) and combined by use: for images as grey (colour times value, the style's
// alpha), for text as coverage (the style's colour, alpha times value).
void ofGLRenderer::bindTexture(int id, bool coverage) {
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(id));
    // The lookup would insert a missing id, so callers first check that it is in channels_.
    if (channels_[id] != 1) {
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        return;
    }
    // For a texel of 128 and an opaque style colour, coverage keeps the colour and gives alpha
    // 128, while an image scales the colour to about half and keeps alpha 255.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, coverage ? GL_REPLACE : GL_MODULATE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, GL_PRIMARY_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_RGB, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, coverage ? GL_MODULATE : GL_REPLACE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_ALPHA, GL_PRIMARY_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_ALPHA, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GL_SRC_ALPHA);
}

void ofGLRenderer::drawTexture(int id, float x, float y, float w, float h, const ofStyle& style) {
    auto it = channels_.find(id);
    if (!contextAlive_ || it == channels_.end() || it->second == 0) return;  // nothing uploaded: nothing drawn
    bindTexture(id, false);
    setColor(style.color);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(x, y);
    glTexCoord2f(1, 0);
    glVertex2f(x + w, y);
    glTexCoord2f(1, 1);
    glVertex2f(x + w, y + h);
    glTexCoord2f(0, 1);
    glVertex2f(x, y + h);
    glEnd();
    // drawRect and drawLine do not touch texture state, so leaving this enabled would texture the
    // next plain shape.
    glDisable(GL_TEXTURE_2D);
}

void ofGLRenderer::drawText(const ofTextRun& run, const ofStyle& style) {
    auto it = channels_.find(run.atlasTexture);
    // Coverage blending needs a one-channel atlas; with any other texture the run is not drawn.
    if (!contextAlive_ || it == channels_.end() || it->second != 1 || run.quads.empty()) return;
    bindTexture(run.atlasTexture, true);
    setColor(style.color);
    glBegin(GL_QUADS);
    for (const ofGlyphQuad& q : run.quads) {
        glTexCoord2f(q.u0, q.v0);
        glVertex2f(q.x0, q.y0);
        glTexCoord2f(q.u1, q.v0);
        glVertex2f(q.x1, q.y0);
        glTexCoord2f(q.u1, q.v1);
        glVertex2f(q.x1, q.y1);
        glTexCoord2f(q.u0, q.v1);
        glVertex2f(q.x0, q.y1);
    }
    glEnd();
    glDisable(GL_TEXTURE_2D);
}

void ofGLRenderer::pushClip(float x, float y, float w, float h) {
    Clip c{std::min(x, x + w), std::min(y, y + h), std::max(x, x + w), std::max(y, y + h)};
    if (!clips_.empty()) {
        const Clip& o = clips_.back();
        // Intersecting with the enclosing clip means a nested clip can only shrink the area.
        // Disjoint clips give reversed edges: 0 to 10 with 20 to 30 becomes x0 20, x1 10, which
        // applyClip turns into zero width.
        c = {std::max(c.x0, o.x0), std::max(c.y0, o.y0), std::min(c.x1, o.x1), std::min(c.y1, o.y1)};
    }
    clips_.push_back(c);
    applyClip();
}

void ofGLRenderer::popClip() {
    // An extra pop on an empty stack changes nothing and leaves clipping off.
    if (!clips_.empty()) clips_.pop_back();
    applyClip();
}

void ofGLRenderer::applyClip() {
    if (!contextAlive_) return;
    if (clips_.empty()) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    // Window pixels (y down) to device pixels (y up), rounded outwards to whole pixels.
    const Clip& c = clips_.back();
    const float sx = windowWidth_ > 0 ? float(framebufferWidth_) / windowWidth_ : 1;
    const float sy = windowHeight_ > 0 ? float(framebufferHeight_) / windowHeight_ : 1;
    const int x0 = int(std::floor(c.x0 * sx)), x1 = int(std::ceil(c.x1 * sx));
    const int top = int(std::floor(c.y0 * sy)), bottom = int(std::ceil(c.y1 * sy));
    glEnable(GL_SCISSOR_TEST);
    // glScissor measures from the bottom edge. With a 600-pixel-high window on a 1200-pixel
    // framebuffer, a clip from y 10 to 20 gives top 20 and bottom 40, hence a scissor y of 1160
    // and height 20. The clamps matter because a negative size is an OpenGL error.
    glScissor(x0, framebufferHeight_ - bottom, std::max(0, x1 - x0), std::max(0, bottom - top));
}
