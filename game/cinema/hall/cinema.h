#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/library/ref_codec.h"
#include "engine/routine/routine.h"
#include "game/buildings/builder.h"
#include "game/characters/customer/customer_queue.h"
#include "game/characters/customer/customer_save.h"
#include "game/characters/customer/customer_venue.h"
#include "game/cinema/hall/cinema_chair.h"
#include "game/cinema/hall/cinema_config.h"
#include "game/cinema/hall/cinema_save.h"
#include "game/cinema/projector/cinema_projector.h"
#include "game/core/save/saved_object.h"
#include "game/core/singleton.h"
#include "game/tasks/task_submitter.h"

namespace mq {

class CinemaCounter;
class TutorialProgress;
class CinemaCustomer;

using ChairCondition = std::function<bool(const CinemaChair&)>;

// The screening hall: its seats in build and seating order, the line in front of the ticket
// counter and the counter itself. Once the tutorial has opened the cinema it lets a customer in
// at the entrance every 1 to 2 seconds while the line has room; it answers the seat queries of
// the counter, the customers and the cleaners; one construction site hops from seat to seat as
// they are bought; and every customer in the hall is saved in its record.
class Cinema : public Singleton<Cinema>, public SavedObject<CinemaSave>, public CustomerVenue {
    MQ_COMPONENT(Cinema)
public:
    // The stage of the tutorial that opens the doors.
    static constexpr int OPENING_STAGE = 6;

    const CinemaConfig* config = nullptr;
    Ref<Builder> chairBuilder; // the one site for every seat ("Chair_Builder")
    Ref<mq::CustomerQueue> CustomerQueue;
    Ref<CinemaCounter> Counter;
    Ref<CinemaProjector> Projector;
    std::vector<Ref<CinemaChair>> Chairs;
    Ref<Node> EntrancePoint;
    Ref<Node> ExitPoint;
    Ref<Node> CustomerParent; // below the hall's own object: the hall saves what it finds below itself
    bool reachedRequireTutorialStage = false;
    Ref<TaskSubmitter> trashSubmitter; // the cleaners' chore of the dirty seats
    static void Describe(Fields<Cinema>& f) {
        f.Add("config", &Cinema::config)
            .Add("chairBuilder", &Cinema::chairBuilder)
            .Add("CustomerQueue", &Cinema::CustomerQueue)
            .Add("Counter", &Cinema::Counter)
            .Add("Projector", &Cinema::Projector)
            .Add("Chairs", &Cinema::Chairs)
            .Add("EntrancePoint", &Cinema::EntrancePoint)
            .Add("ExitPoint", &Cinema::ExitPoint)
            .Add("CustomerParent", &Cinema::CustomerParent)
            .Add("reachedRequireTutorialStage", &Cinema::reachedRequireTutorialStage)
            .Add("trashSubmitter", &Cinema::trashSubmitter);
    }

    // The customers' walking speed: the config's curve at level 0.
    UpgradeInfo CustomerSpeed;

    // A customer from a random template at the entrance, sent to the end of the line. Null, with
    // an error, when the hall has no templates.
    CinemaCustomer* SpawnCustomer();

    // Seat queries, in the order of Chairs; null when no seat qualifies.
    CinemaChair* GetChairBy(const ChairCondition& condition) const;
    // Of the seats that qualify, the one whose approach point is nearest; the earliest on a tie.
    CinemaChair* GetClosestChair(glm::vec3 position, const ChairCondition& condition) const;
    CinemaChair* FindClosestDirtyChair(const Character& character) const;
    bool CheckIfAnyChairDirty() const;
    int CheckPriorityForClearingChairs() const;
    // The seat customers are sent to: built, not held, clean.
    CinemaChair* FreeChair() const;
    // Whether a seat that is not dirty exists (unbuilt and held ones count).
    bool HasCleanChair() const;

    // Moves the seat site onto the next seat not yet built; closes it when all are built.
    void OnBuild(bool reset);

    // CustomerVenue
    UpgradeInfo* WalkingSpeed() override { return &CustomerSpeed; }
    Node* ExitNode() const override { return ExitPoint.Get(); }
    CustomerSeat* FirstFreeSeat() override { return FreeChair(); }
    CustomerSeat* SeatNamed(std::string_view identifier) override;
    bool IsProjectorPlaying() const override;
    Component& VenueComponent() override { return *this; }

    // Saving
    int Queue() const override { return SaveFileQueue::Late; }
    std::string SaveFileIdentifier() const override { return "__Cinema"; }
    void LoadDefault() override {}
    void LoadFromMemory(const CinemaSave& save) override;
    CinemaSave GetSaveFile() override;

    void OnCreate() override;
    void OnStart() override;

private:
    Routine CustomerSpawnLoop();
    // The doors open once the tutorial reaches its opening stage; a save keeps them open.
    void FollowTutorial(const TutorialProgress& tutorial);
    const CinemaCustomer* RandomTemplate();
    CinemaCustomer* SpawnAtEntrance(const CinemaCustomer& customerTemplate);
    // How many customers a saved hall can hold at once.
    size_t Capacity() const;
    // Reads and checks one customer record; false, naming why, when it is dropped.
    bool ReadCustomer(const nlohmann::json& record, size_t index, CustomerSave& save);
    // Brings a checked customer in where its record puts it; false, naming why, when it cannot.
    bool PlaceCustomer(const CustomerSave& save, size_t index);

    std::vector<CinemaCustomer*> m_Collected; // reused by every save
    Subscription m_StageChanges;
};

} // namespace mq
