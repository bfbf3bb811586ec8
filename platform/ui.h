#pragma once
// The 2D widget layer. A Canvas spans the screen in UI units: 600 wide and
// screenHeight * 600 / screenWidth tall, with (0, 0) at its bottom-left and y up. Screen pixels
// also have (0, 0) at the bottom-left with y up; scaleFactor() converts (pixels per UI unit).
//
// Widgets are laid out like anchored rectangles: the anchors pick a point or a stretch of the
// parent's rectangle, sizeDelta adds to the stretch, anchoredPosition moves the pivot from its
// anchor reference point, and localScale and localRotation (degrees, counter-clockwise on
// screen) turn and scale the widget about its pivot. A widget's local space has its origin at
// its pivot.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base_names.h"

namespace plat {

class Canvas;

// A picture filling the widget's rectangle, tinted by color. Only an enabled image with
// raycastTarget set makes its widget respond to touches.
class Image {
  public:
    int sprite = -1;  // sprite id from the game's art; -1 draws a plain rectangle of color
    Color color = kWhite;
    bool enabled = true;
    bool raycastTarget = true;
};

enum class TextAlign : uint8_t { Left, Center, Right };

// A text drawn inside the widget's rectangle, font size in UI units.
class Text {
  public:
    std::string text;
    float fontSize = 24;
    Color color = kBlack;
    TextAlign align = TextAlign::Center;
    bool enabled = true;
};

// Fades and shields a whole subtree: alpha multiplies into everything drawn below, and
// blocksRaycasts false makes the subtree ignore touches.
class Group {
  public:
    float alpha = 1;
    bool blocksRaycasts = true;
};

// An axis-aligned rectangle in canvas space.
struct Rect {
    Vec2 min{0, 0};
    Vec2 max{0, 0};
    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
    bool Contains(Vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// One node of the widget tree. Children are owned by their parent; a canvas owns the root.
// Destroy() hides at once and the engine removes the widget at the end of the frame.
class Widget {
  public:
    Widget(std::string name, Canvas* canvas);
    ~Widget();
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    std::string name;

    // Rectangle layout.
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};
    Vec3 localScale{1, 1, 1};
    float localRotation = 0;  // degrees about the screen normal

    // The resolved size in local units (before scale).
    Vec2 rectSize() const;
    // The local rectangle relative to the pivot.
    Rect localRect() const;
    // The pivot relative to the parent's pivot, in the parent's local units.
    Vec2 localPosition() const;
    void SetLocalPosition(Vec2 p);
    // Sets the resolved size, keeping the anchors (adjusts sizeDelta).
    void SetSize(Vec2 size);
    // A point of this widget's local space in canvas space and back.
    Vec2 LocalToCanvas(Vec2 local) const;
    Vec2 CanvasToLocal(Vec2 canvasPoint) const;
    // The rectangle's corners in canvas space: bottom-left, top-left, top-right, bottom-right.
    std::array<Vec2, 4> WorldCorners() const;
    // The canvas-space bounds of the corners.
    Rect CanvasRect() const;
    // Rotation and scale on the canvas (sum of rotations, products of scales up the tree).
    float canvasRotation() const;
    // The pivot in canvas space.
    Vec2 canvasPosition() const { return LocalToCanvas({0, 0}); }

    // Tree.
    Widget* parent() const { return parent_; }
    Canvas* canvas() const { return canvas_; }
    // A copy, so the caller may create, destroy or re-parent while looping.
    std::vector<Widget*> children() const;
    std::size_t childCount() const { return children_.size(); }
    Widget* child(std::size_t i) const { return children_[i].get(); }
    // The first direct child of that name, or null.
    Widget* Find(const std::string& childName) const;
    Widget* CreateChild(std::string childName);
    // Moves this widget under newParent (null: its canvas's root), last among the siblings.
    // keepWorld keeps its place, rotation, scale and size on screen; otherwise the layout
    // fields are kept as they are. Moving under itself or a descendant, or moving a root, is
    // ignored.
    void SetParent(Widget* newParent, bool keepWorld = true);
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();

    void SetActive(bool active) { active_ = active; }
    bool activeSelf() const { return active_; }
    // Active, not destroyed, and every ancestor too.
    bool activeInHierarchy() const;
    void Destroy();
    bool destroyed() const { return destroyed_; }
    // Destroyed itself or under a destroyed ancestor.
    bool destroyPending() const;

    // Optional parts; each Add returns the existing part when there is one.
    Image* AddImage();
    Text* AddText();
    Group* AddGroup();
    Image* image() const { return image_.get(); }
    Text* text() const { return text_.get(); }
    Group* group() const { return group_.get(); }
    void RemoveImage() { image_.reset(); }
    void RemoveText() { text_.reset(); }
    void RemoveGroup() { group_.reset(); }

    // A button: a tap that begins and ends on this widget (or on a touch-responsive widget
    // under it) invokes onClick, in the engine's frame step. interactable false mutes it.
    std::function<void()> onClick;
    bool interactable = true;
    // The game's own record attached to this widget; never owned or freed here.
    void* userData = nullptr;

    // Product of the group alphas from the root down to this widget.
    float effectiveAlpha() const;
    // Active in hierarchy and no group on the way up blocks touches, with a responding image.
    bool RespondsToTouch() const;

    // Engine: removes every destroyed widget below this one. Only the branches that hold a
    // destroyed widget are walked.
    void CollectDestroyed();

  private:
    friend class Canvas;
    // The 2x2 linear map (rotation times scale) of this widget alone and up to the canvas.
    struct Lin2 {
        float a = 1, b = 0, c = 0, d = 1;  // [a b; c d]
    };
    Lin2 LocalLinear() const;
    Lin2 CanvasLinear() const;
    // The layout from the parent's resolved size `ps` (the widget has a parent), so a walk
    // down the tree can hand each level's size to the next instead of resolving it again.
    Vec2 ParentPivotOffset(Vec2 ps) const;  // parent's pivot point within its rectangle
    Vec2 AnchorReference(Vec2 ps) const;    // anchor reference point within the parent's rectangle
    Vec2 SizeIn(Vec2 ps) const;             // rectSize()
    Vec2 PositionIn(Vec2 ps) const;         // localPosition()
    Rect RectOfSize(Vec2 size) const;       // localRect() for a resolved size
    // A point of the parent's local space in this widget's, given its localPosition().
    Vec2 FromParent(Vec2 inParent, Vec2 position) const;
    // The hit test below this widget; `inParent` is the point in the parent's local space (the
    // canvas for a root) and `ps` the parent's size.
    void CollectTouchable(Vec2 inParent, Vec2 ps, std::vector<Widget*>& out);
    void SetCanvasRecursive(Canvas* c);

    Canvas* canvas_ = nullptr;
    Widget* parent_ = nullptr;
    std::vector<std::unique_ptr<Widget>> children_;
    std::unique_ptr<Image> image_;
    std::unique_ptr<Text> text_;
    std::unique_ptr<Group> group_;
    bool active_ = true;
    bool destroyed_ = false;
    // A widget below this one is destroyed and not yet collected. Kept so that every ancestor
    // of a flagged widget is flagged too (a flag may also be left over; the sweep clears it).
    bool destroyedBelow_ = false;
    // Flags parent_ and its ancestors.
    void MarkDestroyedBelow();
};

// A widget layer over the whole screen. The scene has one; the engine keeps one more, the
// overlay, above every scene.
class Canvas {
  public:
    explicit Canvas(Vec2 screenPixels = {1080, 1920});
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    Widget& root() { return *root_; }
    const Widget& root() const { return *root_; }
    void SetScreenSize(Vec2 screenPixels);
    Vec2 screenSize() const { return screenPixels_; }
    // The canvas in UI units: (600, screen height * 600 / screen width).
    Vec2 size() const;
    // Pixels per UI unit.
    float scaleFactor() const;
    Vec2 ScreenToCanvas(Vec2 pixel) const { return pixel / scaleFactor(); }
    Vec2 CanvasToScreen(Vec2 canvasPoint) const { return canvasPoint * scaleFactor(); }

    // Touch-responsive widgets under the pixel, topmost first (later in depth-first order is
    // drawn later, on top).
    std::vector<Widget*> HitTest(Vec2 screenPixel) const;
    // Every widget in drawing order (depth-first, parents before children), active or not.
    std::vector<Widget*> DrawOrder() const;
    // Engine, once per frame: removes every destroyed widget, walking only the branches that
    // hold one (none in most frames).
    void CollectDestroyed() { root_->CollectDestroyed(); }

    static constexpr float kWidthUI = 600;

  private:
    Vec2 screenPixels_;
    std::unique_ptr<Widget> root_;
};

}  // namespace plat
