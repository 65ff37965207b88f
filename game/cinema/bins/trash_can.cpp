/*
 * Empties carried inventories one item at a time and shows by lid and rim that it is in use.
 * Players and workers have separate loops that meet in ThrowAway, which opens the lid and stamps
 * m_LastThrowTime. OnTick runs beside them: it polls the zone, drives the rim and closes the lid
 * once that stamp is old enough.
 */
#include "game/cinema/bins/trash_can.h"

#include "engine/scene/scene.h"
#include "engine/tween/tween_system.h"
#include "game/core/pool/object_pool.h"
#include "game/items/item.h"

namespace mq {

MQ_REGISTER_COMPONENT(TrashCan);

const TrashCanConfig& TrashCan::BinConfig() const {
    // A static, so the returned reference stays valid; without a config the bin runs on the
    // struct's defaults, such as 0.2 s between items.
    static const TrashCanConfig none{};
    return config ? *config : none;
}

const BuildingConfig& TrashCan::Config() const {
    return BinConfig();
}

double TrashCan::Now() const {
    const Scene* scene = GetScene();
    return scene ? scene->Time() : 0.0;
}

glm::vec3 TrashCan::AIMovePosition() const {
    return AIMovePoint ? AIMovePoint->GetTransform().Position() : GetTransform().Position();
}

void TrashCan::ThrowAway(BaseInventory& inventory) {
    Item* item = inventory.Take(true);
    if (!item) return;
    m_LastThrowTime = Now();
    OpenLid(true);
    Node* into = interactionPoint ? interactionPoint.Get() : &GetNode();
    item->GetNode().SetParent(into, true);
    const TrashCanConfig& settings = BinConfig();
    Tween flight = item->Send(glm::vec3(0), settings.ScaleDownAmount, settings.ScaleEase, true);
    if (!flight) {
        ObjectPool::ReturnInPool(*item);
        return;
    }
    // The flight outlasts this call, so the callback keeps a Ref and returns the item only if it
    // still exists.
    Ref<Item> thrown = item;
    flight.OnComplete([thrown] {
        if (Item* landed = thrown.Get()) ObjectPool::ReturnInPool(*landed);
    });
}

Routine TrashCan::ThrowAwayLoop(Ref<BaseInventory> inventory, std::function<void()> onComplete) {
    while (inventory && !inventory->IsEmpty()) {
        co_await WaitSeconds{BinConfig().TakeDelay};
        // The inventory may have gone during the wait.
        if (inventory) ThrowAway(*inventory);
    }
    if (onComplete) onComplete();
}

Routine TrashCan::TakeLoop() {
    while (true) {
        const bool anyone = trigger && trigger->Each(
                                           [](Player& p) {
                                               const BaseInventory* carried = p.Inventory.Get();
                                               return carried && !carried->IsEmpty() && !p.IsMoving();
                                           },
                                           [this](Player& p) { ThrowAway(*p.Inventory); });
        if (!anyone) co_return;
        co_await WaitSeconds{BinConfig().TakeDelay};
    }
}

bool TrashCan::IsOffered() const {
    return trigger && trigger->IsEnabled() && trigger->Has([](Player& p) {
        const BaseInventory* carried = p.Inventory.Get();
        return carried && !carried->IsEmpty();
    });
}

void TrashCan::OpenLid(bool open) {
    if (open == m_LidOpen) return;
    m_LidOpen = open;
    if (!lid || !GetScene()) return;
    TweenSystem& tweens = GetScene()->Service<TweenSystem>();
    // An unfinished swing is stopped first, or it would keep turning the lid against the new one.
    tweens.KillAll(*lid);
    tweens.Rotate(*lid, glm::vec3(open ? -BinConfig().lidOpenAngle : 0.0f, 0, 0), BinConfig().lidMotionTime,
                  Space::Local);
}

void TrashCan::Glow(bool glow) {
    if (glow == m_Glowing) return;
    m_Glowing = glow;
    if (!rim) return;
    Material& look = rim->OwnMaterial();
    look.rimColour = BinConfig().rimColour;
    look.rimStrength = glow ? BinConfig().rimStrength : 0.0f;
}

void TrashCan::OnStart() {
    LoadDefault();
}

void TrashCan::OnBuild() {
    // The held subscription doubles as a guard: a second OnBuild must not subscribe again.
    if (!trigger || m_ZoneEnter) return;
    m_ZoneEnter = trigger->onEnter.Subscribe([this](Player&) {
        if (!m_Take.IsRunning()) m_Take = StartRoutine(TakeLoop());
    });
}

void TrashCan::OnTick(float) {
    const bool offered = IsOffered();
    Glow(offered);
    // Each throw restarts the delay: with the defaults, a last item at 10.0 s lets the lid close
    // after 10.6 s, and a worker's throws 0.2 s apart keep it open between items.
    if (m_LidOpen && !offered && Now() - m_LastThrowTime > BinConfig().lidCloseDelay) OpenLid(false);
}

} // namespace mq
