#pragma once
// Owned child lists shared by table objects and widgets: sibling order (later siblings are
// drawn above earlier ones) and the end-of-frame removal of destroyed children.

#include <algorithm>
#include <memory>
#include <vector>

namespace plat {

// The index of `child` among `siblings` (0 when it is not there).
template <class Node>
int SiblingIndexOf(const std::vector<std::unique_ptr<Node>>& siblings, const Node* child) {
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == child) return static_cast<int>(i);
    return 0;
}

// Moves `child` to `index` (clamped to the list) keeping the order of the others.
template <class Node>
void MoveSibling(std::vector<std::unique_ptr<Node>>& siblings, const Node* child, int index) {
    if (siblings.empty()) return;
    const int from = SiblingIndexOf(siblings, child);
    const int to = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
    auto self = std::move(siblings[static_cast<std::size_t>(from)]);
    siblings.erase(siblings.begin() + from);
    siblings.insert(siblings.begin() + to, std::move(self));
}

// Takes the children marked destroyed out of the list (keeping the order of the rest) and hands
// them back, so the caller frees them once nothing of its tree is being walked.
template <class Node>
std::vector<std::unique_ptr<Node>> DetachDestroyed(std::vector<std::unique_ptr<Node>>& siblings) {
    std::vector<std::unique_ptr<Node>> doomed;
    for (auto it = siblings.begin(); it != siblings.end();) {
        if ((*it)->destroyed()) {
            doomed.push_back(std::move(*it));
            it = siblings.erase(it);
        } else {
            ++it;
        }
    }
    return doomed;
}

}  // namespace plat
