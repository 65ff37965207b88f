#pragma once

namespace mq {

class Node;

// The interface's layer for screen markers that float over characters (UIManager.VisualParent),
// or null when the level has no interface or its interface has no such layer (logged).
Node* MarkerLayer();

} // namespace mq
