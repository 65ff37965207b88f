#pragma once
// The self-acting piles in a small level: piles with a zone, walkers that step into it, a
// player to pay cash to, and the cash balance.
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "game/buildings/rooms/boss_room.h"
#include "game/characters/player/player.h"
#include "game/economy/resource_manager.h"
#include "game/items/stack/factory_stack.h"
#include "game/items/stack/resource_stack.h"
#include "game/items/stack/storage_stack.h"
#include "tests/game/stack_test_kit.h"

namespace mq::test {

inline constexpr glm::vec3 OUTSIDE{20, 0, 0};

struct VariantWorld : StackWorld {
    ResourceManager* balance = nullptr;
    BossRoom* boss = nullptr;

    VariantWorld() {
        Node* managers = scene.CreateNode("Managers");
        balance = managers->CreateChild("Resources")->AddComponent<ResourceManager>();
        balance->LoadDefault();
        boss = managers->CreateChild("Boss")->AddComponent<BossRoom>();
        boss->PlayerIncome.value = 1;
    }

    // A pile of kind T with its config, a 2 × 2 m zone around it, at the origin.
    template <class T, class C>
    T* MakeZonedPile(const C& config, std::string id = "Pile") {
        auto tree = std::make_unique<Node>(id);
        auto* pile = tree->AddComponent<T>();
        SetRecord(*pile, "Config", &config);
        pile->saveFileIdentifier = std::move(id);
        pile->PointTarget = tree->CreateChild("Items");
        Node* zone = tree->CreateChild("Zone");
        auto* volume = zone->AddComponent<Collider>();
        volume->isTrigger = true;
        volume->size = glm::vec3(2);
        pile->Trigger = zone->AddComponent<InvTrigger>();
        T* made = scene.Adopt(std::move(tree))->GetComponent<T>();
        made->LoadDefault();
        return made;
    }

    // A character with a carried pile and a body the zones see, waiting outside.
    InventoryController* MakeWalker(float capacity, ItemVersion kind = ItemVersion::None, int count = 0) {
        InventoryController* inventory = MakeCarrier(capacity, OUTSIDE, false);
        inventory->GetNode().AddComponent<Collider>()->size = glm::vec3(0.5f);
        if (count > 0) Fill(*inventory, kind, count);
        return inventory;
    }

    // The player as far as a cash pile cares: a body, a carried pile and a point cash flies to.
    Player* MakePayee() {
        auto tree = std::make_unique<Node>("Player");
        tree->GetTransform().SetPosition(OUTSIDE);
        auto* player = tree->AddComponent<Player>();
        player->Inventory = tree->AddComponent<InventoryController>();
        tree->AddComponent<Collider>()->size = glm::vec3(0.5f);
        Node* point = tree->CreateChild("ResourcePoint");
        point->GetTransform().SetLocalPosition({0, 1, 0});
        player->ResourcePoint = point;
        return scene.Adopt(std::move(tree))->GetComponent<Player>();
    }

    static void Place(Component& who, glm::vec3 at) { who.GetTransform().SetPosition(at); }
    uint64_t Cash() const { return balance->Amount(ResourceType::Cash); }
};

} // namespace mq::test
