// The shipped cinema level checked for the consistency its stations and its tutorial rely on.
// Each problem names its rule (C1, C2... of the level's authoring checklist) and the object.
#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_world.h"
#include "game/buildings/rooms/boss_room.h"
#include "game/buildings/rooms/hr_room.h"
#include "game/characters/customer/cinema_customer.h"
#include "game/characters/customer/customer_queue.h"
#include "game/characters/player/player_trigger.h"
#include "game/cinema/hall/cinema.h"
#include "game/cinema/hall/cinema_chair.h"
#include "game/cinema/projector/cinema_projector.h"
#include "game/cinema/shipping/shipping_box.h"
#include "game/cinema/shipping/shipping_counter.h"
#include "game/cinema/shipping/shipping_station.h"
#include "game/cinema/shipping/shipping_truck.h"
#include "game/core/save/saved_object.h"
#include "game/economy/upgrade_info.h"
#include "game/items/stack/factory_stack.h"
#include "game/tutorial/tutorial.h"
#include "tests/game/film_set_test_kit.h"

namespace mq::test {
namespace {

float ValueAt(const UpgradeInfo& info, int level) {
    UpgradeInfo copy = info.Clone();
    copy.SetLevel(level);
    return copy.value;
}

uint64_t PriceAt(const UpgradeInfo& info, int level) {
    UpgradeInfo copy = info.Clone();
    copy.SetLevel(level);
    return copy.price;
}

// Everything wrong with the level as loaded into `run`, one line per problem.
class CinemaChecks {
public:
    explicit CinemaChecks(FilmSetRun& run) : m_Run(run), m_Game(*run.game) {}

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
        Reachable();
        return m_Problems;
    }

private:
    void Fail(const char* rule, const std::string& what) {
        m_Problems.push_back(std::string(rule) + ": " + what);
    }

    // C1, C6, C9: the boss room's values at the start of the game.
    void PlayerUpgrades() {
        const BossRoom* boss = BossRoom::Instance();
        if (!boss) return Fail("C1", "no boss room");
        if (ValueAt(boss->PlayerCapacity, 0) < 4)
            Fail("C1",
                 "BossRoom.PlayerCapacity at level 0 carries fewer than the 4 discs stages 3 and 10 need");
        const float income = ValueAt(boss->PlayerIncome, 0);
        if (income < 1 || income != static_cast<float>(static_cast<int>(income)))
            Fail("C6", "BossRoom.PlayerIncome at level 0 is not a whole number of at least 1");
        if (ValueAt(boss->PlayerSpeed, 0) == ValueAt(boss->PlayerSpeed, boss->PlayerSpeed.maxLevel))
            Fail("C9", "BossRoom.PlayerSpeed is the same at level 0 and at its maximum");
    }

    // C2: the first camera's pile holds the four discs of stages 2 and 10.
    void CameraPiles() {
        if (m_Game.ShootingCameras.empty() || !m_Game.ShootingCameras[0]) return;
        const FactoryStack* pile = m_Game.ShootingCameras[0]->Factory.Get();
        const FactoryStackConfig* config =
            pile ? dynamic_cast<const FactoryStackConfig*>(pile->ConfigRecord()) : nullptr;
        if (!config) return Fail("C2", "the first camera has no disc pile record");
        const auto& limits = config->StackLimit.values;
        for (size_t level : {size_t(0), size_t(1)})
            if (level < limits.size() && limits[level] >= 0 && limits[level] < 4)
                Fail("C2", "the first camera's pile holds fewer than 4 discs at level " +
                               std::to_string(level + 1));
    }

    // C3, C4, C23: the piles the disc and box stages fill, and the camera the packing chore
    // takes its discs from.
    void StationPiles() {
        const CinemaProjector* projector = m_Game.cinemaProjector.Get();
        if (LimitAt(projector ? projector->Storage.Get() : nullptr, 0) < 3)
            Fail("C3", "the projector's storage holds fewer than 3 discs at level 1");
        const ShippingCounter* counter = m_Game.shippingCounter.Get();
        if (!counter) return Fail("C4", "no shipping counter in Game.shippingCounter");
        if (LimitAt(counter->InputStack.Get(), 0) < 4)
            Fail("C4", "the shipping counter's input pile holds fewer than 4 discs at level 1");
        const int box = LimitAt(counter->shippingBox.Get(), 0);
        if (box < 1 || box > 4)
            Fail("C4", "a shipping box holds " + std::to_string(box) + " discs, not 1 to 4");
        const ItemStack* input = counter->InputStack.Get();
        const auto& cameras = m_Game.ShootingCameras;
        if (!input || cameras.empty() || !cameras[0] || !cameras[0]->Factory) return;
        const glm::vec3 at = input->GetTransform().Position();
        auto distance = [&](const Ref<ShootingCamera>& c) {
            return c && c->Factory ? glm::length(c->Factory->GetTransform().Position() - at) : 1e9f;
        };
        for (size_t i = 1; i < cameras.size(); ++i)
            if (distance(cameras[i]) <= distance(cameras[0]))
                Fail("C23", "camera " + std::to_string(i + 1) +
                                "'s pile is as near the shipping input as the first camera's");
    }
    static int LimitAt(const ItemStack* pile, size_t level) {
        const ItemStackConfig* config = pile ? pile->ConfigRecord() : nullptr;
        if (!config) return pile ? pile->StackLimit.Value() : 0;
        const auto& limits = config->StackLimit.values;
        if (limits.empty()) return 0;
        const int limit = limits[std::min(level, limits.size() - 1)];
        return limit < 0 ? 1 << 20 : limit; // below zero: no limit
    }

