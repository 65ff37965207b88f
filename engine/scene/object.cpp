/*
 * Hands out ids for live objects from reusable slots, each with a generation that tells successive
 * users apart.
 */
#include "engine/scene/object.h"

namespace mq {

ObjectId ObjectRegistry::Acquire(Object* object) {
    auto& slots = Slots();
    auto& free = FreeList();
    uint32_t index;
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.emplace_back();
    }
    slots[index].object = object;
    return {index, slots[index].generation};
}

void ObjectRegistry::Release(ObjectId id) {
    auto& slots = Slots();
    if (id.index == 0 || id.index >= slots.size() || slots[id.index].generation != id.generation) return;
    slots[id.index].object = nullptr;
    // Ids from before this release no longer match, so a second release returns early and cannot
    // free the slot's next user.
    slots[id.index].generation++;
    FreeList().push_back(id.index);
}

size_t ObjectRegistry::LiveCount() {
    return Slots().size() - 1 - FreeList().size();
}

} // namespace mq
