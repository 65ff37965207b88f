// The shipped cinema level checked for the consistency its stations and its tutorial rely on.
// Each problem names its rule (C1, C2... of the level's authoring checklist) and the object.
#include <algorithm>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_world.h"
#include "game/buildings/rooms/boss_room.h"
#include "game/buildings/rooms/hr_room.h"
#include "game/characters/customer/cinema_customer.h"
#include "game/characters/customer/customer_queue.h"
#include "game/characters/customer/mood_controller.h"
#include "game/characters/movement/path_follower.h"
#include "game/characters/player/interaction_display.h"
#include "game/characters/player/player.h"
#include "game/characters/player/player_trigger.h"
#include "game/cinema/counter/cinema_counter.h"
#include "game/cinema/factory_building_config.h"
#include "game/cinema/hall/cinema.h"
#include "game/cinema/hall/cinema_chair.h"
#include "game/cinema/projector/cinema_projector.h"
#include "game/cinema/shipping/shipping_box.h"
#include "game/cinema/shipping/shipping_counter.h"
#include "game/cinema/shipping/shipping_station.h"
#include "game/cinema/shipping/shipping_truck.h"
#include "game/cinema/shipping/shipping_truck_storage_ui_controller.h"
#include "game/core/save/saved_object.h"
#include "game/economy/upgrade_info.h"
#include "game/items/item_manager.h"
#include "game/items/stack/factory_stack.h"
#include "game/items/stack/point_stack.h"
#include "game/items/stack/resource_stack.h"
#include "game/presentation/doors/door_group.h"
#include "game/presentation/ui/ui_manager.h"
#include "game/presentation/ui/upgrade_window.h"
#include "game/tutorial/tutorial.h"
#include "tests/game/film_set_test_kit.h"

namespace mq::test {
namespace {

// Checks the loaded cinema level against its authoring rules and gathers a line of text for each
// breach, so one run tells them all instead of stopping at the first. CinemaChecks is made on a
// freshly loaded level, because its constructor notes a value that the first frame may change;
// Run() then goes through the checks, which read the scene, the Game object and the level's
// singletons. Upgrades and leveled tables are cloned before a level is set on them, so looking at
// them leaves the level's own records alone. One test expects no lines, the other breaks a level
// and looks for its lines.
float ValueAt(const UpgradeInfo& info, int level) {
    UpgradeInfo copy = info.Clone();
    copy.SetLevel(level);
    return copy.value;
}

// The price is read after SetLevel on the copy, so it belongs to the asked level and not to the
// one the upgrade happens to stand at.
uint64_t PriceAt(const UpgradeInfo& info, int level) {
    UpgradeInfo copy = info.Clone();
    copy.SetLevel(level);
    return copy.price;
}

// "Parent/Name": the level reuses short names (every seat has a "Cola", two stations a "MoodPoint").
std::string Where(const Component& c) {
    // A node without a parent is told by its own name alone; a door group under the lobby reads
    // "Lobby/EntranceDoors", which the second test looks for.
    const Node* parent = c.GetNode().Parent();
    return (parent ? parent->Name() + "/" : std::string()) + c.GetNode().Name();
}

// The climb starts at the node itself, so a node counts as below itself. A null node gives false,
// so an unset reference is told in the same way as one in the wrong place.
bool IsBelow(const Node* node, const Node& ancestor) {
    for (; node; node = node->Parent())
        if (node == &ancestor) return true;
    return false;
}

// Everything wrong with the level as loaded into `run`, one line per problem. Made before the
// first frame, it also sees what the hall changes on its first frame.
class CinemaChecks {
public:
    // The run must have its game, which is dereferenced here, and must outlive this object. The
    // seat site's building is noted now, since frames may pass before Run() is called.
    explicit CinemaChecks(FilmSetRun& run)
        : m_Run(run), m_Game(*run.game), m_SeatSiteAtLoad(SeatSiteBuilding()) {}

    // Call it once per object: the list is not emptied first, so a second call would repeat the
    // lines. The order of the checks only sets the order of the lines.
    std::vector<std::string> Run() {
        PlayerUpgrades();
        CameraPiles();
        StationPiles();
        StartingCash();
        RoomCurves();
        Ranges();
        Line();
        TutorialStages();
        Cameras();
        Pads();
        UniqueIdentifiers();
        SearchNames();
        Gates();
        Reachable();
        ProgressPictures();
        PadLevels();
        LeveledTables();
        Moods();
        SeatSite();
        Markers();
        Doors();
        TruckCargo();
        CashBundles();
        Seats();
        Parents();
        FirstTruck();
        Products();
        return m_Problems;
    }

private:
    // Returns nothing, so a check can report and stop in one statement with "return Fail(...)".
    // The rule comes first, then a colon and the object, as in "C15: Game.ShootingCameras[0] ...",
    // and the second test matches this form.
    void Fail(const char* rule, const std::string& what) {
        m_Problems.push_back(std::string(rule) + ": " + what);
    }

    // C1, C6, C9: the boss room's values at the start of the game.
    void PlayerUpgrades() {
        const BossRoom* boss = BossRoom::Instance();
        if (!boss) return Fail("C1", "no boss room");
        // Level 0 is what the player starts with, before any buy in the boss room.
        if (ValueAt(boss->PlayerCapacity, 0) < 4)
            Fail("C1",
                 "BossRoom.PlayerCapacity at level 0 carries fewer than the 4 discs stages 3 and 10 need");
        const float income = ValueAt(boss->PlayerIncome, 0);
        // The cast to int drops the fraction, so 1.5 becomes 1, differs from itself and is told,
        // while 2.0 passes.
        if (income < 1 || income != static_cast<float>(static_cast<int>(income)))
            Fail("C6", "BossRoom.PlayerIncome at level 0 is not a whole number of at least 1");
        // With a maxLevel of 0 both reads are of the same level, so a speed that cannot be bought
        // at all is told here too.
        if (ValueAt(boss->PlayerSpeed, 0) == ValueAt(boss->PlayerSpeed, boss->PlayerSpeed.maxLevel))
            Fail("C9", "BossRoom.PlayerSpeed is the same at level 0 and at its maximum");
    }

