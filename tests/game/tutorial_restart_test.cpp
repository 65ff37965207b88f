// A restart at any stage of the guided first game brings back the world the player left: the
// stage, its hint, the arrow and the screen pointer, the camera's glide, the sites and pads on
// show and the staff rooms and their buttons; and the stage can still be finished. The bot
// plays a new game through the stick; at each stage it is saved, and every save is then loaded
// into a fresh game, compared, and played on by the bot.
#include <cmath>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/ui/ui_text.h"
#include "game/bot/auto_player.h"
#include "game/buildings/rooms/boss_room.h"
#include "game/buildings/rooms/hr_room.h"
#include "game/characters/customer/customer_queue.h"
#include "game/cinema/hall/cinema.h"
#include "game/presentation/pointers/transform_pointer.h"
#include "game/presentation/ui/ui_manager.h"
#include "tests/game/film_set_test_kit.h"

namespace mq::test {
namespace {

// What the player sees of the tutorial and what it has opened, line by line.
using World = std::map<std::string, std::string>;

std::string Where(const Node* node) {
    if (!node) return "none";
    const Cinema* hall = Cinema::Instance();
    const CustomerQueue* line = hall ? hall->CustomerQueue.Get() : nullptr;
    const CinemaCustomer* first = line ? line->FirstCustomer() : nullptr;
    if (first && node == &first->GetNode()) return "the first customer in line";
    std::string path = node->Name();
    for (const Node* up = node->Parent(); up && up->Parent(); up = up->Parent())
        path = up->Name() + "/" + path;
    return path;
}

// A site or pad: gone once done, else switched on or off, with its zone's size while on once
// the zones have had time to grow in.
std::string Zone(const Node& site, const ResourceReceiver* receiver, bool grown) {
    if (!site.IsActiveInHierarchy()) return "closed";
    if (!receiver || !receiver->IsActive()) return "off";
    if (!grown) return "on";
    std::ostringstream out;
    out << "on, size " << std::round(receiver->GetTransform().LocalScale().x * 10) / 10;
    return out.str();
}

template <class Room>
void RoomState(World& world, std::string_view name) {
    const Room* room = Room::Instance();
    if (!room) return;
    world[std::string(name)] = room->RoomIsLocked() ? "locked" : "open";
    if (const UpgradeWindow* window = room->Window())
        for (const Ref<UpgradeButton>& button : window->m_Buttons)
            if (button && button->displayText)
                world[std::string(name) + " button " + button->displayText->Text()] =
                    button->buttonIsLocked ? "locked" : "open";
}

World Capture(const FilmSetRun& run, bool glided, bool grown) {
    World world;
    const Tutorial* tutorial = Tutorial::Instance();
    world["stage"] = std::to_string(tutorial->Stage());
    const UIManager* ui = UIManager::Instance();
    const UiText* hint = ui->TutorialHint.Get();
    world["hint"] = hint->GetNode().IsActiveInHierarchy() ? hint->Text() : "hidden";
    const PointingArrow* arrow = tutorial->arrow.Get();
    world["arrow"] = !arrow->GetNode().IsActiveInHierarchy() ? "off"
                     : arrow->VisualsShown()                 ? "over " + Where(arrow->Target())
                                                             : "hidden";
    const TransformPointer* pointer = ui->TutorialPointer.Get();
    world["pointer"] =
        pointer->GetNode().IsActiveInHierarchy() ? "at " + Where(pointer->Target.Get()) : "off";
    world["camera glide"] = glided ? "yes" : "no";
    world["cinema"] = Cinema::Instance()->reachedRequireTutorialStage ? "open to customers" : "closed";
    for (const Ref<Builder>& site : run.game->Builders)
        world["site " + site->SearchName()] = Zone(site->GetNode(), site->receiver.Get(), grown);
    for (const Ref<UpgradeObject>& pad : run.game->UpgradeObjects)
        world["pad " + pad->SearchName()] = Zone(pad->GetNode(), pad->receiver.Get(), grown);
    RoomState<BossRoom>(world, "boss room");
    RoomState<HRRoom>(world, "hiring room");
    return world;
}

std::string Differences(const World& before, const World& after) {
    std::string out;
    for (const auto& [key, value] : before) {
        auto it = after.find(key);
        const std::string now = it == after.end() ? "(missing)" : it->second;
        if (now != value) out += "  " + key + ": " + value + " -> " + now + "\n";
    }
    for (const auto& [key, value] : after)
        if (!before.contains(key)) out += "  " + key + ": (missing) -> " + value + "\n";
    return out;
}

constexpr int CUSTOMER_STAGE = 6;
constexpr float APPEAR_SECONDS = 1.2f; // a site's zone grows in for a second

// One stage as the player meets it: what it shows on its first frame and once its start has
// played out (the zones grown in, the camera back on the player). The customer stage ends
// with its glide on the first customer, so it has played out as that glide begins.
struct StageView {
    std::optional<World> start, settled;
    bool passed = false; // done within its own start, before it ever ran a frame
};

StageView Watch(FilmSetRun& run, int stage) {
    StageView view;
    const Tutorial* tutorial = Tutorial::Instance();
    const CameraManager* rig = CameraManager::Instance();
    if (stage == Tutorial::STAGE_COUNT) {
        run.scene->Step(APPEAR_SECONDS);
        view.start = view.settled = Capture(run, false, true);
        return view;
    }
    bool glided = false;
    float running = 0;
    for (int frame = 0; frame * FILM_STEP < 30; ++frame) {
        run.scene->StepFrame(FILM_STEP);
        if (tutorial->Stage() != stage) {
            view.passed = !view.start;
            return view;
        }
        if (tutorial->IsDelaying()) continue;
        glided = glided || rig->IsGliding();
        if (!view.start) view.start = Capture(run, glided, false);
        running += FILM_STEP;
        const bool done = stage == CUSTOMER_STAGE ? rig->IsInputLocked()
                                                  : running >= APPEAR_SECONDS && !rig->IsInputLocked();
        if (done) {
            view.settled = Capture(run, glided, true);
            return view;
        }
    }
    return view;
}

struct Restart {
    std::string document; // the level's save as the index reached the stage
    StageView view;       // what the stage showed as it went on
};

TEST(TutorialRestart, ARestartAtEveryStageBringsBackTheSameWorld) {
    DataLibrary data{DataLibrary::DefaultRoot()};
    LogCapture log;
    std::vector<Restart> restarts;
    {
        PrefStore prefs = PrefStore::OpenInMemory();
        FilmSetRun run(data, prefs, FilmSetRun::TUTORIAL_FROM_SAVE);
        Tutorial* tutorial = Tutorial::Instance();
        AutoPlayer* bot = run.scene->CreateNode("Autoplay")->AddComponent<AutoPlayer>();
        const std::string key = SaveManager::GetKey(CINEMA_LEVEL);
        for (int stage = 0; stage <= Tutorial::STAGE_COUNT; ++stage) {
            for (int frame = 0; tutorial->Stage() < stage && frame * FILM_STEP < 240; ++frame)
                run.scene->StepFrame(FILM_STEP);
            ASSERT_EQ(tutorial->Stage(), stage) << "the bot is stuck";
            // The bot lets go of the stick while the stage is saved and starts: what it did
            // meanwhile would not be in the save.
            bot->GetNode().SetActive(false);
            GameManager::Instance()->Save();
            std::string document = prefs.GetString(key);
            StageView view = Watch(run, stage);
            restarts.push_back({std::move(document), std::move(view)});
            bot->GetNode().SetActive(true);
        }
    }
    for (int stage = 0; stage <= Tutorial::STAGE_COUNT; ++stage) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        const Restart& played = restarts[static_cast<size_t>(stage)];
        PrefStore prefs = PrefStore::OpenInMemory();
        prefs.SetString(SaveManager::GetKey(CINEMA_LEVEL), played.document);
        FilmSetRun run(data, prefs, FilmSetRun::TUTORIAL_FROM_SAVE);
        const StageView again = Watch(run, stage);
        const StageView& view = played.view;
        // A stage done within its own start in play (the player already stood where it asks)
        // has no world of its own to compare; it only has to be finished again.
        if (!view.passed) {
            ASSERT_TRUE(view.start && again.start) << "the stage never ran";
            // In play the first customer is in line by the end of the stage's delay; after a
            // restart the stage starts at once and waits for them to walk in.
            if (stage != CUSTOMER_STAGE) {
                EXPECT_EQ(Differences(*view.start, *again.start), "") << "as it starts";
            }
            ASSERT_EQ(view.settled.has_value(), again.settled.has_value()) << "played out in one game only";
            if (view.settled) {
                EXPECT_EQ(Differences(*view.settled, *again.settled), "") << "once it has played out";
            }
        }
        // And the restarted stage can still be finished.
        if (stage == Tutorial::STAGE_COUNT) continue;
        run.scene->CreateNode("Autoplay")->AddComponent<AutoPlayer>();
        for (int frame = 0; Tutorial::Instance()->Stage() == stage && frame * FILM_STEP < 240; ++frame)
            run.scene->StepFrame(FILM_STEP);
        EXPECT_GT(Tutorial::Instance()->Stage(), stage) << "the bot finishes the stage after the restart";
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.Text();
}

} // namespace
} // namespace mq::test
