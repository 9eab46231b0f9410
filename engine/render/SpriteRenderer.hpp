#pragma once
// A sprite in the world: a picture (a PNG of the content folder, or one frame of a sheet) or,
// for levels without art, a plain rectangle or ellipse with an optional label. The backend draws
// every active and enabled renderer by sorting layer, then sorting order, tinted by `color`.
//
// Size: a picture covers its pixels / `pixelsPerUnit` world units; a shape covers `size`. A
// picture that cannot be read is drawn (and measured) as the shape instead. `pivot` is the point
// of the sprite that sits on the object's position, in 0..1 from the bottom left.
// Flipping is by a negative world scale: the picture is mirrored on that axis, and turns about
// its pivot.
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/EnumNames.hpp"
#include "engine/core/Math.hpp"
#include "engine/render/Bounds.hpp"

namespace engine {

class Material;

enum class SpriteShape { Rectangle, Ellipse };
ENGINE_ENUM_NAMES(SpriteShape, {"Rectangle", 0}, {"Ellipse", 1})

/// A part of a picture in pixels, from its top left.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelRect&) const = default;
};

class SpriteRenderer : public Component {
public:
    /// Content path of a PNG ("pictures/door.png"); empty draws the shape.
    std::string picture;
    float pixelsPerUnit = 100;
    /// Size of one frame of a sheet in pixels; 0 uses the whole picture. Frames run left to
    /// right, then top to bottom.
    Vec2 frameSize{0, 0};
    int frame = 0;
    Vec2 pivot{0.5f, 0.5f};

    Color color{1, 1, 1, 1};
    std::string sortingLayer;  // empty: "Default"
    int sortingOrder = 0;

    SpriteShape shape = SpriteShape::Rectangle;
    Vec2 size{1, 1};  // world units, for the shape
    std::string label;
    Color labelColor{0, 0, 0, 1};

    /// True when the picture can be read: the backend draws it; otherwise the shape.
    bool hasPicture() const;
    /// The part of the picture drawn now: the frame, or the whole picture. Empty without one;
    /// a frame beyond the sheet is the last one.
    PixelRect sourceRect() const;
    /// The sprite's size in world units before the object's scale.
    Vec2 localSize() const;
    /// The sprite's corners in the world, through the object's position, rotation and scale:
    /// the picture's bottom left, bottom right, top right and top left (mirrored when flipped).
    void worldCorners(Vec3 out[4]) const;
    /// The world box covered.
    Bounds bounds() const;
    bool flipX() const;
    bool flipY() const;
    /// The Material on the same object, if there is one.
    Material* material() const;

    static void describe(TypeBuilder<SpriteRenderer>& type);
};

}  // namespace engine