    // C2: the first camera's pile holds the four discs of stages 2 and 10.
    void CameraPiles() {
        // An empty list or an unset first camera is told by Cameras() under C15, so nothing is
        // added here.
        if (m_Game.ShootingCameras.empty() || !m_Game.ShootingCameras[0]) return;
        const FactoryStack* pile = m_Game.ShootingCameras[0]->Factory.Get();
        // The cast gives null both for a missing record and for one of another kind, and the next
        // line tells either.
        const FactoryStackConfig* config =
            pile ? dynamic_cast<const FactoryStackConfig*>(pile->ConfigRecord()) : nullptr;
        if (!config) return Fail("C2", "the first camera has no disc pile record");
        const auto& limits = config->StackLimit.values;
        // The table starts at index 0 for level 1, hence the + 1 in the message. A limit below
        // zero means no limit and passes, and a table with one value is checked for that value
        // only: {3, -1} is told for level 1 alone.
        for (size_t level : {size_t(0), size_t(1)})
            if (level < limits.size() && limits[level] >= 0 && limits[level] < 4)
                Fail("C2", "the first camera's pile holds fewer than 4 discs at level " +
                               std::to_string(level + 1));
    }

    // C3, C4, C23: the piles the disc and box stages fill, and the camera the packing chore
    // takes its discs from.
    void StationPiles() {
        const CinemaProjector* projector = m_Game.cinemaProjector.Get();
        // LimitAt gives 0 for a null pile, so a missing projector or storage is told by this same
        // line.
        if (LimitAt(projector ? projector->Storage.Get() : nullptr, 0) < 3)
            Fail("C3", "the projector's storage holds fewer than 3 discs at level 1");
        const ShippingCounter* counter = m_Game.shippingCounter.Get();
        if (!counter) return Fail("C4", "no shipping counter in Game.shippingCounter");
        if (LimitAt(counter->InputStack.Get(), 0) < 4)
            Fail("C4", "the shipping counter's input pile holds fewer than 4 discs at level 1");
        // A missing box reads as 0 and a box without a limit as a very large number; both fall
        // outside 1 to 4.
        const int box = LimitAt(counter->shippingBox.Get(), 0);
        if (box < 1 || box > 4)
            Fail("C4", "a shipping box holds " + std::to_string(box) + " discs, not 1 to 4");
        const ItemStack* input = counter->InputStack.Get();
        const auto& cameras = m_Game.ShootingCameras;
        // Nothing can be measured without both ends. A missing input pile has been told above,
        // since its limit reads as 0.
        if (!input || cameras.empty() || !cameras[0] || !cameras[0]->Factory) return;
        const glm::vec3 at = input->GetTransform().Position();
        // A camera without a pile is put at 1e9, so it can never count as nearer than the first
        // one.
        auto distance = [&](const Ref<ShootingCamera>& c) {
            return c && c->Factory ? glm::length(c->Factory->GetTransform().Position() - at) : 1e9f;
        };
        // An equal distance is told as well: the first camera's pile has to be the nearest by
        // itself, or the choice between two piles would be open.
        for (size_t i = 1; i < cameras.size(); ++i)
            if (distance(cameras[i]) <= distance(cameras[0]))
                Fail("C23", "camera " + std::to_string(i + 1) +
                                "'s pile is as near the shipping input as the first camera's");
    }
    // The limit of a pile at an index of its table, where index 0 is level 1. A pile without a
    // record answers with its own StackLimit, and a null pile or an empty table with 0, which
    // fails the checks that ask for a minimum.
    static int LimitAt(const ItemStack* pile, size_t level) {
        const ItemStackConfig* config = pile ? pile->ConfigRecord() : nullptr;
        if (!config) return pile ? pile->StackLimit.Value() : 0;
        const auto& limits = config->StackLimit.values;
        if (limits.empty()) return 0;
        // An index past the end takes the last value: {4, 6} at index 5 gives 6. The empty table
        // must be turned away first, because size() - 1 would wrap around on it.
        const int limit = limits[std::min(level, limits.size() - 1)];
        // The large number stands in for no limit, so callers can compare with a plain "less than"
        // and need no case of their own.
        return limit < 0 ? 1 << 20 : limit; // below zero: no limit
    }

    // C28, C8: the rooms leave buys for the tutorial's last stages, and a hire costs what the
    // tutorial's takings can pay.
    void RoomCurves() {
        const BossRoom* boss = BossRoom::Instance();
        const HRRoom* hiring = HRRoom::Instance();
        if (!boss || !hiring) return Fail("C28", "a staff room is missing");
        // Each maxLevel is the number of buys that upgrade offers, counted from level 0.
        const int buys =
            boss->PlayerCapacity.maxLevel + boss->PlayerIncome.maxLevel + boss->PlayerSpeed.maxLevel;
        // One of the buys is the first speed buy, so 4 in all leave 3. Maximum levels of 1, 1 and
        // 1 make 3, leave only 2 and are told.
        if (buys < 4) Fail("C28", "the boss room leaves fewer than 3 buys after the first speed buy");
        if (hiring->AIPrice.maxLevel < 1) Fail("C28", "HRRoom.AIPrice has no hire to buy");
        for (const UpgradeInfo* info : {&boss->PlayerCapacity, &boss->PlayerIncome, &boss->PlayerSpeed})
            if (PriceAt(*info, 0) == 0) Fail("C8", "a boss room upgrade is free at level 0");
    }

    // C29: the customers' wishes and the trucks' loads are ranges with their upper end left out.
    void Ranges() {
        // A range of {1, 3} draws 1 or 2, while {2, 2} has nothing to draw. Templates without a
        // config are passed over.
        const Cinema* hall = Cinema::Instance();
        if (hall && hall->config)
            for (const Ref<CinemaCustomer>& person : hall->config->customerTemplates)
                if (person && person->config &&
                    person->config->requestSize.y <= person->config->requestSize.x)
                    Fail("C29", "customer " + person->GetNode().Name() + " has an empty request range");
        const ShippingStation* dock = ShippingStation::Instance();
        // A missing dock gives a null truck, so both cases end in the one message below.
        const ShippingTruck* truck = dock ? dock->truckTemplate.Get() : nullptr;
        if (!truck) return Fail("C29", "the truck dock has no truck template");
        const IntRange r = truck->Config().randomRange;
        // The lower end is drawn too, so {0, 4} could send a truck that asks for no box, and it is
        // told. {1, 2} passes and means one box each time.
        if (r.y <= r.x || r.x < 1) Fail("C29", "the truck's load range is empty or below one box");
    }

