#pragma once
#include <functional>

#include <glm/glm.hpp>

#include "engine/routine/routine.h"
#include "engine/scene/object.h"

namespace mq {

class BaseInventory;
class Component;

// A trash bin as the workers use it: where they stand to dump, and the routine that empties
// an inventory into it item by item.
class ITrashDump {
public:
    virtual ~ITrashDump() = default;
    // Where a worker walks to dump; distances to the bin are measured from here.
    virtual glm::vec3 AIMovePosition() const = 0;
    // Empties the inventory one item at a time, then calls onComplete. The caller starts it.
    virtual Routine ThrowAwayLoop(Ref<BaseInventory> inventory, std::function<void()> onComplete) = 0;
    // The bin's component, so a worker on its way can tell that the bin is still there.
    virtual Component& DumpComponent() = 0;
};

// Finds the bin nearest to a point (the level root keeps the level's bins).
using TrashDumpFinder = std::function<ITrashDump*(glm::vec3)>;

} // namespace mq
