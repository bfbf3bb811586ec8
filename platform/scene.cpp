#include "platform/scene.h"

#include <algorithm>

#include "platform/engine.h"

namespace plat {

Scene::Scene() : root_(std::make_unique<Transform>("Scene")) {
    camera_.SetWorld(root_.get());
}

Scene::~Scene() = default;

SceneManager::~SceneManager() {
    UnloadCurrent();
}

void SceneManager::RegisterScene(int index, Factory factory) {
    factories_[index] = std::move(factory);
}

void SceneManager::LoadScene(int index) {
    if (factories_.count(index) == 0) return;
    pending_ = index;
}

int SceneManager::AddLoadListener(LoadListener listener) {
    const int handle = nextListener_++;
    listeners_.emplace_back(handle, std::move(listener));
    return handle;
}

void SceneManager::RemoveLoadListener(int handle) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [handle](const auto& l) { return l.first == handle; }),
                     listeners_.end());
}

void SceneManager::UnloadCurrent() {
    if (!current_) return;
    // Routines first, so none of them runs or is torn down against a half-destroyed
    // controller; then the scene's own farewell; then everything it owns.
    std::unique_ptr<Scene> old = std::move(current_);
    currentIndex_ = -1;
    old->scheduler_.StopAll();
    old->OnDestroy();
    old->scheduler_.StopAll();  // anything OnDestroy started
    engine_.pressed_ = nullptr;
    old.reset();
}

void SceneManager::ApplyPendingLoad() {
    if (pending_ < 0) return;
    const int index = pending_;
    pending_ = -1;
    auto it = factories_.find(index);
    if (it == factories_.end()) return;
    UnloadCurrent();
    std::unique_ptr<Scene> scene = it->second();
    if (!scene) return;
    current_ = std::move(scene);
    currentIndex_ = index;
    engine_.AttachScene(*current_);
    current_->Awake();
    // A listener may add or remove listeners; walk a copy.
    const auto listeners = listeners_;
    for (const auto& [handle, listener] : listeners)
        if (listener && current_) listener(index, *current_);
}

}  // namespace plat
