#include "platform/app.h"

#include <algorithm>
#include <iostream>

namespace plat {

int AppServices::AddPauseListener(std::function<void(bool paused)> listener) {
    const int handle = nextHandle_++;
    pauseListeners_.push_back({handle, std::move(listener)});
    return handle;
}

void AppServices::RemovePauseListener(int handle) {
    std::erase_if(pauseListeners_, [handle](const PauseListener& l) { return l.handle == handle; });
}

void AppServices::NotifyPause(bool paused) {
    // Work from the handles present now: a listener may add or remove listeners (a scene
    // unloading) while we walk, which would invalidate an iterator into the vector.
    std::vector<int> handles;
    handles.reserve(pauseListeners_.size());
    for (const auto& l : pauseListeners_) handles.push_back(l.handle);
    for (const int handle : handles) {
        const auto it =
            std::find_if(pauseListeners_.begin(), pauseListeners_.end(),
                         [handle](const PauseListener& l) { return l.handle == handle; });
        if (it == pauseListeners_.end() || !it->listener) continue;
        auto listener = it->listener;  // a copy: the listener may remove itself while it runs
        listener(paused);
    }
}

void RecordingAppServices::Log(const std::string& line) {
    ++logLineCount;
    if (logLines.size() >= kKeptLogLines) logLines.pop_front();
    logLines.push_back(line);
    if (echoLog) std::cerr << line << '\n';
}

void RecordingAppServices::Announce(const std::string& text) {
    announcements.push_back(text);
    if (announcements.size() > kKeptAnnouncements) announcements.pop_front();
}

}  // namespace plat