    // C7: before the first ticket the only cash is the first stage's; it buys the camera and a seat.
    void StartingCash() {
        const Tutorial* tutorial = Tutorial::Instance();
        const Cinema* hall = Cinema::Instance();
        // Without these there is no sum to compare. A missing tutorial or hall is told under C14
        // and C13, and an empty list of sites under the names.
        if (!tutorial || !hall || m_Game.Builders.empty() || !m_Game.Builders[0]) return;
        // The first stage's cash, to which whatever cash the player starts with is added.
        uint64_t cash = tutorial->initialInvestmentStage.cashSpawnAmount;
        if (const ResourceManager* resources = ResourceManager::Instance())
            for (const CountedResource& r : resources->startingResources)
                if (r.Resource == ResourceType::Cash) cash += r.Count;
        // The first entry of Game.Builders is taken to be the first camera's site without a look
        // at its name, so the order of that list matters here.
        const Building* camera = m_Game.Builders[0]->building.Get();
        const Building* seat = hall->Chairs.empty() ? nullptr : hall->Chairs[0].Get();
        // An unset building adds 0 to the need. Cash that matches the need exactly is enough: 150
        // against 100 + 50 passes.
        const uint64_t needed = (camera ? camera->Price() : 0) + (seat ? seat->Price() : 0);
        if (cash < needed)
            Fail("C7", "the first cash (" + std::to_string(cash) +
                           ") does not buy the first camera and seat (" + std::to_string(needed) + ")");
    }

    // C13: the customers' line has room.
    void Line() {
        const Cinema* hall = Cinema::Instance();
        // A missing hall gives a null line and is told by the same message.
        const CustomerQueue* line = hall ? hall->CustomerQueue.Get() : nullptr;
        if (!line) return Fail("C13", "the hall has no customer line");
        if (line->queuePoints.size() < 2) Fail("C13", "the customer line has fewer than 2 points");
    }

    // C14: the customer stage waits for the first customer and shows them with the camera.
    void TutorialStages() {
        const Tutorial* tutorial = Tutorial::Instance();
        if (!tutorial) return Fail("C14", "no tutorial in the level");
        // The first customer may take up to 2 s to come in, so a delay of exactly 2 s is refused:
        // the camera could turn to a line with nobody in it.
        if (tutorial->customerLock.StageDelay <= 2 || !tutorial->customerLock.CameraZoom)
            Fail("C14", "Tutorial.customerLock needs a StageDelay above 2 s and CameraZoom on");
    }

    // C15, C16: three cameras by film, the same in the film set, each unlocking the next.
    void Cameras() {
        const auto& cameras = m_Game.ShootingCameras;
        // With another number of cameras the checks by index below would say little, so the count
        // is told alone.
        if (cameras.size() != 3)
            return Fail("C15", "Game.ShootingCameras holds " + std::to_string(cameras.size()));
        for (size_t i = 0; i < cameras.size(); ++i) {
            const ShootingCamera* camera = cameras[i].Get();
            // Films are numbered from 1 and the list from 0, so the camera at index 0 must film
            // movie 1. Two cameras that changed places are both told.
            if (!camera || static_cast<int>(camera->movieType) != static_cast<int>(i) + 1)
                Fail("C15", "Game.ShootingCameras[" + std::to_string(i) + "] does not film movie " +
                                std::to_string(i + 1));
            // The film set keeps a list of its own; both must hold the same object at the same
            // index, not just a camera for the same film.
            if (!m_Run.set || i >= m_Run.set->Factories.size() || m_Run.set->Factories[i].Get() != camera)
                Fail("C15", "ShootingScene.Factories[" + std::to_string(i) + "] is not the same camera");
            // The last camera has no next one to unlock. An unset neighbour is skipped here
            // because it is told on its own turn in the loop.
            if (i + 1 < cameras.size() && camera && cameras[i + 1] &&
                (!camera->nextBuildingBuilder ||
                 camera->nextBuildingBuilder->building.Get() != cameras[i + 1].Get()))
                Fail("C16", camera->GetNode().Name() + ".nextBuildingBuilder is not the next camera's site");
        }
    }

    // C18: every pad knows its building.
    void Pads() {
        // An unset entry is told here as "a missing pad", which lets the other checks pass over
        // null pads.
        for (const Ref<UpgradeObject>& pad : m_Game.UpgradeObjects)
            if (!pad || !pad->building)
                Fail("C18", (pad ? pad->SearchName() : std::string("a missing pad")) + " has no building");
    }

    // C25: every saved object has its own identifier, every pooled template its own pool name.
    void UniqueIdentifiers() {
        std::vector<Component*> all;
        // All components are gathered, since ISavedObject is an interface and is reached by a cast
        // from each of them.
        m_Run.scene->FindObjectsOfType(all);
        std::map<std::string, int> seen;
        // An object with a negative Queue is not saved on its own, so its identifier may repeat.
        // The count is compared with exactly 2, so a name used three times is still told once.
        for (Component* c : all)
            if (auto* saved = dynamic_cast<ISavedObject*>(c); saved && saved->Queue() >= 0)
                if (++seen[saved->SaveFileIdentifier()] == 2)
                    Fail("C25", "the save identifier \"" + saved->SaveFileIdentifier() + "\" is used twice");
        // The pool hands out whatever it parked under a name: one template per name.
        std::map<std::string, const PooledObject*> pooled;
        // The first template seen under a name keeps it. The same template may come again, as when
        // several cash piles share one bundle; only a different template with that name is told.
        // Null templates are ignored, since the checks of their owners tell them.
        auto pool = [&](const PooledObject* looks) {
            if (!looks) return;
            const auto [at, added] = pooled.emplace(looks->PoolingName(), looks);
            if (!added && at->second != looks)
                Fail("C25", "two templates share the pool name \"" + looks->PoolingName() + "\"");
        };
        if (const ItemManager* list = ItemManager::Instance())
            for (const Ref<Item>& item : list->items)
                pool(item.Get());
        // Bundles hang on the piles and not in the item list, so they are collected from each pile
        // in the scene.
        std::vector<ResourceStack*> cash;
        m_Run.scene->FindObjectsOfType(cash);
        for (const ResourceStack* pile : cash)
            pool(pile->BundleTemplate());
        if (const CinemaCounter* counter = m_Game.cinemaCounter.Get())
            pool(counter->CounterConfig().ticketTemplate.Get());
        if (const Cinema* hall = Cinema::Instance(); hall && hall->config)
            for (const Ref<CinemaCustomer>& person : hall->config->customerTemplates)
                pool(person.Get());
    }