    // C28, C8: the rooms leave buys for the tutorial's last stages, and a hire costs what the
    // tutorial's takings can pay.
    void RoomCurves() {
        const BossRoom* boss = BossRoom::Instance();
        const HRRoom* hiring = HRRoom::Instance();
        if (!boss || !hiring) return Fail("C28", "a staff room is missing");
        const int buys =
            boss->PlayerCapacity.maxLevel + boss->PlayerIncome.maxLevel + boss->PlayerSpeed.maxLevel;
        if (buys < 4) Fail("C28", "the boss room leaves fewer than 3 buys after the first speed buy");
        if (hiring->AIPrice.maxLevel < 1) Fail("C28", "HRRoom.AIPrice has no hire to buy");
        for (const UpgradeInfo* info : {&boss->PlayerCapacity, &boss->PlayerIncome, &boss->PlayerSpeed})
            if (PriceAt(*info, 0) == 0) Fail("C8", "a boss room upgrade is free at level 0");
    }

    // C29: the customers' wishes and the trucks' loads are ranges with their upper end left out.
    void Ranges() {
        const Cinema* hall = Cinema::Instance();
        if (hall && hall->config)
            for (const Ref<CinemaCustomer>& person : hall->config->customerTemplates)
                if (person && person->config &&
                    person->config->requestSize.y <= person->config->requestSize.x)
                    Fail("C29", "customer " + person->GetNode().Name() + " has an empty request range");
        const ShippingStation* dock = ShippingStation::Instance();
        const ShippingTruck* truck = dock ? dock->truckTemplate.Get() : nullptr;
        if (!truck) return Fail("C29", "the truck dock has no truck template");
        const IntRange r = truck->Config().randomRange;
        if (r.y <= r.x || r.x < 1) Fail("C29", "the truck's load range is empty or below one box");
    }

    // C7: before the first ticket the only cash is the first stage's; it buys the camera and a seat.
    void StartingCash() {
        const Tutorial* tutorial = Tutorial::Instance();
        const Cinema* hall = Cinema::Instance();
        if (!tutorial || !hall || m_Game.Builders.empty() || !m_Game.Builders[0]) return;
        uint64_t cash = tutorial->initialInvestmentStage.cashSpawnAmount;
        if (const ResourceManager* resources = ResourceManager::Instance())
            for (const CountedResource& r : resources->startingResources)
                if (r.Resource == ResourceType::Cash) cash += r.Count;
        const Building* camera = m_Game.Builders[0]->building.Get();
        const Building* seat = hall->Chairs.empty() ? nullptr : hall->Chairs[0].Get();
        const uint64_t needed = (camera ? camera->Price() : 0) + (seat ? seat->Price() : 0);
        if (cash < needed)
            Fail("C7", "the first cash (" + std::to_string(cash) +
                           ") does not buy the first camera and seat (" + std::to_string(needed) + ")");
    }

    // C13: the customers' line has room.
    void Line() {
        const Cinema* hall = Cinema::Instance();
        const CustomerQueue* line = hall ? hall->CustomerQueue.Get() : nullptr;
        if (!line) return Fail("C13", "the hall has no customer line");
        if (line->queuePoints.size() < 2) Fail("C13", "the customer line has fewer than 2 points");
    }

    // C14: the customer stage waits for the first customer and shows them with the camera.
    void TutorialStages() {
        const Tutorial* tutorial = Tutorial::Instance();
        if (!tutorial) return Fail("C14", "no tutorial in the level");
        if (tutorial->customerLock.StageDelay <= 2 || !tutorial->customerLock.CameraZoom)
            Fail("C14", "Tutorial.customerLock needs a StageDelay above 2 s and CameraZoom on");
    }

    // C15, C16: three cameras by film, the same in the film set, each unlocking the next.
    void Cameras() {
        const auto& cameras = m_Game.ShootingCameras;
        if (cameras.size() != 3)
            return Fail("C15", "Game.ShootingCameras holds " + std::to_string(cameras.size()));
        for (size_t i = 0; i < cameras.size(); ++i) {
            const ShootingCamera* camera = cameras[i].Get();
            if (!camera || static_cast<int>(camera->movieType) != static_cast<int>(i) + 1)
                Fail("C15", "Game.ShootingCameras[" + std::to_string(i) + "] does not film movie " +
                                std::to_string(i + 1));
            if (!m_Run.set || i >= m_Run.set->Factories.size() || m_Run.set->Factories[i].Get() != camera)
                Fail("C15", "ShootingScene.Factories[" + std::to_string(i) + "] is not the same camera");
            if (i + 1 < cameras.size() && camera && cameras[i + 1] &&
                (!camera->nextBuildingBuilder ||
                 camera->nextBuildingBuilder->building.Get() != cameras[i + 1].Get()))
                Fail("C16", camera->GetNode().Name() + ".nextBuildingBuilder is not the next camera's site");
        }
    }

