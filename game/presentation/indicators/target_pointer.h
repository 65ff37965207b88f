#pragma once
#include "engine/scene/object.h"

namespace mq {

class Node;

// What the level's stations need of a screen pointer: to aim it at a node of the level, or at
// nothing, which switches it off. The pointers themselves are built on the camera rig, above
// the stations, so the stations reach them only through this.
class TargetPointer {
public:
    virtual void SetTarget(Node* target) = 0;

protected:
    virtual ~TargetPointer() = default;
};

// The pointer held by `ref` seen as a TargetPointer, where its own kind is only declared; null
// when it is gone or is no pointer.
template <class T>
TargetPointer* AsTargetPointer(const Ref<T>& ref) {
    return dynamic_cast<TargetPointer*>(ObjectRegistry::Find(ref.Id()));
}

} // namespace mq