    // The names the tutorial finds its sites and pads by.
    void SearchNames() {
        // Works on sites and pads alike, as both are lists of references with a SearchName. Null
        // entries are stepped over.
        auto has = [&](const auto& list, std::string_view name) {
            return std::any_of(list.begin(), list.end(),
                               [&](const auto& r) { return r && r->SearchName() == name; });
        };
        // Names are compared letter for letter, so a renamed site is told just like a missing one.
        // The second test removes "Chair_Builder" to see this.
        for (std::string_view site :
             {"Shooting_Camera_Builder_One", "Chair_Builder", "Shipping_Counter_Builder"})
            if (!has(m_Game.Builders, site))
                Fail("names", "no construction site \"" + std::string(site) + "\" in Game.Builders");
        for (std::string_view pad : {"Shooting_Camera_Upgrade_One", "Cinema_Counter_Upgrade",
                                     "Movie_Projector_Upgrade", "Shipping_Counter_Upgrade"})
            if (!has(m_Game.UpgradeObjects, pad))
                Fail("names", "no upgrade pad \"" + std::string(pad) + "\" in Game.UpgradeObjects");
    }

    // The tutorial stage after which each site and pad shows: the stage before the one that
    // sends the player there. The second and third cameras' sites and pads wait for the camera
    // before them instead (-1: no stage).
    void Gates() {
        using Gate = std::pair<std::string_view, int>;
        // Each object with a listed name is held to its stage. A name that is not in the list
        // passes without a word here; SearchNames() tells those the tutorial looks up.
        auto check = [&](const auto& list, std::initializer_list<Gate> gates) {
            for (const auto& [name, stage] : gates)
                for (const auto& r : list)
                    if (r && r->SearchName() == name && r->unlocksAt != stage)
                        Fail("gates", std::string(name) + ".unlocksAt is " + std::to_string(r->unlocksAt) +
                                          ", not " + std::to_string(stage));
        };
        // Read 4 for the seat site as: it shows once stage 4 is done, ready for stage 5, which
        // sends the player to it.
        check(m_Game.Builders, {{"Shooting_Camera_Builder_One", 0},
                                {"Shooting_Camera_Builder_Two", -1},
                                {"Shooting_Camera_Builder_Three", -1},
                                {"Chair_Builder", 4},
                                {"Shipping_Counter_Builder", 8}});
        // The ticket counter's and the projector's pads share stage 14 and so come up together,
        // one stage before the shipping counter's pad.
        check(m_Game.UpgradeObjects, {{"Shooting_Camera_Upgrade_One", 7},
                                      {"Shooting_Camera_Upgrade_Two", -1},
                                      {"Shooting_Camera_Upgrade_Three", -1},
                                      {"Cinema_Counter_Upgrade", 14},
                                      {"Movie_Projector_Upgrade", 14},
                                      {"Shipping_Counter_Upgrade", 15}});
    }

    // Every zone the player must stand in can be walked to from the start.
    void Reachable() {
        // The paths are searched on the level's own mesh, so the check covers walls and furniture
        // as the mesh has them.
        const NavMesh* mesh = m_Run.scene->Service<NavWorld>().Mesh();
        if (!mesh) return Fail("nav", "the level has no navigation mesh");
        std::vector<PlayerTrigger*> zones;
        m_Run.scene->FindObjectsOfType(zones);
        const glm::vec3 start = m_Run.At();
        for (const PlayerTrigger* zone : zones) {
            std::vector<glm::vec3> walk;
            bool complete = false;
            const glm::vec3 at = zone->GetTransform().Position();
            // A zone may stand a little off the mesh, so the walk only has to end within 1.5 units
            // of it. The gap is measured on x and z, which leaves a difference in height out of
            // it. A failed search and an empty path are told as well.
            if (!mesh->FindPath(start, at, walk, &complete) || walk.empty() ||
                glm::length(glm::vec2(walk.back().x - at.x, walk.back().z - at.z)) > 1.5f)
                Fail("nav", "the zone " + zone->GetNode().Name() + " cannot be walked to from the start");
        }
    }

    // C5: the player's progress display has a split picture for every disc a box takes.
    void ProgressPictures() {
        // A run without a player gives a null display and is told by the next line.
        const InteractionDisplay* display = m_Run.player ? m_Run.player->InteractionDisplay.Get() : nullptr;
        if (!display || !display->config) return Fail("C5", "the player's progress display has no pictures");
        const ShippingCounter* counter = m_Game.shippingCounter.Get();
        // At least one picture is asked for, even when the box is missing or reads as 0. A box of
        // 4 discs needs 4 pictures.
        const int box = std::max(1, LimitAt(counter ? counter->shippingBox.Get() : nullptr, 0));
        if (display->config->splitIcons.size() < static_cast<size_t>(box))
            Fail("C5", "the player's progress display has " +
                           std::to_string(display->config->splitIcons.size()) +
                           " split pictures for a box of " + std::to_string(box));
    }

    // C10: the ticket counter goes up to its snack levels, and no pad sells a level past its
    // building's top (a reload would bring the saved level back down to the top).
    void PadLevels() {
        if (const CinemaCounter* counter = m_Game.cinemaCounter.Get()) {
            const CinemaCounterConfig& c = counter->CounterConfig();
            // The higher of the two unlock levels counts: with snacks at levels 3 and 5 the
            // counter must reach 5.
            if (counter->MaxLevel() < std::max(c.ColaUnlockLevel, c.PopcornUnlockLevel))
                Fail("C10", "the ticket counter stops at level " + std::to_string(counter->MaxLevel()) +
                                ", below its snack levels");
        }
        // Null pads are told by Pads(). A limitless pad without a building is told here with a top
        // of 0.
        for (const Ref<UpgradeObject>& pad : m_Game.UpgradeObjects)
            if (pad && pad->limitless)
                Fail("C10", pad->SearchName() + " is limitless: the levels it sells past " +
                                std::to_string(pad->building ? pad->building->MaxLevel() : 0) +
                                " are lost on the next load");
    }

