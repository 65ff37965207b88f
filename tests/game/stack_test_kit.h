#pragma once
// A small level for pile, inventory and carried-pile tests: the pool, the item registry with a
// template of every kind, a level root with its inventory parent, and helpers to make piles
// and carriers.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/scene/scene.h"
#include "game/core/pool/object_pool.h"
#include "game/economy/upgrade_info.h"
#include "game/items/inventory/inventory_controller.h"
#include "game/items/inventory/item_version_stack.h"
#include "game/items/inventory/multi_stack_inventory.h"
#include "game/items/item_manager.h"
#include "game/items/resource_item.h"
#include "game/items/stack/item_stack.h"
#include "game/items/use_item.h"
#include "game/level/game.h"
#include "game/rope/point_body.h"
#include "game/rope/point_queue.h"

namespace mq::test {

inline constexpr float FRAME = 1.0f / 120.0f;

// Sets a record field by its data name, as loading "$configs/..." would.
template <class T>
void SetRecord(T& owner, std::string_view field, const void* record) {
    struct Context : LoadContext {
        const void* record;
        [[noreturn]] void Fail(std::string_view expected) override { throw LoadError(std::string(expected)); }
        void PushPath(std::string_view) override {}
        void PopPath() override {}
        Node* ResolveNode(std::string_view) override { throw LoadError("no nodes"); }
        Node* ResolveTemplate(std::string_view) override { throw LoadError("no templates"); }
        const void* ResolveRecord(std::string_view, const RecordType&) override { return record; }
    } ctx;
    ctx.record = record;
    FieldsOf<T>().Find(std::string(field))->load(&owner, nlohmann::json("$configs/Test"), ctx);
}

inline UpgradeInfo FixedValue(float value) {
    UpgradeInfo info;
    info.value = value;
    return info;
}

inline LeveledInt Limits(std::vector<int32_t> values,
                         LevelingFunctionType function = LevelingFunctionType::Add, double increase = 2) {
    LeveledInt limit;
    limit.values = SharedArray<int32_t>(std::move(values));
    limit.levelingFunction = function;
    limit.increase = increase;
    return limit;
}

// The character beside an inventory: its capacity, and a journal of its carry poses.
class TestCarrier : public Component, public ICarrier {
    MQ_COMPONENT(TestCarrier)
public:
    UpgradeInfo capacity = FixedValue(10);
    bool hasCapacity = true;
    bool player = true;
    struct Pose {
        bool carrying;
        Node* left;
        Node* right;
    };
    std::vector<Pose> poses;

    const UpgradeInfo* Capacity() const override { return hasCapacity ? &capacity : nullptr; }
    bool IsPlayer() const override { return player; }
    void ToggleCarry(bool carrying, Node* left, Node* right) override {
        poses.push_back({carrying, left, right});
    }
};

// Starts routines and notes when things happen.
class Runner : public Component {
    MQ_COMPONENT(Runner)
};

struct ItemKit {
    UseItemConfig disc, cola, popcorn;
    ItemConfig box;
    TrashConfig trash;
    ResourceItemConfig cash;
    std::unique_ptr<Node> templates[ITEM_VERSION_COUNT];
    std::unique_ptr<Node> cashTemplate; // registered under no kind

    ItemKit() {
        auto define = [](ItemConfig& c, const char* pool, ItemVersion kind, float height) {
            c.PoolName = pool;
            c.ItemVersion = kind;
            c.VerticalSize = height;
            c.IKOffset = 0.2f;
        };
        define(disc, "Test_Disc", ItemVersion::MovieDisc, 0.15f);
        define(cola, "Test_Cola", ItemVersion::Cola, 0.3f);
        define(popcorn, "Test_Popcorn", ItemVersion::Popcorn, 0.25f);
        define(box, "Test_Box", ItemVersion::Box, 0.4f);
        define(trash, "Test_Trash", ItemVersion::Trash, 0.1f);
        define(cash, "Test_Cash", ItemVersion::None, 0.05f);

        Trash* trashItem = Make<Trash>(ItemVersion::Trash, "Trash", &trash);
        disc.TrashTemplate = cola.TrashTemplate = popcorn.TrashTemplate = trashItem;
        Make<UseItem>(ItemVersion::MovieDisc, "Disc", &disc);
        Make<UseItem>(ItemVersion::Cola, "Cola", &cola);
        Make<UseItem>(ItemVersion::Popcorn, "Popcorn", &popcorn);
        Make<Item>(ItemVersion::Box, "Box", &box);
        cashTemplate = std::make_unique<Node>("Cash");
        SetRecord(*cashTemplate->AddComponent<ResourceItem>(), "Config", &cash);
    }
    template <class T>
    T* Make(ItemVersion kind, const char* name, const void* config) {
        auto& node = templates[static_cast<size_t>(kind)];
        node = std::make_unique<Node>(name);
        T* item = node->AddComponent<T>();
        SetRecord(*item, "Config", config);
        // Grips, as carried piles and hands use them.
        item->LeftTarget = node->CreateChild("Left");
        item->RightTarget = node->CreateChild("Right");
        item->CentralTarget = node->CreateChild("Centre");
        return item;
    }
    const Item& Template(ItemVersion kind) const {
        return *templates[static_cast<size_t>(kind)]->GetComponent<Item>();
    }
    const Item& Cash() const { return *cashTemplate->GetComponent<Item>(); }
};

// A level: pool, item registry, level root with its inventory parent, and the rope queue.
struct StackWorld {
    ItemKit kit;
    Scene scene;
    ObjectPool* pool = nullptr;
    ItemManager* items = nullptr;
    Game* level = nullptr;
    PointQueue* queue = nullptr;
    Runner* runner = nullptr;

