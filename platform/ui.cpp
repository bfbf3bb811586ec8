/*
 * Resolves the layout of a tree of widgets from a canvas root downwards and answers touches,
 * drawing order and removal from that same tree. Nothing resolved is stored: sizes and positions
 * are worked out from the parent chain on each call, so a changed layout field takes effect at the
 * next query. Points pass between a widget's local space and the canvas one parent at a time,
 * through a 2x2 map and a pivot position. Destroying only sets flags on the widget and its
 * ancestors, and a later sweep follows those flags to release the widgets.
 */
#include "platform/ui.h"

#include <algorithm>
#include <cmath>

#include "platform/sibling_order.h"

namespace plat {

namespace {
Vec2 Mul(Vec2 a, Vec2 b) {
    return {a.x * b.x, a.y * b.y};
}
}  // namespace

// ---- Widget ----

Widget::Widget(std::string n, Canvas* canvas) : name(std::move(n)), canvas_(canvas) {}
Widget::~Widget() = default;

// With equal anchors the size is just sizeDelta; with spread anchors it grows with the parent.
// Anchors 0 to 1 in a 600 wide parent with sizeDelta.x -40 give 560.
Vec2 Widget::SizeIn(Vec2 ps) const {
    return Mul(anchorMax - anchorMin, ps) + sizeDelta;
}

Vec2 Widget::rectSize() const {
    // The recursion ends at the root, which takes the canvas size whatever its own layout fields
    // say.
    if (!parent_) return canvas_ ? canvas_->size() : sizeDelta;
    return SizeIn(parent_->rectSize());
}

Rect Widget::RectOfSize(Vec2 size) const {
    // A root's pivot field is ignored in favour of its centre, matching ParentPivotOffset(). For
    // other widgets, size 100 x 40 with pivot (0, 0.5) gives (0, -20) to (100, 20).
    const Vec2 p = parent_ ? pivot : Vec2{0.5f, 0.5f};
    return {Mul(-p, size), Mul(Vec2{1, 1} - p, size)};
}

Rect Widget::localRect() const {
    return RectOfSize(rectSize());
}

Vec2 Widget::ParentPivotOffset(Vec2 ps) const {
    // A canvas root always turns about its centre.
    const Vec2 p = parent_->parent_ ? parent_->pivot : Vec2{0.5f, 0.5f};
    return Mul(p, ps);
}

Vec2 Widget::AnchorReference(Vec2 ps) const {
    const Vec2 lo = Mul(anchorMin, ps);
    const Vec2 hi = Mul(anchorMax, ps);
    // The widget's own pivot picks the point between the anchors: anchors 0.25 and 0.75 in a 600
    // wide parent give 150 and 450, so pivot 0.5 refers to 300 and pivot 0 to 150.
    return lo + Mul(hi - lo, pivot);
}

Vec2 Widget::PositionIn(Vec2 ps) const {
    // Anchor points count from the parent's bottom-left corner, local space from its pivot, hence
    // the subtraction. Anchors at 1, anchoredPosition.x -50 and a centred pivot in a 600 wide
    // parent give 600 - 50 - 300 = 250.
    return AnchorReference(ps) + anchoredPosition - ParentPivotOffset(ps);
}

Vec2 Widget::localPosition() const {
    // Puts the root's origin at the middle of the canvas, whose own (0, 0) is the bottom-left
    // corner.
    if (!parent_) return Mul({0.5f, 0.5f}, rectSize());
    return PositionIn(parent_->rectSize());
}

void Widget::SetLocalPosition(Vec2 p) {
    if (!parent_) return;
    const Vec2 ps = parent_->rectSize();
    // PositionIn() solved for anchoredPosition, so the anchors and pivot stay as they are.
    anchoredPosition = p + ParentPivotOffset(ps) - AnchorReference(ps);
}

void Widget::SetSize(Vec2 size) {
    if (!parent_) return;
    sizeDelta = size - Mul(anchorMax - anchorMin, parent_->rectSize());
}

Widget::Lin2 Widget::LocalLinear() const {
    // The identity: a root's localScale and localRotation have no effect on the layout.
    if (!parent_) return {};
    // Most widgets are not turned: skip the sine and cosine, whose values at +0 are exactly 1
    // and 0, so the result is the same to the bit.
    if (localRotation == 0 && !std::signbit(localRotation))
        return {localScale.x, -0.0f * localScale.y, 0.0f * localScale.x, localScale.y};
    const float r = DegToRad(localRotation);
    const float c = std::cos(r), s = std::sin(r);
    // Scale applies before the turn. At 90 degrees with scale (2, 3) the map is about [0 -3; 2 0],
    // so local (1, 0) lands at (0, 2).
    return {c * localScale.x, -s * localScale.y, s * localScale.x, c * localScale.y};
}

Widget::Lin2 Widget::CanvasLinear() const {
    Lin2 m = LocalLinear();
    for (const Widget* w = parent_; w; w = w->parent_) {
        const Lin2 p = w->LocalLinear();
        // Each ancestor multiplies from the left, because its map applies after those of the
        // widgets below it.
        m = {p.a * m.a + p.b * m.c, p.a * m.b + p.b * m.d, p.c * m.a + p.d * m.c,
             p.c * m.b + p.d * m.d};
    }
    return m;
}

Vec2 Widget::LocalToCanvas(Vec2 local) const {
    const Lin2 m = LocalLinear();
    const Vec2 inParent =
        localPosition() + Vec2{m.a * local.x + m.b * local.y, m.c * local.x + m.d * local.y};
    return parent_ ? parent_->LocalToCanvas(inParent) : inParent;
}

Vec2 Widget::CanvasToLocal(Vec2 canvasPoint) const {
    // The ancestors' maps are undone first, from the root down, then this widget's own.
    return FromParent(parent_ ? parent_->CanvasToLocal(canvasPoint) : canvasPoint, localPosition());
}

Vec2 Widget::FromParent(Vec2 inParent, Vec2 position) const {
    const Vec2 d = inParent - position;
    const Lin2 m = LocalLinear();
    const float det = m.a * m.d - m.b * m.c;
    // A zero scale on either axis has no inverse; the pivot is returned instead of dividing by
    // zero.
    if (det == 0) return {0, 0};
    return {(m.d * d.x - m.b * d.y) / det, (-m.c * d.x + m.a * d.y) / det};
}

std::array<Vec2, 4> Widget::WorldCorners() const {
    const Rect r = localRect();
    return {LocalToCanvas(r.min), LocalToCanvas({r.min.x, r.max.y}), LocalToCanvas(r.max),
            LocalToCanvas({r.max.x, r.min.y})};
}

Rect Widget::CanvasRect() const {
    const auto c = WorldCorners();
    // Starts from a corner rather than from zero, so the bounds don't stretch to the canvas
    // origin.
    Rect r{c[0], c[0]};
    for (const Vec2 p : c) {
        r.min = {std::min(r.min.x, p.x), std::min(r.min.y, p.y)};
        r.max = {std::max(r.max.x, p.x), std::max(r.max.y, p.y)};
    }
    return r;
}

float Widget::canvasRotation() const {
    float r = 0;
    // A plain sum that is not wrapped to 360 degrees, and the root's rotation is left out as in
    // LocalLinear().
    for (const Widget* w = this; w && w->parent_; w = w->parent_) r += w->localRotation;
    return r;
}

std::vector<Widget*> Widget::children() const {
    std::vector<Widget*> out;
    out.reserve(children_.size());
    for (const auto& c : children_) out.push_back(c.get());
    return out;
}

Widget* Widget::Find(const std::string& childName) const {
    // Compares names only, so an inactive or destroyed child still in the list can be returned.
    for (const auto& c : children_)
        if (c->name == childName) return c.get();
    return nullptr;
}

Widget* Widget::CreateChild(std::string childName) {
    auto child = std::make_unique<Widget>(std::move(childName), canvas_);
    child->parent_ = this;
    children_.push_back(std::move(child));
    return children_.back().get();
}

void Widget::SetCanvasRecursive(Canvas* c) {
    canvas_ = c;
    for (auto& child : children_) child->SetCanvasRecursive(c);
}

void Widget::SetParent(Widget* newParent, bool keepWorld) {
    if (!parent_) return;  // a canvas root stays where it is
    if (!newParent) {
        newParent = this;
        while (newParent->parent_) newParent = newParent->parent_;
    }
    // A widget placed under its own descendant would form an ownership loop cut off from the root.
    for (const Widget* w = newParent; w; w = w->parent_)
        if (w == this) return;
    if (newParent == parent_) return;

    // Place, map and size depend on the current parent chain, so they must be read before parent_
    // changes.
    const Vec2 place = canvasPosition();
    const Lin2 onCanvas = CanvasLinear();
    const Vec2 size = rectSize();

    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [this](const auto& p) { return p.get() == this; });
    // Ownership is taken out first, so erasing the list entry doesn't delete this widget.
    std::unique_ptr<Widget> self = std::move(*it);
    siblings.erase(it);
    parent_ = newParent;
    if (canvas_ != newParent->canvas_) SetCanvasRecursive(newParent->canvas_);
    newParent->children_.push_back(std::move(self));
    // A destroyed widget, or a branch holding one, must be found from its new ancestors.
    if (destroyed_ || destroyedBelow_) MarkDestroyedBelow();