    // C11: every leveled table that is set has values, and the stations' paces stay above zero
    // up to their top level.
    void LeveledTables() {
        std::vector<ItemStack*> piles;
        m_Run.scene->FindObjectsOfType(piles);
        // The truck's cargo pile hangs on the template, so it is added by hand to the piles found
        // in the scene.
        const ShippingStation* dock = ShippingStation::Instance();
        if (const ShippingTruck* truck = dock ? dock->truckTemplate.Get() : nullptr; truck && truck->Storage)
            piles.push_back(truck->Storage.Get());
        for (const ItemStack* pile : piles) {
            const ItemStackConfig* config = pile->ConfigRecord();
            // The lines below read the record, so a pile without one is told and left.
            if (!config) {
                Fail("C11", pile->SaveFileIdentifier() + " has no pile record");
                continue;
            }
            // A random limit is not taken from the table, so only a fixed one needs values there.
            if (!config->StackLimitIsRandom && config->StackLimit.values.empty())
                Fail("C11", pile->SaveFileIdentifier() + "'s StackLimit has no values");
            // Only piles that produce something have a ProductionTime; the cast picks them out.
            if (const auto* factory = dynamic_cast<const FactoryStack*>(pile);
                factory && factory->FactoryConfig()->ProductionTime.values.empty())
                Fail("C11", pile->SaveFileIdentifier() + "'s ProductionTime has no values");
        }
        std::vector<WorkerBuilding*> stations;
        m_Run.scene->FindObjectsOfType(stations);
        for (const WorkerBuilding* station : stations) {
            const std::string name = station->SaveFileIdentifier();
            // Casting the address gives null for a station with another kind of config, where
            // casting the reference would throw.
            const auto* config = dynamic_cast<const WorkerBuildingConfig*>(&station->Config());
            if (!config) continue;
            // Levels are set on a clone, since the config is a shared record and would otherwise
            // stay at the last level tried.
            LeveledFloat delay = config->InteractionDelay.Clone();
            if (delay.values.empty()) Fail("C11", name + "'s InteractionDelay has no values");
            // Level 1 is not looked at here: a station with a top level of 3 is checked at 2 and
            // 3. An empty table has just been told and is not stepped through.
            for (int level = 2; !delay.values.empty() && level <= station->MaxLevel(); ++level) {
                delay.SetLevel(level);
                if (delay.Value() <= 0)
                    Fail("C11",
                         name + "'s InteractionDelay is not above 0 at level " + std::to_string(level));
            }
            const auto* factory = dynamic_cast<const FactoryBuildingConfig*>(config);
            if (factory && factory->PlayerInteractionDelay <= 0)
                Fail("C11", name + "'s PlayerInteractionDelay is not above 0");
        }
        // The ticket counter's delay for the player is kept in its own config and is asked for
        // separately.
        if (const CinemaCounter* counter = m_Game.cinemaCounter.Get();
            counter && counter->CounterConfig().PlayerInteractionDelay <= 0)
            Fail("C11", "the ticket counter's PlayerInteractionDelay is not above 0");
        const ShippingCounter* shipping = m_Game.shippingCounter.Get();
        // A missing counter is told under C4 and a missing config under C30.
        if (!shipping || !shipping->CounterConfig()) return;
        ValueIncremental packing = shipping->CounterConfig()->PackagingTime.Clone();
        // Every level from 1 to the top is tried, because a time that gets shorter with each level
        // may reach 0 only near the end.
        for (int level = 1; level <= shipping->MaxLevel(); ++level) {
            packing.SetLevel(level);
            if (packing.value <= 0)
                Fail("C11",
                     "ShippingCounterConfig.PackagingTime is not above 0 at level " + std::to_string(level));
        }
    }

    // C12: every mood bubble reads a table with a row for each mood, and all come from one template.
    void Moods() {
        std::vector<MoodController*> owners;
        m_Run.scene->FindObjectsOfType(owners);
        // Customers come from templates, so the mood controllers of the templates are added to
        // those found in the scene.
        if (const Cinema* hall = Cinema::Instance(); hall && hall->config) {
            for (const Ref<CinemaCustomer>& person : hall->config->customerTemplates) {
                if (person && person->moodController)
                    owners.push_back(person->moodController.Get());
                else if (person)
                    Fail("C12", "customer " + person->GetNode().Name() + " has no mood bubble");
            }
        }
        // The first bubble template met sets the measure for all the others. When one differs, the
        // line names the owner that differs from the first, which need not be the one that was
        // changed last.
        const MoodVisualizer* bubble = nullptr;
        for (const MoodController* owner : owners) {
            const MoodControllerConfig* config = owner->config;
            if (!config || !config->visualizer) {
                Fail("C12", Where(*owner) + " has no mood table or no bubble template");
                continue;
            }
            // Only the number of rows is compared, not which mood each row is for.
            if (config->moods.size() != static_cast<size_t>(MOOD_TYPE_COUNT))
                Fail("C12", Where(*owner) + "'s mood table has " + std::to_string(config->moods.size()) +
                                " rows, not " + std::to_string(MOOD_TYPE_COUNT));
            if (!bubble) bubble = config->visualizer.Get();
            if (config->visualizer.Get() != bubble)
                Fail("C12", Where(*owner) + " shows another bubble template");
        }
    }

