/*
 * Keeps a tree of named objects in which each parent owns its children and each child points back
 * at its parent. World positions, rotations and scales are not stored: they are worked out on
 * request by walking up the parents, so a change to a parent's local values shows in its
 * descendants at once. Removal takes two steps: Destroy marks an object and flags the root, and a
 * later CollectDestroyed on the root frees what was marked. Until then marked objects stay in the
 * child lists but count as inactive.
 */
#include "platform/transform.h"

#include <algorithm>
#include <cmath>

#include "platform/sibling_order.h"

namespace plat {

namespace {
Mat3 Scale(Vec3 s) {
    Mat3 m;
    m.m[0][0] = s.x;
    m.m[1][1] = s.y;
    m.m[2][2] = s.z;
    return m;
}

// Splits a rotation-times-scale matrix into its rotation, assuming no shear (true whenever
// scales are uniform or axes stay aligned, which is how the table uses them).
Mat3 RotationPart(const Mat3& m) {
    Mat3 r;
    for (int c = 0; c < 3; ++c) {
        Vec3 col = m.Column(c);
        const float len = Length(col);
        // A column of length zero, from a scale of 0, is left as it is rather than divided by
        // zero.
        if (len > 0) col = col / len;
        r.m[0][c] = col.x;
        r.m[1][c] = col.y;
        r.m[2][c] = col.z;
    }
    return r;
}
}  // namespace

Transform::Transform(std::string n) : name(std::move(n)) {}
Transform::~Transform() = default;

// The list is a copy, so a caller may reorder or add children while going through it. It includes
// children marked destroyed but not yet collected.
std::vector<Transform*> Transform::children() const {
    std::vector<Transform*> out;
    out.reserve(children_.size());
    for (const auto& c : children_) out.push_back(c.get());
    return out;
}

// Looks at direct children only and returns the first match, so with duplicate names the earlier
// sibling wins.
Transform* Transform::Find(const std::string& childName) const {
    for (const auto& c : children_)
        if (c->name == childName) return c.get();
    return nullptr;
}

Transform* Transform::CreateChild(std::string childName) {
    auto child = std::make_unique<Transform>(std::move(childName));
    child->parent_ = this;
    children_.push_back(std::move(child));
    // The object lives on the heap, so this pointer stays valid when the child list grows or is
    // reordered.
    return children_.back().get();
}

void Transform::SetParent(Transform* newParent, bool keepWorld) {
    if (!parent_) return;  // the root stays where it is
    if (!newParent) {
        // No parent given means the top of the object's own tree.
        newParent = this;
        while (newParent->parent_) newParent = newParent->parent_;
    }
    // Moving an object under itself or one of its descendants would cut the subtree off from the
    // root and make it own itself, so such a request is ignored.
    for (const Transform* t = newParent; t; t = t->parent_)
        if (t == this) return;
    if (newParent == parent_) return;
    // Taken before the relinking, because localToWorld follows parent_.
    const Affine world = localToWorld();
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [this](const auto& p) { return p.get() == this; });
    // Ownership is moved out before the slot is erased; erasing a slot that still owned the object
    // would delete it in the middle of its own method.
    std::unique_ptr<Transform> self = std::move(*it);
    siblings.erase(it);
    parent_ = newParent;
    newParent->children_.push_back(std::move(self));
    // It may come from another tree with destroyed objects inside.
    MarkCollectPending();
    if (keepWorld) {
        const Affine parentWorld = newParent->localToWorld();
        const Mat3 invParent = Inverse(parentWorld.linear);
        const Mat3 local = invParent * world.linear;
        // Expresses the old world position in the new parent's space: with a parent at x = 10
        // scaled by 2, a world x of 14 becomes a local x of 2.
        localPosition = invParent * (world.translation - parentWorld.translation);
        const Mat3 rot = RotationPart(local);
        localEulerAngles = EulerZXY(rot);
        // Scale along this object's own axes: the columns of the local map, signed by the
        // handedness of the whole map.
        Vec3 scale{Length(local.Column(0)), Length(local.Column(1)), Length(local.Column(2))};
        const Mat3 back = rot.Transposed() * local;
        if (back.m[0][0] < 0) scale.x = -scale.x;
        if (back.m[1][1] < 0) scale.y = -scale.y;
        if (back.m[2][2] < 0) scale.z = -scale.z;
        localScale = scale;
    }
}