    if (!keepWorld) return;
    // The new local map is the new parent's inverse times the old map on the canvas, split
    // into a turn and a scale along the widget's own axes.
    const Lin2 p = newParent->CanvasLinear();
    const float det = p.a * p.d - p.b * p.c;
    // When the new parent's map has no inverse, rotation and scale keep their local values; size
    // and position are still set below.
    if (det != 0) {
        const Lin2 inv{p.d / det, -p.b / det, -p.c / det, p.a / det};
        const Lin2 l{
            inv.a * onCanvas.a + inv.b * onCanvas.c, inv.a * onCanvas.b + inv.b * onCanvas.d,
            inv.c * onCanvas.a + inv.d * onCanvas.c, inv.c * onCanvas.b + inv.d * onCanvas.d};
        const float angle = std::atan2(l.c, l.a);
        const float c = std::cos(angle), s = std::sin(angle);
        localRotation = RadToDeg(angle);
        localScale.x = std::sqrt(l.a * l.a + l.c * l.c);
        // The second column measured along the turned y axis. It is negative for a mirrored map:
        // [-1 0; 0 1] becomes a 180 degree turn with scale (1, -1). Any skew between the axes is
        // dropped, since a turn and a scale can't express it.
        localScale.y = -s * l.b + c * l.d;
    }
    SetSize(size);
    SetLocalPosition(newParent->CanvasToLocal(place));
}