    // C17: the seat site names the first seat before the hall's first frame, while the tutorial
    // already decides which sites show.
    const Building* SeatSiteBuilding() const {
        // Called while the constructor is still setting up its members, before the list of
        // problems exists, so it reads only the hall and reports nothing. Null stands for a
        // missing hall, site or building.
        const Cinema* hall = Cinema::Instance();
        return hall && hall->chairBuilder ? hall->chairBuilder->building.Get() : nullptr;
    }
    void SeatSite() {
        const Cinema* hall = Cinema::Instance();
        // Without a hall or a site the two checks below have nothing to read.
        if (!hall || !hall->chairBuilder) return Fail("C17", "the hall has no seat site");
        if (hall->chairBuilder->SearchName() != "Chair_Builder")
            Fail("C17", "the hall's seat site is not \"Chair_Builder\"");
        // Compares with the building noted by the constructor and not with the present one: by now
        // the hall may have pointed the site at a seat itself, which would hide a wrong reference
        // in the level.
        if (hall->Chairs.empty() || m_SeatSiteAtLoad != hall->Chairs[0].Get())
            Fail("C17", "Site_Chair.building is not the hall's first seat when the level loads");
    }

    // C19: a storage-full marker for every pile that shows one, and a pip colour for every stage
    // of every upgrade button.
    void Markers() {
        const UIManager* ui = UIManager::Instance();
        if (!ui) return Fail("C19", "the level has no interface");
        std::vector<StorageMaxVisualController*> piles;
        m_Run.scene->FindObjectsOfType(piles);
        // Both lists are counted together, and only the totals are compared: 5 plain and 2
        // connected markers serve up to 7 piles.
        const size_t markers = ui->maxStorageIndicators.size() + ui->connectedMaxStorageIndicators.size();
        if (markers < piles.size())
            Fail("C19", "UIManager.maxStorageIndicators holds " + std::to_string(markers) + " markers for " +
                            std::to_string(piles.size()) + " piles");
        // The piles that stop their station when full show it.
        std::vector<const ItemStack*> stopping;
        for (const Ref<ShootingCamera>& camera : m_Game.ShootingCameras)
            if (camera) stopping.push_back(camera->Factory.Get());
        if (const CinemaProjector* projector = m_Game.cinemaProjector.Get())
            stopping.push_back(projector->Storage.Get());
        if (const ShippingCounter* counter = m_Game.shippingCounter.Get()) {
            stopping.push_back(counter->InputStack.Get());
            stopping.push_back(counter->OutputStack.Get());
        }
        // A pile passes when at least one controller in the scene watches that very object; a
        // controller on a neighbouring pile does not count.
        for (const ItemStack* pile : stopping)
            if (pile &&
                std::none_of(piles.begin(), piles.end(), [pile](const StorageMaxVisualController* marker) {
                    return marker->_itemStack.Get() == pile;
                }))
                Fail("C19", pile->SaveFileIdentifier() + " shows no storage-full marker");
        // The list holds windows of several kinds, and the cast keeps the upgrade windows only.
        for (const Ref<MovingWindow>& ref : ui->windows) {
            const auto* window = dynamic_cast<const UpgradeWindow*>(ref.Get());
            if (!window) continue;
            if (window->m_Buttons.empty()) Fail("C19", window->GetNode().Name() + " has no buttons");
            for (size_t i = 0; i < window->m_Buttons.size(); ++i) {
                const UpgradeButton* button = window->m_Buttons[i].Get();
                // A button with no upgrade behind it has no levels and so needs no colours.
                if (!button || !button->m_Amount) continue;
                // A negative maximum is raised to 0 before the cast, because as an unsigned number
                // it would turn into a huge one.
                const auto top = static_cast<size_t>(std::max(button->m_Amount->maxLevel, 0));
                // The stages run from 0 to top / LEVELS_PER_STAGE, and one more colour is asked
                // for beyond them. If a stage had 5 levels, a top of 10 would need 10 / 5 + 2 = 4
                // colours and a top of 9 would need 3.
                const size_t stages = top / UpgradeButton::LEVELS_PER_STAGE + 2;
                if (button->levelStageColors.size() < stages)
                    Fail("C19", window->GetNode().Name() + " button " + std::to_string(i + 1) + " has " +
                                    std::to_string(button->levelStageColors.size()) +
                                    " stage colours, fewer than " + std::to_string(stages));
            }
        }
    }

    // C20: only the staff rooms' doors are locked, and a room that is still shut shows its crate,
    // its lock and its barred doorway, and not yet its sign.
    void Doors() {
        const BossRoom* boss = BossRoom::Instance();
        const HRRoom* hiring = HRRoom::Instance();
        std::vector<DoorGroup*> doors;
        m_Run.scene->FindObjectsOfType(doors);
        for (const DoorGroup* door : doors) {
            // A door is known as a room's by being the same object. If a room is missing, its door
            // counts as an ordinary one and must not be locked.
            const bool roomDoor =
                (boss && boss->attachedDoor.Get() == door) || (hiring && hiring->attachedDoor.Get() == door);
            if (!roomDoor && door->isLocked)
                Fail("C20", "the door group " + Where(*door) + " is locked and opens no staff room");
        }
        // The two rooms are of different types with the same member names, so a generic lambda
        // serves both. It stops at a missing or open room, since the crate, lock and bar only make
        // sense on a shut one; the other faults are told one by one.
        auto shut = [&](const auto* room, const std::string& name) {
            if (!room) return Fail("C20", "no " + name);
            if (!room->RoomIsLocked()) return Fail("C20", name + " is open in a new game");
            if (!room->lockedBox || !room->lockedBox->IsActiveSelf())
                Fail("C20", name + "'s crate is missing or hidden");
            if (!room->indicatorLockObject || !room->indicatorLockObject->IsActiveSelf())
                Fail("C20", name + "'s lock is missing or hidden");
            const DoorGroup* door = room->attachedDoor.Get();
            if (!door || !door->isLocked) Fail("C20", name + "'s door is missing or not locked");
            if (!door || !door->entranceObstacle || !door->entranceObstacle->IsActiveSelf())
                Fail("C20", name + "'s doorway is not barred");
            // The reference goes to the text, while the whole sign is the text's parent node; it
            // is the parent that must exist and be hidden.
            const Node* sign = room->indicatorTextObject ? room->indicatorTextObject->Parent() : nullptr;
            if (!sign || sign->IsActiveSelf())
                Fail("C20", name + "'s sign is missing or shows before the room opens");
        };
        shut(boss, "the boss room");
        shut(hiring, "the hiring room");
    }

