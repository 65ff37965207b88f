/*
 * Chooses which film-set pile the projector's discs come from; the carrying itself is left to
 * CarryTask. The choice sits in m_Target, which Source() hands out: it is made on activation,
 * renewed by IsValid until the worker has taken, and retried by Priority while there is none.
 * Distances are measured from the projector's storage, so without a storage no pile is found.
 */
#include "game/tasks/cinema/cinema_projector_task.h"

#include "engine/core/log.h"
#include "game/cinema/shooting_scene.h"
#include "game/tasks/task_chain.h"

namespace mq {

MQ_REGISTER_COMPONENT(CinemaProjectorTask);

ItemStack* CinemaProjectorTask::Destination() const {
    const CinemaProjector* projector = m_Projector.Get();
    return projector ? projector->Storage.Get() : nullptr;
}

void CinemaProjectorTask::FindTargets() {
    // The projector has to be set first: the search measures from Destination(), which is null
    // without it.
    m_Projector = GetComponent<CinemaProjector>();
    m_Target = NearestPileWithDiscs();
}

void CinemaProjectorTask::ForgetTargets() {
    m_Projector.Reset();
    m_Target.Reset();
}

FactoryStack* CinemaProjectorTask::NearestPileWithDiscs() const {
    const ItemStack* storage = Destination();
    const ShootingScene* set = ShootingScene::Instance();
    if (!storage || !set) return nullptr;
    const FactoryBuilding* nearest = set->GetClosest(
        ApproachPoint(*storage), [](const FactoryBuilding& f) { return ApproachPoint(*f.Factory); },
        [](const FactoryBuilding& f) {
            const FactoryStack* pile = f.Factory.Get();
            return pile && pile->Config().Version == mq::ItemVersion::MovieDisc && !pile->IsEmpty();
        });
    return nearest ? nearest->Factory.Get() : nullptr;
}

bool CinemaProjectorTask::IsValid() {
    const bool had = static_cast<bool>(m_Target);
    const ItemStack* storage = Destination();
    const bool room = storage && storage->HasSpace();
    // Once taken, the source is no longer re-chosen and may be empty; it only has to exist still.
    if (HasTaken) return !HasDropped && had && room;
    const ShootingScene* set = ShootingScene::Instance();
    if (!set || set->allFactoriesAreEmpty()) return had && room && !m_Target->IsEmpty();
    m_Target = NearestPileWithDiscs();
    return had;
}

int CinemaProjectorTask::Priority() const {
    // m_Target is mutable so that this const query can keep what it finds. After taking, or while
    // inactive, it does not search.
    if (!m_Target && !HasTaken && TaskIsActive()) m_Target = NearestPileWithDiscs();
    return CarryTask::Priority();
}

void CinemaProjectorTask::OnSourceReached() {
    Log::Info("shemovedi move on target");
}

void CinemaProjectorTask::OnTakeFinished() {
    Log::Info("shemovedi movrchi");
}

} // namespace mq
