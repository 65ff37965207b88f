/*
 * Makes products for a pile, either from a player's filled progress ring or on the staff's timer.
 * Both loops go through Produce, which passes the item to OnCreateItem, and the virtual hooks let
 * subclasses follow each phase. m_IsInteracting marks a player's ring in progress and
 * m_LastInteractionTime its start.
 */
#include "game/cinema/factory_building.h"

#include "engine/scene/scene.h"

namespace mq {

const FactoryBuildingConfig& FactoryBuilding::FactoryConfig() const {
    static const FactoryBuildingConfig none{};
    // A config of another type falls back to a rate of 0, with which a player's ring never fills.
    const auto* config = dynamic_cast<const FactoryBuildingConfig*>(&Config());
    return config ? *config : none;
}

float FactoryBuilding::PlayerInteractionDelay() const {
    return FactoryConfig().PlayerInteractionDelay;
}

double FactoryBuilding::Now() const {
    const Scene* scene = GetScene();
    return scene ? scene->Time() : 0.0;
}

float FactoryBuilding::Progress() const {
    return static_cast<float>((Now() - m_LastInteractionTime) * PlayerInteractionDelay());
}

float FactoryBuilding::NormalizedProgress() const {
    const float progress = Progress();
    return progress < 1 ? progress : 0.0f;
}

void FactoryBuilding::SetValues() {
    WorkerBuilding::SetValues();
    if (FactoryStack* pile = Factory.Get()) {
        pile->StackLimit.SetLevel(m_Level);
        pile->ProductionTime.SetLevel(m_Level);
    }
}

void FactoryBuilding::Produce() {
    // Without a listener no product is created at all, since it would reach nobody.
    if (OnCreateItem.Empty()) return;
    FactoryStack* pile = Factory.Get();
    const FactoryStackConfig* config = pile ? pile->FactoryConfig() : nullptr;
    const Item* product = config ? config->productTemplate.Get() : nullptr;
    Item* made = product ? pile->CreateObject(*product, pile->StartPoint.Get(), true) : nullptr;
    // Null is also sent when the pile, its config or the product template is missing, so listeners
    // must expect it.
    OnCreateItem(made);
}

Routine FactoryBuilding::InteractionLoop() {
    while (true) {
        OnInteractionStart();
        co_await WaitSeconds{InteractionDelay()};
        Produce();
        OnInteractionFinish();
    }
}

Routine FactoryBuilding::PlayerLoop() {
    while (true) {
        co_await WaitSeconds{PLAYER_LOOP_TIME};
        if (m_Level >= 2) co_return;
        const std::vector<Player*>* inside = trigger ? &trigger->Objects : nullptr;
        if (!inside || inside->empty()) {
            // Called again on every pass while the zone is empty, about every 0.1 s, so overrides
            // must bear repeated calls.
            OnPlayerOut();
            continue;
        }
        bool someoneStill = false;
        for (Player* p : *inside)
            someoneStill |= !p->IsMoving();
        if (!someoneStill) {
            OnPlayerOut();
            continue;
        }
        OnPlayerIn();
        if (!m_IsInteracting) {
            for (Player* p : *inside)
                if (mq::InteractionDisplay* display = p->InteractionDisplay.Get())
                    display->Turn(true, 0, 1, p->InteractionTarget.Get());
            OnPlayerInteract();
            m_LastInteractionTime = Now();
            m_IsInteracting = true;
        }
        if (Progress() >= 1) {
            for (Player* p : *inside)
                if (mq::InteractionDisplay* display = p->InteractionDisplay.Get())
                    display->Turn(false, 0, 1, p->InteractionTarget.Get());
            Produce();
            OnPlayerInteractFinish();
            // The next pass can start a new ring, so at a rate of 0.5 a player who stays gets an
            // item about every 2.1 s: 2 s of ring and one pause.
            m_IsInteracting = false;
        }
    }
}

} // namespace mq
