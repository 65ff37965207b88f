#pragma once
#include "engine/scene/component.h"
#include "engine/scene/event.h"
#include "game/buildings/building.h"
#include "game/economy/resource_receiver.h"

namespace mq {

// A construction site: the payment zone that stands where a building is not built yet. When
// the price is paid and the last bundle has landed, the building is built, a dust burst and a
// sound mark it, and the site closes for good.
class Builder : public Component {
    MQ_COMPONENT(Builder)
public:
    Ref<ResourceReceiver> receiver; // the site's payment zone, its first child
    Ref<Building> building;
    bool automaticLoad = true;
    int unlocksAt = -1; // the tutorial stage after which the site appears; -1: no stage gate
    static void Describe(Fields<Builder>& f) {
        f.Add("receiver", &Builder::receiver)
            .Add("building", &Builder::building)
            .Add("automaticLoad", &Builder::automaticLoad)
            .Add("unlocksAt", &Builder::unlocksAt);
    }

    Event<Builder&, Building&> onComplete;

    bool IsComplete() const { return receiver && receiver->IsComplete(); }
    std::string SearchName() const { return receiver ? receiver->SaveFileIdentifier() : std::string(); }
    bool IsActive() const { return receiver && receiver->IsActive(); }
    void SetActive(bool active);

    // Closes at once when the building is built; otherwise opens and arms the zone with the
    // building's price (from zero with `resetReceiver`, else keeping what was paid).
    void Load(bool resetReceiver);
    void SetBuilding(Building& b, bool resetReceiver);
    void TryToBuild();
    // The whole price at once; builds through the usual path.
    void ForceBuild();
    // Whether the tutorial's `stage` opens the site: a gate s opens from stage s + 1 on, for a
    // building not yet built; without a gate, a building that waits for another to unlock it
    // opens once unlocked (built or not), any other once it is not built.
    bool ShouldAppear(int stage) const;
    // The zone shows and grows to full size in a second.
    void ScaleBuilderObject();
    void Clear() { onComplete.Clear(); }
    void Close();

    void OnStart() override;
};

} // namespace mq