    // C18: every pad knows its building.
    void Pads() {
        for (const Ref<UpgradeObject>& pad : m_Game.UpgradeObjects)
            if (!pad || !pad->building)
                Fail("C18", (pad ? pad->SearchName() : std::string("a missing pad")) + " has no building");
    }

    // C25: every saved object has its own identifier.
    void UniqueIdentifiers() {
        std::vector<Component*> all;
        m_Run.scene->FindObjectsOfType(all);
        std::map<std::string, int> seen;
        for (Component* c : all)
            if (auto* saved = dynamic_cast<ISavedObject*>(c); saved && saved->Queue() >= 0)
                if (++seen[saved->SaveFileIdentifier()] == 2)
                    Fail("C25", "the save identifier \"" + saved->SaveFileIdentifier() + "\" is used twice");
    }

    // The names the tutorial finds its sites and pads by.
    void SearchNames() {
        auto has = [&](const auto& list, std::string_view name) {
            return std::any_of(list.begin(), list.end(),
                               [&](const auto& r) { return r && r->SearchName() == name; });
        };
        for (std::string_view site :
             {"Shooting_Camera_Builder_One", "Chair_Builder", "Shipping_Counter_Builder"})
            if (!has(m_Game.Builders, site))
                Fail("names", "no construction site \"" + std::string(site) + "\" in Game.Builders");
        for (std::string_view pad : {"Shooting_Camera_Upgrade_One", "Cinema_Counter_Upgrade",
                                     "Movie_Projector_Upgrade", "Shipping_Counter_Upgrade"})
            if (!has(m_Game.UpgradeObjects, pad))
                Fail("names", "no upgrade pad \"" + std::string(pad) + "\" in Game.UpgradeObjects");
    }

    // Every zone the player must stand in can be walked to from the start.
    void Reachable() {
        const NavMesh* mesh = m_Run.scene->Service<NavWorld>().Mesh();
        if (!mesh) return Fail("nav", "the level has no navigation mesh");
        std::vector<PlayerTrigger*> zones;
        m_Run.scene->FindObjectsOfType(zones);
        const glm::vec3 start = m_Run.At();
        for (const PlayerTrigger* zone : zones) {
            std::vector<glm::vec3> walk;
            bool complete = false;
            const glm::vec3 at = zone->GetTransform().Position();
            if (!mesh->FindPath(start, at, walk, &complete) || walk.empty() ||
                glm::length(glm::vec2(walk.back().x - at.x, walk.back().z - at.z)) > 1.5f)
                Fail("nav", "the zone " + zone->GetNode().Name() + " cannot be walked to from the start");
        }
    }

    FilmSetRun& m_Run;
    Game& m_Game;
    std::vector<std::string> m_Problems;
};

std::string Lines(const std::vector<std::string>& lines) {
    std::ostringstream out;
    for (const std::string& line : lines)
        out << line << '\n';
    return out.str();
}

struct CinemaDataCheck : ::testing::Test {
    DataLibrary data{DataLibrary::DefaultRoot()};
    PrefStore prefs = PrefStore::OpenInMemory();
    LogCapture log;
};

TEST_F(CinemaDataCheck, TheShippedLevelKeepsEveryRule) {
    FilmSetRun run(data, prefs, FilmSetRun::TUTORIAL_FROM_SAVE);
    ASSERT_NE(run.game, nullptr);
    run.scene->Step(0.5);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << "every reference resolves:\n" << log.Text();
    const std::vector<std::string> problems = CinemaChecks(run).Run();
    EXPECT_TRUE(problems.empty()) << Lines(problems);
}

// The checks find what they look for: cameras out of order and a renamed site are named.
TEST_F(CinemaDataCheck, ABrokenLevelIsToldByRuleAndObject) {
    FilmSetRun run(data, prefs, FilmSetRun::TUTORIAL_FROM_SAVE);
    ASSERT_EQ(run.game->ShootingCameras.size(), 3u);
    std::swap(run.game->ShootingCameras[0], run.game->ShootingCameras[1]);
    run.game->Builders.erase(
        std::remove_if(run.game->Builders.begin(), run.game->Builders.end(),
                       [](const Ref<Builder>& b) { return b && b->SearchName() == "Chair_Builder"; }),
        run.game->Builders.end());
    const std::string told = Lines(CinemaChecks(run).Run());
    EXPECT_NE(told.find("C15: Game.ShootingCameras[0] does not film movie 1"), std::string::npos) << told;
    EXPECT_NE(told.find("no construction site \"Chair_Builder\""), std::string::npos) << told;
}

} // namespace
} // namespace mq::test
