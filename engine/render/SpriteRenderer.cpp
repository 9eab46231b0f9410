/*
 * Works out which pixels a sprite shows and where it lies in the world. Each step builds on the
 * one before: the source rectangle gives the local size, the size and pivot give four corners, and
 * the corners give the bounds. Nothing is stored between calls, so a changed field or transform
 * shows in the next call.
 */
#include "engine/render/SpriteRenderer.hpp"

#include <algorithm>

#include "engine/core/Engine.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/PictureRegistry.hpp"

namespace engine {

ENGINE_REGISTER_COMPONENT(SpriteRenderer)

void SpriteRenderer::describe(TypeBuilder<SpriteRenderer>& type) {
    type.field("picture", &SpriteRenderer::picture)
        .field("pixelsPerUnit", &SpriteRenderer::pixelsPerUnit)
        .field("frameSize", &SpriteRenderer::frameSize)
        .field("frame", &SpriteRenderer::frame)
        .field("pivot", &SpriteRenderer::pivot)
        .field("color", &SpriteRenderer::color)
        .field("sortingLayer", &SpriteRenderer::sortingLayer)
        .field("sortingOrder", &SpriteRenderer::sortingOrder)
        .field("shape", &SpriteRenderer::shape)
        .field("size", &SpriteRenderer::size)
        .field("label", &SpriteRenderer::label)
        .field("labelColor", &SpriteRenderer::labelColor)
        .readable("flipX", &SpriteRenderer::flipX)
        .readable("flipY", &SpriteRenderer::flipY);
}

bool SpriteRenderer::hasPicture() const {
    return !picture.empty() && engine().service<PictureRegistry>().find(picture) != nullptr;
}

PixelRect SpriteRenderer::sourceRect() const {
    if (picture.empty()) return {};
    const PictureInfo* info = engine().service<PictureRegistry>().find(picture);
    if (!info) return {};
    // A frame size below 1 on either axis means the whole picture; past this line both divisors
    // below are at least 1.
    if (frameSize.x < 1 || frameSize.y < 1) return {0, 0, info->width, info->height};
    int fw = std::min(int(frameSize.x), info->width), fh = std::min(int(frameSize.y), info->height);
    // A 100x64 picture with 32x32 frames has 3 columns and 2 rows, the last 4 pixels of each row
    // unused; frame 4 starts at (32, 32).
    int columns = std::max(1, info->width / fw), rows = std::max(1, info->height / fh);
    int f = std::clamp(frame, 0, columns * rows - 1);
    return {(f % columns) * fw, (f / columns) * fh, fw, fh};
}

Vec2 SpriteRenderer::localSize() const {
    PixelRect r = sourceRect();
    // A zero width is how sourceRect() says that there is no readable picture.
    if (r.width == 0) return size;
    float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
    return {float(r.width) / ppu, float(r.height) / ppu};
}

void SpriteRenderer::worldCorners(Vec3 out[4]) const {
    Vec2 s = localSize();
    // The pivot becomes the local origin: 2 units wide with pivot 0.25 runs from -0.5 to 1.5.
    float x0 = -pivot.x * s.x, x1 = (1 - pivot.x) * s.x;
    float y0 = -pivot.y * s.y, y1 = (1 - pivot.y) * s.y;
    const Transform& t = transform();
    out[0] = t.localToWorld({x0, y0, 0});
    out[1] = t.localToWorld({x1, y0, 0});
    out[2] = t.localToWorld({x1, y1, 0});
    out[3] = t.localToWorld({x0, y1, 0});
}

Bounds SpriteRenderer::bounds() const {
    Vec3 corners[4];
    worldCorners(corners);
    const Transform& t = transform();
    Bounds b{corners[0], corners[0]};
    for (const Vec3& c : corners) {
        b.min = {std::min(b.min.x, c.x), std::min(b.min.y, c.y), 0};
        b.max = {std::max(b.max.x, c.x), std::max(b.max.y, c.y), 0};
    }
    // The box is flat, at the object's own depth.
    b.min.z = b.max.z = t.position().z;
    return b;
}

bool SpriteRenderer::flipX() const { return transform().lossyScale().x < 0; }
bool SpriteRenderer::flipY() const { return transform().lossyScale().y < 0; }

Material* SpriteRenderer::material() const { return getComponent<Material>(); }

}  // namespace engine
