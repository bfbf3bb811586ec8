#pragma once
// Sibling order of an owned child list, shared by table objects and widgets: later siblings
// are drawn above earlier ones.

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

}  // namespace plat
