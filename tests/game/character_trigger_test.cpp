// Zones that count only the player, or every character.
#include <string>
#include <vector>

#include "character_test_kit.h"
#include "engine/physics/collider.h"
#include "game/characters/character_trigger.h"
#include "game/characters/player/player_trigger.h"

namespace mq {
namespace {

using test::CharacterWorld;

// One zone of each kind at the same place, with everything they raise recorded.
struct Zones {
    Node* node;
    PlayerTrigger* players;
    CharacterTrigger* characters;
    std::vector<std::string> playerEvents, characterEvents;

    // Both zones hang from one parent node, so moving that node carries them together. It starts
    // at (8, 0, 8), far from the origin where the test puts its bodies.
    explicit Zones(Scene& scene) : node(scene.CreateNode("Zone")) {
        node->GetTransform().SetPosition({8, 0, 8});
        players = Add<PlayerTrigger>("PlayerZone");
        characters = Add<CharacterTrigger>("CharacterZone");
        // The handlers hold this, so a Zones must stay at one address for as long as the scene can
        // still raise events.
        players->onEnter.Subscribe(
            [this](Player& p) { playerEvents.push_back("enter " + p.GetNode().Name()); });
        players->onExit.Subscribe(
            [this](Player& p) { playerEvents.push_back("exit " + p.GetNode().Name()); });
        characters->onEnter.Subscribe(
            [this](Character& c) { characterEvents.push_back("enter " + c.GetNode().Name()); });
        characters->onExit.Subscribe(
            [this](Character& c) { characterEvents.push_back("exit " + c.GetNode().Name()); });
    }
    // Gives the trigger a child node and a volume of its own, so the two zones cover the same
    // space but keep separate lists of occupants.
    template <class T>
    T* Add(const char* name) {
        Node* n = node->CreateChild(name);
        Collider* volume = n->AddComponent<Collider>();
        volume->isTrigger = true;
        volume->size = glm::vec3(2);
        return n->AddComponent<T>();
    }
};

// The zone moves and the body stays still, so entering and leaving must be noticed even when the
// occupant never takes a step.
TEST(CharacterTriggers, EachKindCountsOnlyItsOwnOccupants) {
    struct Case {
        const char* body;
        // What each zone raised once the zone has come over the body and gone again.
        std::vector<std::string> players, characters;
    } cases[] = {
        {"Player", {"enter Player", "exit Player"}, {"enter Player", "exit Player"}},
        {"Plain", {}, {"enter Plain", "exit Plain"}},
        {"Figure", {}, {}}, // a body with no character on it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        CharacterWorld world;
        Node* body = nullptr;
        if (std::string(c.body) == "Player")
            body = &world.MakePlayer()->GetNode();
        else if (std::string(c.body) == "Plain")
            body = &world.MakeCharacter()->GetNode();
        else
            body = world.scene.CreateNode("Figure");
        body->AddComponent<Collider>()->size = glm::vec3(0.5f);
        Zones zones(world.scene);
        // Two frames with the zone still far off show that nothing is raised at the start, so a
        // later "enter" can only come from the move.
        world.Frames(2);
        EXPECT_TRUE(zones.playerEvents.empty());
        EXPECT_TRUE(zones.characterEvents.empty());

        zones.node->GetTransform().SetPosition(body->GetTransform().Position()); // the zone comes to it
        world.Frames(2);
        // A Player is also a Character and so counts in both zones, while a plain character counts
        // in the second alone.
        EXPECT_EQ(zones.players->Objects.size(), c.body == std::string("Player") ? 1u : 0u);
        EXPECT_EQ(zones.characters->Objects.size(), c.body == std::string("Figure") ? 0u : 1u);
        // With a condition that accepts anyone, Each returns true exactly when the zone has an
        // occupant: true for "Player", false for the other two bodies.
        EXPECT_EQ(zones.players->Each([](Player&) { return true; }, [](Player&) {}),
                  !zones.players->Objects.empty());

        zones.node->GetTransform().SetPosition({8, 0, 8});
        world.Frames(2);
        // Whole lists are compared, so a repeated or out-of-order event fails as surely as a
        // missing one.
        EXPECT_EQ(zones.playerEvents, c.players);
        EXPECT_EQ(zones.characterEvents, c.characters);
        EXPECT_TRUE(zones.players->Objects.empty());
        EXPECT_TRUE(zones.characters->Objects.empty());
    }
}

} // namespace
} // namespace mq