    // C21: the truck's cargo is saved by the dock, not as a pile of the level.
    void TruckCargo() {
        const ShippingStation* dock = ShippingStation::Instance();
        const ShippingTruck* truck = dock ? dock->truckTemplate.Get() : nullptr;
        if (!truck || !truck->Storage) return Fail("C21", "the truck template has no cargo pile");
        // A negative queue keeps the pile out of the saving of single objects, the same test that
        // UniqueIdentifiers() uses. With 0 or more the cargo would be saved by itself as well as
        // by the dock.
        if (truck->Storage->Queue() >= 0)
            Fail("C21",
                 "the truck's cargo pile has a save queue of " + std::to_string(truck->Storage->Queue()));
    }

    // C22: cash bundles are of no item kind: a saved cash pile reloads as its own bundles, and no
    // bundle passes for a disc.
    void CashBundles() {
        std::vector<ResourceStack*> piles;
        m_Run.scene->FindObjectsOfType(piles);
        for (const ResourceStack* pile : piles) {
            // The template is read, not the bundles lying on the pile, so an empty pile is checked
            // just as well.
            const ResourceItem* bundle = pile->BundleTemplate();
            if (!bundle)
                Fail("C22", pile->SaveFileIdentifier() + " has no cash bundle");
            else if (bundle->ItemVersion() != ItemVersion::None)
                Fail("C22", pile->SaveFileIdentifier() + "'s cash bundle is of item kind " +
                                std::string(EnumName(bundle->ItemVersion())));
        }
    }

    // C24: a seat takes every snack a customer can ask for and has a spot for all their litter.
    void Seats() {
        const Cinema* hall = Cinema::Instance();
        if (!hall || !hall->config) return;
        int most = 0; // requests are drawn with the upper end left out
        // The largest number a customer can ask for: {1, 4} draws at most 3. The greediest
        // template decides for all seats, since any customer may be given any seat.
        for (const Ref<CinemaCustomer>& person : hall->config->customerTemplates)
            if (person && person->config) most = std::max(most, person->config->requestSize.y - 1);
        for (const Ref<CinemaChair>& ref : hall->Chairs) {
            const CinemaChair* seat = ref.Get();
            if (!seat) continue;
            const std::string name = seat->SaveFileIdentifier();
            // Each snack pile must hold the largest request by itself: with 3 at most, room for 3
            // colas and room for 3 popcorns.
            if (LimitAt(seat->ColaStack.Get(), 0) < most || LimitAt(seat->PopcornStack.Get(), 0) < most)
                Fail("C24", name + "'s snack piles hold fewer than " + std::to_string(most));
            // Each snack leaves one piece of litter, so 3 of both kinds need 2 * 3 = 6 spots. A
            // seat without a litter pile counts as having none.
            const size_t spots = seat->GarbageStack ? seat->GarbageStack->points.size() : 0;
            if (spots < static_cast<size_t>(2 * most))
                Fail("C24", name + " has " + std::to_string(spots) + " litter spots, fewer than " +
                                std::to_string(2 * most));
        }
    }

    // C26: every cash pile has its zone; customers are kept below the hall that saves them, and
    // the dock that keeps the trucks is inside the level.
    void Parents() {
        std::vector<ResourceStack*> piles;
        m_Run.scene->FindObjectsOfType(piles);
        for (const ResourceStack* pile : piles)
            if (!pile->Trigger) Fail("C26", pile->SaveFileIdentifier() + " has no zone");
        // An unset CustomerParent is told as well, because IsBelow gives false for null.
        if (const Cinema* hall = Cinema::Instance();
            hall && !IsBelow(hall->CustomerParent.Get(), hall->GetNode()))
            Fail("C26", "Cinema.CustomerParent is not below the hall");
        // The dock has to hang below the game's node; a missing dock is told with the same words.
        const ShippingStation* dock = ShippingStation::Instance();
        if (!dock || !IsBelow(&dock->GetNode(), m_Game.GetNode()))
            Fail("C26", "the truck dock is not inside the level");
    }

    // C27: the first truck has docked and opened before the player, from buying the shipping
    // counter, can have packed a box: at least the walk to camera 1's pile and on to the shipping
    // input at the starting speed, and the packing of one box.
    void FirstTruck() {
        const ShippingStation* dock = ShippingStation::Instance();
        const ShippingTruck* truck = dock ? dock->truckTemplate.Get() : nullptr;
        const ShippingCounter* counter = m_Game.shippingCounter.Get();
        const BossRoom* boss = BossRoom::Instance();
        const Tutorial* tutorial = Tutorial::Instance();
        // All of these are dereferenced further down, so one gap ends the check with one line. The
        // truck comes from the dock, so a truck that is there also proves the dock before InPath
        // is read.
        if (!truck || !truck->Controller || !dock->InPath || !counter || !counter->InputStack ||
            !counter->CounterConfig() || !boss || !tutorial || m_Game.ShootingCameras.empty() ||
            !m_Game.ShootingCameras[0] || !m_Game.ShootingCameras[0]->Factory)
            return Fail("C27", "the truck, its road, the shipping counter or camera 1's pile is missing");
        const auto site =
            std::find_if(m_Game.Builders.begin(), m_Game.Builders.end(), [](const Ref<Builder>& b) {
                return b && b->SearchName() == "Shipping_Counter_Builder";
            });
        if (site == m_Game.Builders.end()) return; // told by the search names
        // The drive in plus the opening of the doors: 20 units at 5 a second and 1 s for the doors
        // make 5 s.
        const float docking = dock->InPath->Length / truck->Controller->speed + truck->Config().DoorTime;
        // Straight lines on the floor, without height. A real walk goes round things and is never
        // shorter, so the player's time stays a lower bound.
        auto flat = [](glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); };
        const glm::vec3 pile = m_Game.ShootingCameras[0]->Factory->GetTransform().Position();
        const float walk = flat((*site)->GetTransform().Position(), pile) +
                           flat(pile, counter->InputStack->GetTransform().Position());
        // Packing is timed at level 1, the counter's level when it has just been bought.
        ValueIncremental packing = counter->CounterConfig()->PackagingTime.Clone();
        packing.SetLevel(1);
        // The walk at the starting speed, plus the packing time of each disc in a full box. A walk
        // of 12 at speed 4 and 4 discs at 0.5 s make 3 + 2 = 5 s.
        float least = walk / ValueAt(boss->PlayerSpeed, 0) +
                      static_cast<float>(LimitAt(counter->shippingBox.Get(), 0) * packing.value);
        // Each of these stages also waits its own delay before it begins, and the waits add up.
        // Pointers are listed so that no stage is copied.
        for (const TutorialStage* stage : std::initializer_list<const TutorialStage*>{
                 &tutorial->pickUpDisksForShipping, &tutorial->placeDisksForShipping,
                 &tutorial->fabricateDiskBoxForShipping, &tutorial->pickUpDiskBoxForShipping,
                 &tutorial->placeDiskBoxForShipping})
            least += stage->StageDelay;
        // Written as "not less" so that a tie is told, and so is a result that is not a number,
        // for which every comparison is false.
        if (!(docking < least))
            Fail("C27", "the first truck needs " + std::to_string(docking) +
                            " s to dock, the player at least " + std::to_string(least) + " s to bring a box");
    }

