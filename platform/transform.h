#pragma once
// Objects on the table: a tree of Transforms under each scene's root, with flat sprites lying
// on the table plane and horizontal plane colliders for the camera's ray cast.
//
// World convention: y is up and the table is the x/z plane; the camera looks straight down -y,
// so screen right is +x and screen up is +z. Euler angles are degrees, applied in the order Z,
// then X, then Y.

#include <memory>
#include <string>
#include <vector>

#include "platform/base_names.h"

namespace plat {

// A flat quad of `size` lying in its object's local x/z plane, centred at `offset` (local x,
// local z). Higher sortingOrder draws later, on top.
class SpriteRenderer {
  public:
    int sprite = -1;  // sprite id from the game's art; -1 draws nothing
    Color color = kWhite;
    int sortingOrder = 0;
    Vec2 size{1, 1};
    Vec2 offset{0, 0};
    bool enabled = true;
};

// Local to world map of a table object: world = linear * local + translation.
struct Affine {
    Mat3 linear;
    Vec3 translation;
    Vec3 operator*(Vec3 p) const { return linear * p + translation; }
    Affine operator*(const Affine& o) const {
        return {linear * o.linear, linear * o.translation + translation};
    }
};

// An object on the table. Children are owned by their parent; the scene owns the root.
// Destroy() hides the object at once and the engine removes it at the end of the frame, so
// pointers stay valid for the rest of the frame (loops over children may destroy freely).
class Transform {
  public:
    explicit Transform(std::string name = {});
    ~Transform();
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    std::string name;
    Vec3 localPosition{0, 0, 0};
    Vec3 localEulerAngles{0, 0, 0};  // degrees, order Z, X, Y
    Vec3 localScale{1, 1, 1};

    Transform* parent() const { return parent_; }
    // A copy, so the caller may create, destroy or re-parent while looping.
    std::vector<Transform*> children() const;
    std::size_t childCount() const { return children_.size(); }
    Transform* child(std::size_t i) const { return children_[i].get(); }
    // The first direct child of that name, or null.
    Transform* Find(const std::string& childName) const;
    Transform* CreateChild(std::string childName);
    // Moves this object under newParent (null: the tree's root). keepWorld keeps its world
    // position, rotation and scale; otherwise its local values are kept. Moving under itself
    // or a descendant, or moving the root, is ignored.
    void SetParent(Transform* newParent, bool keepWorld);
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);

    void SetActive(bool active) { active_ = active; }
    bool activeSelf() const { return active_; }
    // Active, not destroyed, and every ancestor active and not destroyed.
    bool activeInHierarchy() const;
    void Destroy();
    bool destroyed() const { return destroyed_; }

    // World pose.
    Affine localToWorld() const;
    Vec3 position() const;
    void SetPosition(Vec3 world);
    // World rotation (scale removed) and its Euler angles.
    Mat3 rotation() const;
    Vec3 eulerAngles() const;
    // Product of the scales up the chain, ignoring rotation (enough for uniform scales).
    Vec3 lossyScale() const;
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    // Local to parent map of this object alone.
    Affine LocalMatrix() const;

    // Components, kept in creation order and owned by the object.
    SpriteRenderer* AddSprite();
    std::vector<SpriteRenderer*> sprites() const;

    // Marks the object as a horizontal plane collider at its world height, colliderSize
    // (local x/z extent, centred on the object) wide; a zero extent is unbounded.
    void SetCollider(bool on) { collider_ = on; }
    bool hasCollider() const { return collider_; }
    Vec2 colliderSize{0, 0};

    // Engine: removes every destroyed object of this tree (not the root itself). Called on a
    // root in a frame in which nothing of its tree was destroyed, it returns at once.
    void CollectDestroyed();

  private:
    Transform* parent_ = nullptr;
    std::vector<std::unique_ptr<Transform>> children_;
    std::vector<std::unique_ptr<SpriteRenderer>> sprites_;
    bool active_ = true;
    bool destroyed_ = false;
    bool collider_ = false;
    bool collectPending_ = false;  // root only: an object of the tree was destroyed or moved in
    // The root of this object's tree hears that the tree needs a sweep.
    void MarkCollectPending();
};

}  // namespace plat
