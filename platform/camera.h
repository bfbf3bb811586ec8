#pragma once
// The table camera: orthographic, looking straight down -y at the x/z table plane, screen
// right = +x, screen up = +z. Its aspect comes from the screen size the engine gives it.

#include "platform/base_names.h"

namespace plat {

class Transform;

// A half-line in the world.
struct Ray {
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, -1, 0};
};

// Where a ray met a collider; a miss leaves point (0, 0, 0), distance 0 and no transform.
struct RaycastHit {
    Vec3 point{0, 0, 0};
    float distance = 0;
    Transform* transform = nullptr;
};

class Camera {
  public:
    Vec3 position{0, 10, 0};     // x, height above the table, z
    float orthographicSize = 5;  // half the visible height, world units

    void SetScreenSize(Vec2 pixels) { screen_ = pixels; }
    Vec2 screenSize() const { return screen_; }
    // Screen width / height.
    float aspect() const;
    // The world objects the ray cast looks at (the scene's root).
    void SetWorld(Transform* root) { world_ = root; }

    // (0, 0) at the bottom-left of the view, (1, 1) at the top-right; z is the depth below
    // the camera.
    Vec3 WorldToViewportPoint(Vec3 world) const;
    // Pixels with (0, 0) at the bottom-left; z as for the viewport.
    Vec3 WorldToScreenPoint(Vec3 world) const;
    // The world point on the camera plane at a viewport or screen point.
    Vec3 ViewportToWorldPoint(Vec2 viewport) const;
    Vec3 ScreenToWorldPoint(Vec2 pixel) const;
    // Starts on the camera plane, pointing straight down.
    Ray ScreenPointToRay(Vec2 pixel) const;
    // Casts against the active plane colliders of the world, nearest first, within
    // maxDistance. Fills hit and returns true on a hit; clears hit on a miss.
    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const;

  private:
    Vec2 screen_{1080, 1920};
    Transform* world_ = nullptr;
};

}  // namespace plat
