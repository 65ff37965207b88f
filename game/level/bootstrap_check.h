#pragma once
#include <string_view>

namespace mq {

class Node;

// A bootstrap scene without a game manager would run an empty scene for the whole run: throws
// LoadError naming `file` when the tree under `scene` (inactive parts included) has none.
void RequireGameManager(const Node& scene, std::string_view file);

} // namespace mq
