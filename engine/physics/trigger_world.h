#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/slot_pool.h"
#include "engine/physics/broad_phase.h"
#include "engine/physics/shapes.h"
#include "engine/scene/scene.h"

namespace mq {

class Collider;

// The scene's overlap detection between trigger volumes and bodies. Colliders join while
// they are enabled on an active node and leave when switched off. Step(), called once a
// frame in the physics phase, places every collider, finds the overlapping volume–body
// pairs, and raises the volumes' onEnter and onExit for pairs that started or stopped
// overlapping since the last step.
//
// Events are never raised while another one is being handled: the step queues them and
// raises them after the overlap pass, exits first, then enters; each group ordered by the
// volume and then by the body, in the order they joined the world. Whatever a handler
// causes (a body switched off, a volume disabled) is queued behind and raised in the same
// pass. Switching a body off outside a step raises its exits at once.
//
// A scene makes its world when the first collider switches on (Scene::Service), and the
// world steps itself in the scene's physics phase.
class TriggerWorld : public SceneService {
public:
    explicit TriggerWorld(Scene& scene);
    ~TriggerWorld() override;
    TriggerWorld(const TriggerWorld&) = delete;
    TriggerWorld& operator=(const TriggerWorld&) = delete;

    void Step();

    // Lets go of every collider without raising anything, for a scene being torn down. The
    // colliders join again only when next switched on.
    void DetachAll();
    void OnSceneTeardown() override { DetachAll(); }

    size_t ColliderCount() const { return m_Broad.Count(); }
    // Volume–body pairs currently reported as inside.
    size_t ContactCount() const { return m_Contacts.size(); }
    bool IsInside(const Collider& body, const Collider& volume) const;

private:
    friend class Collider;
    void Add(Collider& collider);
    void Remove(Collider& collider);
    void Forget(Collider& collider); // no events: the collider is being deleted

    struct Entry {
        Collider* collider = nullptr;
        uint64_t serial = 0; // unique per joining; 0 while the slot is free
        uint32_t proxy = 0;
        bool volume = false;
        WorldShape shape;
    };
    struct Contact {
        uint64_t volumeSerial;
        uint64_t bodySerial;
        uint32_t volume; // slots
        uint32_t body;
        bool operator<(const Contact& o) const {
            return volumeSerial != o.volumeSerial ? volumeSerial < o.volumeSerial : bodySerial < o.bodySerial;
        }
        bool operator==(const Contact& o) const {
            return volumeSerial == o.volumeSerial && bodySerial == o.bodySerial;
        }
    };
    struct Pending {
        Contact pair; // volumeSerial 0: cancelled
        Collider* volume;
        Collider* body;
        bool enter;
    };

    // While one lives, events are queued; it leaves the queue empty.
    struct BusyScope {
        explicit BusyScope(TriggerWorld& world);
        ~BusyScope();
        TriggerWorld& m_World;
    };

    void Unlink(Collider& collider, bool raiseExits);
    void Queue(const Contact& pair, bool enter);
    bool EnterPending(const Contact& pair) const;
    void Drain();

    SlotPool<Entry> m_Entries; // free entries are reset: no collider
    uint64_t m_NextSerial = 0;
    SweepAndPrune m_Broad;
    std::vector<Contact> m_Contacts; // sorted
    std::vector<Contact> m_Found;    // this step's pairs, then swapped in
    std::vector<Contact> m_Entered;  // this step's enters, queued after its exits
    std::vector<Pending> m_Queue;
    size_t m_Next = 0;
    bool m_Busy = false; // stepping or raising: events are queued, not raised
};

} // namespace mq
