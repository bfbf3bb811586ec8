#pragma once
// Scenes and their loading. A Scene owns what lives and dies with it: its routines, the table
// objects under its root Transform, its widget Canvas and its Camera. Game scenes derive from
// Scene and override the lifecycle calls. Scenes are loaded by number, always at the end of a
// frame, the old one destroyed before the new one is made.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/camera.h"
#include "platform/routine.h"
#include "platform/transform.h"
#include "platform/ui.h"

namespace plat {

class Engine;

class Scene {
  public:
    Scene();
    virtual ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Right after the scene is made (at the end of the frame that asked for it). Routines
    // started here or in Start both take their second step at the scene's second Tick.
    virtual void Awake() {}
    // At the beginning of the scene's first frame, before its first Update.
    virtual void Start() {}
    // Once per frame, before the routines are resumed.
    virtual void Update() {}
    // The app went to the background (true) or came back (false).
    virtual void OnApplicationPause(bool /*paused*/) {}
    // Before the scene is destroyed; its routines are already stopped.
    virtual void OnDestroy() {}
    // True while the scene plays with the keys itself (they do not walk the buttons then).
    virtual bool TakesKeys() const { return false; }

    Scheduler& scheduler() { return scheduler_; }
    Transform& root() { return *root_; }
    Canvas& canvas() { return canvas_; }
    const Canvas& canvas() const { return canvas_; }
    Camera& camera() { return camera_; }
    const Camera& camera() const { return camera_; }
    const Transform& root() const { return *root_; }
    // The engine running the scene; valid from Awake on.
    Engine& engine() { return *engine_; }
    bool hasEngine() const { return engine_ != nullptr; }

    RoutineId StartRoutine(Routine r) { return scheduler_.Start(std::move(r)); }
    void StopRoutine(RoutineId id) { scheduler_.Stop(id); }
    void StopAllRoutines() { scheduler_.StopAll(); }

    bool started() const { return started_; }

  private:
    friend class SceneManager;
    friend class Engine;
    Engine* engine_ = nullptr;
    std::unique_ptr<Transform> root_;
    Canvas canvas_;
    Camera camera_;
    // Last, so routine frames go before the objects and widgets they may point at.
    Scheduler scheduler_;
    bool started_ = false;
};

// Knows the scenes by number and swaps them when asked.
class SceneManager {
  public:
    using Factory = std::function<std::unique_ptr<Scene>()>;
    // Hears every completed load: (scene number, the new scene).
    using LoadListener = std::function<void(int index, Scene& scene)>;

    explicit SceneManager(Engine& engine) : engine_(engine) {}
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    void RegisterScene(int index, Factory factory);
    // A request: it takes effect after the current frame. The last request of a frame wins;
    // an unregistered number is ignored. Loading the current number makes the scene afresh.
    // While no scene exists yet (at start-up), the next frame applies it at its beginning.
    void LoadScene(int index);
    bool loadPending() const { return pending_ >= 0; }
    int pendingIndex() const { return pending_; }

    // -1 before the first load.
    int currentIndex() const { return currentIndex_; }
    Scene* current() { return current_.get(); }
    const Scene* current() const { return current_.get(); }
    int AddLoadListener(LoadListener listener);
    void RemoveLoadListener(int handle);

    // Engine: applies a pending load now: stops the old scene's routines, calls its
    // OnDestroy, destroys it, then makes the new scene and calls its Awake.
    void ApplyPendingLoad();
    // Engine: destroys the current scene (on shutdown).
    void UnloadCurrent();

  private:
    Engine& engine_;
    std::map<int, Factory> factories_;
    std::unique_ptr<Scene> current_;
    int currentIndex_ = -1;
    int pending_ = -1;
    std::vector<std::pair<int, LoadListener>> listeners_;
    int nextListener_ = 1;
};

}  // namespace plat