int Transform::GetSiblingIndex() const {
    return parent_ ? SiblingIndexOf(parent_->children_, this) : 0;
}

void Transform::SetSiblingIndex(int index) {
    if (parent_) MoveSibling(parent_->children_, this, index);
}

// One inactive or destroyed ancestor is enough to switch off everything below it, even before the
// destroyed object is freed.
bool Transform::activeInHierarchy() const {
    for (const Transform* t = this; t; t = t->parent_)
        if (!t->active_ || t->destroyed_) return false;
    return true;
}

void Transform::Destroy() {
    if (!parent_) return;
    destroyed_ = true;
    MarkCollectPending();
}

void Transform::MarkCollectPending() {
    // The flag is kept on the root alone, so CollectDestroyed can skip the whole walk when nothing
    // was marked.
    Transform* root = this;
    while (root->parent_) root = root->parent_;
    root->collectPending_ = true;
}

Affine Transform::LocalMatrix() const {
    // Points are scaled first, then rotated, then moved by the local position.
    return {RotationZXY(localEulerAngles) * Scale(localScale), localPosition};
}

Affine Transform::localToWorld() const {
    Affine m = LocalMatrix();
    // Each parent is multiplied on the left because it applies after its child: a child at x = 3
    // under an unrotated parent at x = 10 scaled by 2 lands at 16.
    for (const Transform* t = parent_; t; t = t->parent_) m = t->LocalMatrix() * m;
    return m;
}

Vec3 Transform::position() const {
    return localToWorld().translation;
}

void Transform::SetPosition(Vec3 world) {
    if (!parent_) {
        localPosition = world;
        return;
    }
    localPosition = parent_->InverseTransformPoint(world);
}

Mat3 Transform::rotation() const {
    Mat3 r = RotationZXY(localEulerAngles);
    // Built from the angles alone, so scales along the way do not enter the result.
    for (const Transform* t = parent_; t; t = t->parent_) r = RotationZXY(t->localEulerAngles) * r;
    return r;
}

Vec3 Transform::eulerAngles() const {
    return EulerZXY(rotation());
}

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale;
    // Multiplies the scales axis by axis and ignores rotations, so it describes the world size
    // exactly only while the axes of the chain stay aligned.
    for (const Transform* t = parent_; t; t = t->parent_)
        s = {s.x * t->localScale.x, s.y * t->localScale.y, s.z * t->localScale.z};
    return s;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    return localToWorld() * local;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    const Affine m = localToWorld();
    // Undoes the map in reverse order, translation first: (16 - 10) / 2 = 3.
    return Inverse(m.linear) * (world - m.translation);
}

SpriteRenderer* Transform::AddSprite() {
    sprites_.push_back(std::make_unique<SpriteRenderer>());
    return sprites_.back().get();
}

std::vector<SpriteRenderer*> Transform::sprites() const {
    std::vector<SpriteRenderer*> out;
    out.reserve(sprites_.size());
    for (const auto& s : sprites_) out.push_back(s.get());
    return out;
}

void Transform::CollectDestroyed() {
    if (!parent_) {
        if (!collectPending_) return;
        // Cleared before anything is freed, so a Destroy made during the freeing flags the root
        // again for the next call.
        collectPending_ = false;
    }
    // Detach first, then free: a destroyed subtree goes as a whole, and nothing of this tree
    // is being walked while the freed objects' destructors run.
    auto doomed = DetachDestroyed(children_);
    // Only the survivors are searched further; marked objects inside a detached subtree are freed
    // along with it.
    for (const auto& c : children_) c->CollectDestroyed();
}

}  // namespace plat