    explicit StackWorld(bool withQueue = true) {
        scene.SetFixedStep(FRAME);
        pool = scene.CreateNode("Pool")->AddComponent<ObjectPool>();
        pool->SetUp();
        items = scene.CreateNode("Items")->AddComponent<ItemManager>();
        items->items.resize(ITEM_VERSION_COUNT);
        for (size_t i = 1; i < ITEM_VERSION_COUNT; ++i)
            items->items[i] = kit.templates[i]->GetComponent<Item>();
        Node* root = scene.CreateNode("Level");
        level = root->AddComponent<Game>();
        level->InventoryParent = root->CreateChild("Inventories");
        if (withQueue) queue = scene.CreateNode("Rope")->AddComponent<PointQueue>();
        runner = scene.CreateNode("Runner")->AddComponent<Runner>();
    }

    // A pile on its own object with a grid of `columns` by `rows` slots.
    ItemStack* MakePile(StorageStackConfig& config, std::string id = "Pile", glm::vec3 at = glm::vec3(0)) {
        auto tree = std::make_unique<Node>(id);
        tree->GetTransform().SetLocalPosition(at);
        auto* pile = tree->AddComponent<ItemStack>();
        SetRecord(*pile, "Config", &config);
        pile->saveFileIdentifier = std::move(id);
        pile->PointTarget = tree->CreateChild("Items");
        ItemStack* made = scene.Adopt(std::move(tree))->GetComponent<ItemStack>();
        made->LoadDefault();
        return made;
    }

    // A character with a carried pile (and a swaying body, unless told otherwise).
    InventoryController* MakeCarrier(float capacity, glm::vec3 at = glm::vec3(0), bool withBody = true,
                                     const PointBodyConfig* bodyConfig = nullptr) {
        auto tree = std::make_unique<Node>("Character");
        tree->GetTransform().SetLocalPosition(at);
        auto* carrier = tree->AddComponent<TestCarrier>();
        carrier->capacity = FixedValue(capacity);
        auto* inventory = tree->AddComponent<InventoryController>();
        if (withBody) {
            Node* back = tree->CreateChild("Back");
            back->GetTransform().SetLocalPosition({0, 1, -0.3f});
            Node* bodyNode = tree->CreateChild("Pile"); // starts on the back, where the rope stands up
            bodyNode->GetTransform().SetLocalPosition(back->GetTransform().LocalPosition());
            auto* body = bodyNode->AddComponent<PointBody>();
            body->config = bodyConfig;
            body->refPoint = back;
            inventory->pointBody = body;
        }
        InventoryController* made = scene.Adopt(std::move(tree))->GetComponent<InventoryController>();
        made->LoadDefault();
        return made;
    }

    // An item of a kind, spawned into an inventory as a restored save does.
    void Fill(BaseInventory& inventory, ItemVersion kind, int count) {
        for (int i = 0; i < count; ++i)
            inventory.Create(kit.Template(kind));
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            scene.StepFrame(FRAME);
    }
    // Frames, each waiting for the rope lanes so every frame takes a finished result.
    void SettledFrames(int count) {
        for (int i = 0; i < count; ++i) {
            scene.StepFrame(FRAME);
            if (queue && queue->Lanes()) queue->Lanes()->WaitForAllLanes();
        }
    }
    // Long enough for any hop to land.
    void Land() { Frames(60); }
};

inline void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

} // namespace mq::test