int Widget::GetSiblingIndex() const {
    return parent_ ? SiblingIndexOf(parent_->children_, this) : 0;
}

void Widget::SetSiblingIndex(int index) {
    if (parent_) MoveSibling(parent_->children_, this, index);
}

void Widget::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()) - 1);
}

void Widget::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

bool Widget::activeInHierarchy() const {
    for (const Widget* w = this; w; w = w->parent_)
        if (!w->active_ || w->destroyed_) return false;
    return true;
}

void Widget::Destroy() {
    // A root can't be destroyed this way; its canvas owns it.
    if (!parent_) return;
    destroyed_ = true;
    MarkDestroyedBelow();
}

void Widget::MarkDestroyedBelow() {
    // Stopping at the first flagged ancestor is enough, because everything above a flagged widget
    // is flagged already.
    for (Widget* p = parent_; p && !p->destroyedBelow_; p = p->parent_) p->destroyedBelow_ = true;
}

bool Widget::destroyPending() const {
    for (const Widget* w = this; w; w = w->parent_)
        if (w->destroyed_) return true;
    return false;
}

Image* Widget::AddImage() {
    if (!image_) image_ = std::make_unique<Image>();
    return image_.get();
}

Text* Widget::AddText() {
    if (!text_) text_ = std::make_unique<Text>();
    return text_.get();
}

