/*
 * Maps between world, viewport and screen coordinates for a view straight down, and finds the
 * collider under a ray. Screen conversions go through the viewport ones, so the scale is defined
 * by orthographicSize and the aspect alone. A pick turns a pixel into a ray with ScreenPointToRay,
 * then Raycast walks the transform tree from the world root.
 */
#include "platform/camera.h"

#include <cmath>
#include <limits>

#include "platform/transform.h"

namespace plat {

float Camera::aspect() const {
    return screen_.y > 0 ? screen_.x / screen_.y : 1.0f;
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    const float h = 2 * orthographicSize;
    const float w = h * aspect();
    // With orthographicSize 5, h is 10, so a point 2.5 beyond the camera in z gets viewport y
    // 0.75.
    return {(world.x - position.x) / w + 0.5f, (world.z - position.z) / h + 0.5f,
            position.y - world.y};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const Vec3 v = WorldToViewportPoint(world);
    return {v.x * screen_.x, v.y * screen_.y, v.z};
}

Vec3 Camera::ViewportToWorldPoint(Vec2 viewport) const {
    const float h = 2 * orthographicSize;
    const float w = h * aspect();
    return {position.x + (viewport.x - 0.5f) * w, position.y, position.z + (viewport.y - 0.5f) * h};
}

Vec3 Camera::ScreenToWorldPoint(Vec2 pixel) const {
    // Avoids dividing by zero before a usable screen size is set.
    if (screen_.x <= 0 || screen_.y <= 0) return position;
    return ViewportToWorldPoint({pixel.x / screen_.x, pixel.y / screen_.y});
}

Ray Camera::ScreenPointToRay(Vec2 pixel) const {
    return {ScreenToWorldPoint(pixel), {0, -1, 0}};
}

namespace {
// The nearest plane collider in the subtree hit by the ray within maxDistance.
void CastInto(Transform* t, const Ray& ray, float maxDistance, RaycastHit& best, bool& found) {
    // Returning here also skips all children of an inactive or destroyed transform.
    if (!t->activeSelf() || t->destroyed()) return;
    if (t->hasCollider() && ray.direction.y != 0) {
        const Affine m = t->localToWorld();
        const float d = (m.translation.y - ray.origin.y) / ray.direction.y;
        const float len = Length(ray.direction);
        // d counts multiples of direction, which need not be unit length: from height 10 along (0,
        // -2, 0) to a plane at 0, d is 5 and distance is 10.
        const float distance = d * len;
        // The strict comparison keeps the first one visited on a tie, so a parent wins over its
        // children at the same height.
        if (d >= 0 && distance <= maxDistance && (!found || distance < best.distance)) {
            const Vec3 point = ray.origin + ray.direction * d;
            bool inside = true;
            // A size of 0 leaves that axis unbounded. The test runs in local space so that
            // rotation and scale count, and colliderSize.y spans local z.
            if (t->colliderSize.x > 0 || t->colliderSize.y > 0) {
                const Vec3 local = Inverse(m.linear) * (point - m.translation);
                if (t->colliderSize.x > 0 && std::fabs(local.x) > t->colliderSize.x * 0.5f)
                    inside = false;
                if (t->colliderSize.y > 0 && std::fabs(local.z) > t->colliderSize.y * 0.5f)
                    inside = false;
            }
            if (inside) {
                best = {point, distance, t};
                found = true;
            }
        }
    }
    for (std::size_t i = 0; i < t->childCount(); ++i)
        CastInto(t->child(i), ray, maxDistance, best, found);
}
}  // namespace

bool Camera::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    RaycastHit best;
    bool found = false;
    if (world_) CastInto(world_, ray, maxDistance, best, found);
    // Written on a miss too, so no earlier result lingers in the caller's hit.
    hit = found ? best : RaycastHit{};
    return found;
}

}  // namespace plat
