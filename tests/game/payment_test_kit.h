#pragma once
// A level for payment tests: the character level's floor and player (with a body the zones
// see), the resource manager with the flying cash template, and pads to stand on.
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "game/economy/flying_resource.h"
#include "game/economy/resource_manager.h"
#include "game/economy/resource_receiver.h"
#include "tests/game/character_test_kit.h"

namespace mq::test {

inline constexpr auto CASH = ResourceType::Cash;

struct PaymentWorld : CharacterWorld {
    FlyingResourceConfig flyingConfig;
    Node flyingTemplate{"FlyingCash"};
    ResourceManager* rm = nullptr;
    Player* player = nullptr;
    std::vector<uint64_t> taken; // every amount taken from the balance, in order

    explicit PaymentWorld(uint64_t cash, glm::vec3 playerAt = {-6, 0, -6}) {
        flyingConfig.Jumper.Duration = 0.3f;
        flyingTemplate.AddComponent<FlyingResource>()->config = &flyingConfig;
        auto resources = std::make_unique<Node>("Resources");
        rm = resources->AddComponent<ResourceManager>();
        ResourceData cashData;
        cashData.Icon = ResourceIcon{};
        cashData.Feedback = flyingTemplate.GetComponent<FlyingResource>();
        rm->icons = {cashData};
        rm->startingResources = {{CASH, cash}};
        scene.Adopt(std::move(resources));
        rm->LoadDefault();
        rm->onResourceTaken().Subscribe([this](ResourceType, uint64_t a) { taken.push_back(a); });
        player = MakePlayer(playerAt);
        auto* body = player->GetNode().AddComponent<Collider>();
        body->shape = ColliderShape::Capsule;
        body->center = {0, 0.9f, 0};
        body->radius = 0.3f;
        body->height = 1.8f;
        Node* point = player->GetNode().CreateChild("ResourcePoint");
        point->GetTransform().SetLocalPosition({0, 1.2f, 0});
        player->ResourcePoint = point;
        Frames(2);
    }

    // A pad 2 × 2 wide at `at`, with its zone, labels and bar; not yet armed.
    ResourceReceiver* MakePad(glm::vec3 at, const std::string& id = "Pad", Node* parent = nullptr) {
        auto tree = std::make_unique<Node>(id);
        tree->GetTransform().SetPosition(at);
        auto* pad = tree->AddComponent<ResourceReceiver>();
        pad->saveFileIdentifier = id;
        Node* zone = tree->CreateChild("Zone");
        auto* volume = zone->AddComponent<Collider>();
        volume->shape = ColliderShape::Box;
        volume->center = {0, 1, 0};
        volume->size = {2, 2, 2};
        volume->isTrigger = true;
        pad->trigger = zone->AddComponent<PlayerTrigger>();
        Node* labels = tree->CreateChild("Labels");
        pad->slider = labels->CreateChild("Bar")->AddComponent<UiImage>();
        pad->priceText = labels->CreateChild("Price")->AddComponent<UiText>();
        pad->nameText = labels->CreateChild("Name")->AddComponent<UiText>();
        pad->descriptionText = labels->CreateChild("Description")->AddComponent<UiText>();
        pad->iconImage = labels->CreateChild("Icon")->AddComponent<UiImage>();
        Node* made = scene.Adopt(std::move(tree), parent);
        return made->GetComponent<ResourceReceiver>();
    }

    // Puts the player at `at`, standing still (its stopping time over).
    void StandAt(glm::vec3 at) {
        player->GetTransform().SetPosition(at);
        Frames(1);
    }
    void Seconds(float s) { Frames(static_cast<int>(s / STEP + 0.5f)); }
};

} // namespace mq::test
