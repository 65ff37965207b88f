#pragma once
#include <functional>
#include <string>

#include "engine/library/ref_codec.h"
#include "engine/scene/event.h"
#include "game/buildings/building.h"
#include "game/characters/customer/customer_venue.h"
#include "game/cinema/hall/cinema_config.h"
#include "game/items/stack/item_stack.h"
#include "game/items/stack/point_stack.h"

namespace mq {

class CinemaCustomer;

// One seat of the hall, bought through the hall's seat site. It holds at most one customer,
// takes the customer's cola and popcorn onto its two small piles, sits the customer down, and
// when the customer leaves turns every snack on it into trash on its litter spots. A seat
// with litter is dirty and is given to nobody until it has been cleaned.
class CinemaChair : public Building, public CustomerSeat {
    MQ_COMPONENT(CinemaChair)
public:
    const CinemaChairConfig* config = nullptr;
    Ref<Node> AIMovePoint; // where the customer stands before sitting and after standing up
    Ref<Node> TweenPoint;  // the sitting pose
    Ref<ItemStack> ColaStack;
    Ref<ItemStack> PopcornStack;
    Ref<PointStack> GarbageStack;
    Ref<Node> AIMoveTarget; // where a cleaner walks to
    static void Describe(Fields<CinemaChair>& f) {
        f.Add("Config", &CinemaChair::config);
        DescribeBuilding(f);
        f.Add("AIMovePoint", &CinemaChair::AIMovePoint)
            .Add("TweenPoint", &CinemaChair::TweenPoint)
            .Add("ColaStack", &CinemaChair::ColaStack)
            .Add("PopcornStack", &CinemaChair::PopcornStack)
            .Add("GarbageStack", &CinemaChair::GarbageStack)
            .Add("AIMoveTarget", &CinemaChair::AIMoveTarget);
    }

    Event<CinemaCustomer&> onOccupy;
    Event<> onFreed;

    CinemaCustomer* CurrentCustomer() const { return m_Customer.Get(); }
    bool IsOccupied() const { return static_cast<bool>(m_Customer); }
    bool IsDirty() const { return GarbageStack && !GarbageStack->IsEmpty(); }
    // Usable: neither held nor dirty.
    bool CantSit() const { return !IsOccupied() && !IsDirty(); }
    bool IsFreeToSit() const { return IsBuilt() && CantSit(); }

    const BuildingConfig& Config() const override;
    bool StartBuilt() const override { return false; }

    // The projector's calls, every frame while it plays and when it starts and stops.
    void AdvanceCustomer(float amount);
    void OnProjector(bool isActive);

    // CustomerSeat
    bool Occupy(CinemaCustomer& customer) override;
    Node* ApproachPoint() const override { return AIMovePoint ? AIMovePoint.Get() : &GetNode(); }
    void OnCustomerOnChair(std::function<void()> onComplete) override;
    void FreeUp() override;
    std::string SeatIdentifier() const override { return SaveFileIdentifier(); }
    Component& SeatComponent() override { return *this; }

protected:
    void LoadValues() override;
    void OnBuild() override {}

private:
    float TweenTime() const;
    void SitDown(std::function<void()> onComplete);

    Ref<CinemaCustomer> m_Customer;
};

} // namespace mq