Group* Widget::AddGroup() {
    if (!group_) group_ = std::make_unique<Group>();
    return group_.get();
}

float Widget::effectiveAlpha() const {
    float a = 1;
    // Nested groups multiply: two at alpha 0.5 give 0.25.
    for (const Widget* w = this; w; w = w->parent_)
        if (w->group_) a *= w->group_->alpha;
    return a;
}

bool Widget::RespondsToTouch() const {
    if (!image_ || !image_->enabled || !image_->raycastTarget) return false;
    if (!activeInHierarchy()) return false;
    for (const Widget* w = this; w; w = w->parent_)
        if (w->group_ && !w->group_->blocksRaycasts) return false;
    return true;
}

void Widget::CollectDestroyed() {
    if (!destroyedBelow_) return;
    // Cleared before the sweep of this level; children without the flag return at once from the
    // recursive call.
    destroyedBelow_ = false;
    auto doomed = DetachDestroyed(children_);
    for (const auto& c : children_) c->CollectDestroyed();
}

// ---- Canvas ----

Canvas::Canvas(Vec2 screenPixels)
    : screenPixels_(screenPixels), root_(std::make_unique<Widget>("Canvas", this)) {
    root_->anchorMin = {0, 0};
    root_->anchorMax = {1, 1};
    root_->sizeDelta = {0, 0};
}

void Canvas::SetScreenSize(Vec2 screenPixels) {
    // No widget needs telling, as the root reads the canvas size whenever layout is resolved.
    screenPixels_ = screenPixels;
}

Vec2 Canvas::size() const {
    if (screenPixels_.x <= 0) return {kWidthUI, 0};
    // The width is fixed and the height follows the screen's shape: 1080 x 1920 pixels give 600 x
    // 1066.7 units.
    return {kWidthUI, screenPixels_.y * kWidthUI / screenPixels_.x};
}

float Canvas::scaleFactor() const {
    return screenPixels_.x / kWidthUI;
}

namespace {
// Every widget, depth-first, parents before children.
void CollectAll(Widget* w, std::vector<Widget*>& out) {
    out.push_back(w);
    for (std::size_t i = 0; i < w->childCount(); ++i) CollectAll(w->child(i), out);
}
}  // namespace

// Depth-first, parents before children, earlier siblings before later ones; the subtree of
// a widget that cannot take touches (inactive, destroyed, or a group blocking) is skipped.
// The point and the parent's size are carried down the tree, so each widget maps the point one
// step instead of resolving its whole chain of parents again.
void Widget::CollectTouchable(Vec2 inParent, Vec2 ps, std::vector<Widget*>& out) {
    if (!active_ || destroyed_) return;
    if (group_ && !group_->blocksRaycasts) return;
    const bool target = image_ && image_->enabled && image_->raycastTarget;
    if (!target && children_.empty()) return;  // nothing here can take the touch
    const Vec2 size = parent_ ? SizeIn(ps) : rectSize();
    const Vec2 position = parent_ ? PositionIn(ps) : Mul({0.5f, 0.5f}, size);
    const Vec2 local = FromParent(inParent, position);
    if (target && RectOfSize(size).Contains(local)) out.push_back(this);
    // Children are tested even when the point misses this widget, so one that sticks out of its
    // parent can still be touched.
    for (const auto& child : children_) child->CollectTouchable(local, size, out);
}

std::vector<Widget*> Canvas::HitTest(Vec2 screenPixel) const {
    std::vector<Widget*> hits;
    // The empty parent size is never read, since a root resolves its own.
    root_->CollectTouchable(ScreenToCanvas(screenPixel), {}, hits);
    std::reverse(hits.begin(), hits.end());
    return hits;
}

std::vector<Widget*> Canvas::DrawOrder() const {
    std::vector<Widget*> out;
    CollectAll(root_.get(), out);
    return out;
}

}  // namespace plat