    // C30: the shipping counter, its output pile and the item list know one box, and the
    // cameras make the disc of the item list.
    void Products() {
        const ItemManager* list = ItemManager::Instance();
        if (!list) return Fail("C30", "the level has no item list");
        // The kind's number is used as the index, so the item list must be in the order of
        // ItemVersion. A kind past the end gives null instead of reading outside the list.
        auto listed = [&](ItemVersion kind) -> const Item* {
            const auto index = static_cast<size_t>(kind);
            return index < list->items.size() ? list->items[index].Get() : nullptr;
        };
        const Item* box = listed(ItemVersion::Box);
        const ShippingCounter* counter = m_Game.shippingCounter.Get();
        // The null box is turned away first; otherwise an unset template and a missing item would
        // compare as equal.
        if (!box || !counter || !counter->CounterConfig() ||
            counter->CounterConfig()->boxTemplate.Get() != box)
            Fail("C30", "ShippingCounterConfig.boxTemplate is not ItemManager.items[4]");
        // The counter's template and the output pile's product are set in two records, so each is
        // compared with the item list by itself.
        const FactoryStack* output = counter ? counter->OutputStack.Get() : nullptr;
        if (!output || !output->FactoryConfig() || output->FactoryConfig()->productTemplate.Get() != box)
            Fail("C30", "the shipping output pile makes another box than ItemManager.items[4]");
        // All cameras must make the one listed disc, whatever film they shoot. An unset camera or
        // pile is told in the same line.
        for (const Ref<ShootingCamera>& camera : m_Game.ShootingCameras) {
            const FactoryStack* pile = camera ? camera->Factory.Get() : nullptr;
            if (!pile || !pile->FactoryConfig() ||
                pile->FactoryConfig()->productTemplate.Get() != listed(ItemVersion::MovieDisc))
                Fail("C30", (camera ? camera->GetNode().Name() : std::string("a camera")) +
                                "'s pile makes another disc than ItemManager.items[1]");
        }
    }

    // Held by reference, so the run must stay alive as long as the checks.
    FilmSetRun& m_Run;
    Game& m_Game;
    // Set once by the constructor and may be null; only SeatSite() reads it.
    const Building* m_SeatSiteAtLoad;
    std::vector<std::string> m_Problems;
};

// Joins the problems for a test's message, each with its own line end. No problems give an empty
// string.
std::string Lines(const std::vector<std::string>& lines) {
    std::ostringstream out;
    for (const std::string& line : lines)
        out << line << '\n';
    return out.str();
}

// Each test gets a new, empty store in memory, so the level loads as a new game. The check of the
// shut rooms depends on that.
struct CinemaDataCheck : ::testing::Test {
    DataLibrary data{DataLibrary::DefaultRoot()};
    PrefStore prefs = PrefStore::OpenInMemory();
    LogCapture log;
};

TEST_F(CinemaDataCheck, TheShippedLevelKeepsEveryRule) {
    FilmSetRun run(data, prefs, FilmSetRun::TUTORIAL_FROM_SAVE);
    ASSERT_NE(run.game, nullptr);
    // Must stay before the step below, or the seat site would be read after the hall's first
    // frame.
    CinemaChecks checks(run);
    run.scene->Step(0.5);
    // Checked before the rules, so a broken reference shows up by its own log text and not just by
    // what follows from it.
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << "every reference resolves:\n" << log.Text();
    const std::vector<std::string> problems = checks.Run();
    EXPECT_TRUE(problems.empty()) << Lines(problems);
}

// The checks find what they look for: cameras out of order, a renamed site and a locked
// entrance are named.
TEST_F(CinemaDataCheck, ABrokenLevelIsToldByRuleAndObject) {
    FilmSetRun run(data, prefs, FilmSetRun::TUTORIAL_FROM_SAVE);
    // The swap below reads entries 0 and 1, so the test stops here if the list is shorter.
    ASSERT_EQ(run.game->ShootingCameras.size(), 3u);
    std::swap(run.game->ShootingCameras[0], run.game->ShootingCameras[1]);
    // Only the list entry goes; the site itself stays in the scene, and the hall still has its
    // reference to it.
    run.game->Builders.erase(
        std::remove_if(run.game->Builders.begin(), run.game->Builders.end(),
                       [](const Ref<Builder>& b) { return b && b->SearchName() == "Chair_Builder"; }),
        run.game->Builders.end());
    std::vector<DoorGroup*> doors;
    run.scene->FindObjectsOfType(doors);
    // The door is picked by its node name. If no door had that name, nothing would be locked and
    // the last expectation would fail.
    for (DoorGroup* door : doors)
        if (door->GetNode().Name() == "EntranceDoors") door->isLocked = true;
    // The checks are made and run on the changed level without a frame in between. Only parts of
    // the text are looked for, since one change can break several rules: the swapped cameras also
    // upset the chain of C16.
    const std::string told = Lines(CinemaChecks(run).Run());
    EXPECT_NE(told.find("C15: Game.ShootingCameras[0] does not film movie 1"), std::string::npos) << told;
    EXPECT_NE(told.find("no construction site \"Chair_Builder\""), std::string::npos) << told;
    EXPECT_NE(told.find("C20: the door group Lobby/EntranceDoors is locked"), std::string::npos) << told;
}

} // namespace
} // namespace mq::test
