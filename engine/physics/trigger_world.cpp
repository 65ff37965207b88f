#include "engine/physics/trigger_world.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/physics/collider.h"

namespace mq {

using Role = SweepAndPrune::Role;

TriggerWorld::TriggerWorld(Scene& scene) {
    scene.AddPhaseWork(FramePhase::Physics, [this] { Step(); });
}

TriggerWorld::~TriggerWorld() {
    DetachAll();
}

void TriggerWorld::DetachAll() {
    for (uint32_t slot = 0; slot < m_Entries.Size(); ++slot)
        if (Collider* c = m_Entries[slot].collider) c->m_World = nullptr;
    m_Entries.Clear();
    m_Broad.Clear();
    m_Contacts.clear();
    m_Queue.clear();
    m_Next = 0;
}

void TriggerWorld::Add(Collider& collider) {
    if (collider.m_World == this) return;
    if (collider.m_World) collider.m_World->Remove(collider);
    SlotId id = m_Entries.Acquire();
    Entry& e = m_Entries[id.index];
    e.collider = &collider;
    e.serial = ++m_NextSerial;
    e.volume = collider.isTrigger;
    e.shape = collider.ComputeWorldShape();
    e.proxy = m_Broad.Add(e.volume ? Role::Volume : Role::Body, e.shape.Bounds(), id.index);
    collider.m_World = this;
    collider.m_Entry = id;
}

void TriggerWorld::Remove(Collider& collider) {
    Unlink(collider, true);
}
void TriggerWorld::Forget(Collider& collider) {
    Unlink(collider, false);
}

// A volume forgets its occupants silently. A body leaves every volume it was in; a pair
// whose enter is still waiting in the queue was never reported, so it gets no exit either
// (the waiting enter is dropped when raised, because the body's slot no longer matches).
void TriggerWorld::Unlink(Collider& collider, bool raiseExits) {
    if (collider.m_World != this) return;
    const SlotId id = collider.m_Entry;
    const uint32_t slot = id.index;
    Entry& e = m_Entries.Get(id);
    bool body = !e.volume;
    if (body) {
        if (raiseExits)
            for (const Contact& c : m_Contacts)
                if (c.body == slot && !EnterPending(c)) Queue(c, false);
        std::erase_if(m_Contacts, [slot](const Contact& c) { return c.body == slot; });
    } else {
        std::erase_if(m_Contacts, [slot](const Contact& c) { return c.volume == slot; });
    }
    if (!raiseExits) {
        // The collider is going away: nothing waiting may point at it any more.
        Collider* gone = &collider;
        for (size_t i = m_Next; i < m_Queue.size(); ++i)
            if (m_Queue[i].body == gone || m_Queue[i].volume == gone) m_Queue[i].pair.volumeSerial = 0;
    }
    m_Broad.Remove(e.proxy);
    e = Entry{};
    m_Entries.Release(id);
    collider.m_World = nullptr;
    if (body && raiseExits && !m_Busy) {
        BusyScope busy(*this);
        Drain();
    }
}

void TriggerWorld::Queue(const Contact& pair, bool enter) {
    m_Queue.push_back({pair, m_Entries[pair.volume].collider, m_Entries[pair.body].collider, enter});
}

bool TriggerWorld::EnterPending(const Contact& pair) const {
    for (size_t i = m_Next; i < m_Queue.size(); ++i)
        if (m_Queue[i].enter && m_Queue[i].pair == pair) return true;
    return false;
}

void TriggerWorld::Step() {
    if (m_Busy) {
        Log::Warning("Trigger step asked for while trigger events are being raised; skipped");
        return;
    }
    BusyScope busy(*this);
    // A collider whose role was changed leaves (a body with its exits) and joins again.
    for (uint32_t slot = 0; slot < m_Entries.Size(); ++slot) {
        Collider* c = m_Entries[slot].collider;
        if (c && m_Entries[slot].volume != c->isTrigger) {
            Unlink(*c, true);
            Add(*c);
        }
    }
    for (uint32_t slot = 0; slot < m_Entries.Size(); ++slot) {
        Entry& e = m_Entries[slot];
        if (!e.collider) continue;
        e.shape = e.collider->ComputeWorldShape();
        m_Broad.Move(e.proxy, e.shape.Bounds());
    }

    m_Found.clear();
    m_Broad.ForEachPair([this](uint32_t volume, uint32_t body) {
        const Entry& v = m_Entries[volume];
        const Entry& b = m_Entries[body];
        if (Overlaps(v.shape, b.shape)) m_Found.push_back({v.serial, b.serial, volume, body});
    });
    std::sort(m_Found.begin(), m_Found.end());

    // Both lists are sorted: walk them together. Exits are queued as found, enters after.
    m_Entered.clear();
    size_t i = 0, j = 0;
    while (i < m_Contacts.size() || j < m_Found.size()) {
        if (j == m_Found.size() || (i < m_Contacts.size() && m_Contacts[i] < m_Found[j])) {
            Queue(m_Contacts[i++], false);
        } else if (i == m_Contacts.size() || m_Found[j] < m_Contacts[i]) {
            m_Entered.push_back(m_Found[j++]);
        } else {
            ++i;
            ++j;
        }
    }
    for (const Contact& c : m_Entered)
        Queue(c, true);
    m_Contacts.swap(m_Found);
    Drain();
}

TriggerWorld::BusyScope::BusyScope(TriggerWorld& world) : m_World(world) {
    world.m_Busy = true;
}

TriggerWorld::BusyScope::~BusyScope() {
    m_World.m_Queue.clear();
    m_World.m_Next = 0;
    m_World.m_Busy = false;
}

// Raises what is queued, including whatever the handlers queue meanwhile. Runs while busy,
// so nothing a handler causes is raised from inside it.
void TriggerWorld::Drain() {
    while (m_Next < m_Queue.size()) {
        Pending p = m_Queue[m_Next++]; // a copy: handlers may grow the queue
        // Skip pairs whose volume left the world since this was queued, and enters whose
        // body left (an exit stands for a body that has just left, so it is raised).
        if (p.pair.volumeSerial == 0 || m_Entries[p.pair.volume].serial != p.pair.volumeSerial) continue;
        if (p.enter) {
            if (m_Entries[p.pair.body].serial != p.pair.bodySerial) continue;
            p.volume->onEnter.Raise(*p.body);
        } else {
            p.volume->onExit.Raise(*p.body);
        }
    }
}

bool TriggerWorld::IsInside(const Collider& body, const Collider& volume) const {
    if (body.m_World != this || volume.m_World != this) return false;
    for (const Contact& c : m_Contacts)
        if (c.body == body.m_Entry.index && c.volume == volume.m_Entry.index) return true;
    return false;
}

} // namespace mq
