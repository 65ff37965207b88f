/*
 * Loads the item templates from the data library and holds them against their own definitions. The
 * main test walks a table of expected types and kinds, measures each item's drawn shape with
 * ShapeBounds and gathers pool names and main colours, so that it can compare the items with each
 * other at the end. Two smaller tests look at the film materials of the disc and the glow of the
 * trash. Each test opens its own library, which has to outlive the templates borrowed from it.
 */
#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>
#include <vector>

#include "engine/library/library.h"
#include "engine/render/mesh_renderer.h"
#include "game/items/movie_disc.h"
#include "game/items/resource_item.h"
#include "game/items/trash.h"
#include "game/items/use_item.h"

using namespace mq;

namespace {

// One expected row: the template's name in the library, the type name of its item component and
// its kind. The type name is compared as it stands, so "Item" for the box means the plain class
// and not one derived from it.
struct Template {
    const char* name;
    std::string_view component;
    ItemVersion version;
};
// A template is checked by the main test only if it has a row here. The cash bundle and the ticket
// both have kind None, so the kind alone cannot tell them apart.
const Template TEMPLATES[] = {
    {"$items/MovieDisc", "MovieDisc", ItemVersion::MovieDisc},
    {"$items/Cola", "UseItem", ItemVersion::Cola},
    {"$items/Popcorn", "UseItem", ItemVersion::Popcorn},
    {"$items/Box", "Item", ItemVersion::Box},
    {"$items/Trash", "Trash", ItemVersion::Trash},
    {"$items/CashBundle", "ResourceItem", ItemVersion::None},
    {"$items/Ticket", "ResourceItem", ItemVersion::None},
};

// The space the item's shapes take, in the template's own coordinates.
Bounds ShapeBounds(const Node& root, glm::vec3& mainColour) {
    std::vector<MeshRenderer*> renderers;
    root.GetComponentsInChildren(renderers, true);
    // The box starts inside out, so the first renderer replaces both corners. It needs lowest()
    // because min() of a float is the smallest positive value, not the most negative one.
    Bounds all{glm::vec3(std::numeric_limits<float>::max()), glm::vec3(std::numeric_limits<float>::lowest())};
    float largest = -1;
    for (MeshRenderer* r : renderers) {
        Bounds b = r->WorldBounds();
        all.min = glm::min(all.min, b.min);
        all.max = glm::max(all.max, b.max);
        glm::vec3 size = b.Size();
        // Starting from -1 lets even a flat shape of volume 0 set the colour. On a tie the earlier
        // renderer keeps it.
        if (float volume = size.x * size.y * size.z; volume > largest) {
            largest = volume;
            mainColour = glm::vec3(r->ShownMaterial().colour);
        }
    }
    // With no renderers the box would still be inside out, so a default one is returned, and
    // mainColour stays as the caller set it.
    return renderers.empty() ? Bounds{} : all;
}

} // namespace

TEST(ItemDataTest, EveryItemTemplateLoadsAndFitsItsDefinition) {
    DataLibrary library(DataLibrary::DefaultRoot());
    std::set<std::string> pools;
    std::vector<std::pair<std::string, glm::vec3>> colours;
    const Trash* trash = nullptr;
    // Fetched once, ahead of the loop, because the use items below must point at this very object
    // and not at an equal copy.
    ASSERT_NO_THROW(trash = library.Template("$items/Trash").GetComponent<Trash>());

    for (const Template& t : TEMPLATES) {
        SCOPED_TRACE(t.name);
        const Node* root = nullptr;
        ASSERT_NO_THROW(root = &library.Template(t.name));
        const Item* item = root->GetComponent<Item>();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->Type().name, t.component);
        // Config() returns a reference, so the record behind it is checked first.
        ASSERT_NE(item->ConfigRecord(), nullptr);
        const ItemConfig& config = item->Config();
        EXPECT_EQ(config.ItemVersion, t.version);
        EXPECT_FALSE(config.PoolName.empty());
        // insert reports false in second when an earlier row already used the name.
        EXPECT_TRUE(pools.insert(config.PoolName).second) << "pool names are unique: " << config.PoolName;
        EXPECT_GT(config.Jumper.Duration, 0.0f);
        for (const Ref<Node>* grip : {&item->LeftTarget, &item->RightTarget, &item->CentralTarget}) {
            ASSERT_TRUE(*grip);
            EXPECT_TRUE((*grip)->IsChildOf(*root));
        }
        if (auto* use = dynamic_cast<const UseItem*>(item)) {
            ASSERT_NE(use->UseConfig(), nullptr);
            EXPECT_EQ(use->UseConfig()->TrashTemplate.Get(), trash) << "used items leave trash";
        }
        if (auto* resource = dynamic_cast<const ResourceItem*>(item)) {
            // Cash piles credit a landed bundle by asking whether its definition is a resource's.
            EXPECT_EQ(dynamic_cast<const ResourceItemConfig*>(&config), resource->ResourceConfig());
        }

        // An item rests on its origin and stays inside the room its definition gives it, so
        // piles built from the definition do not overlap.
        glm::vec3 colour{0};
        Bounds shape = ShapeBounds(*root, colour);
        ASSERT_GT(shape.Size().y, 0.0f) << "the item is drawn";
        EXPECT_NEAR(shape.min.y, 0.0f, 1e-4f);
        EXPECT_LE(shape.Size().y, config.VerticalSize + 1e-4f);
        // Together with the limit above, an item 0.5 high by its definition must be drawn between
        // 0.4 and 0.5 high. The 1e-4 forgives rounding.
        EXPECT_GE(shape.Size().y, config.VerticalSize * 0.8f) << "piles leave no big gaps";
        EXPECT_LE(shape.Size().x, config.XSize + 1e-4f);
        EXPECT_LE(shape.Size().z, config.ZSize + 1e-4f);
        colours.emplace_back(t.name, colour);
    }
    // The cast works on a pointer, so a definition of another type gives null for the assertion
    // below instead of throwing.
    const auto* bundle = dynamic_cast<const ResourceItemConfig*>(
        &library.Template("$items/CashBundle").GetComponent<Item>()->Config());
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->ResourceType, ResourceType::Cash);
    EXPECT_GE(bundle->ItemPrice, 1u);

    // Told apart at a glance: the main colours of any two kinds differ clearly.
    for (size_t i = 0; i < colours.size(); ++i)
        for (size_t j = i + 1; j < colours.size(); ++j)
            EXPECT_GT(glm::length(colours[i].second - colours[j].second), 0.25f)
                << colours[i].first << " and " << colours[j].first;
}

TEST(ItemDataTest, DiscsShowADifferentLookForEachFilm) {
    DataLibrary library(DataLibrary::DefaultRoot());
    const auto* disc = library.Template("$items/MovieDisc").GetComponent<MovieDisc>();
    ASSERT_NE(disc, nullptr);
    ASSERT_TRUE(disc->discRenderer);
    // The loops below index three materials, so a different count has to stop the test here.
    ASSERT_EQ(disc->diskMaterials.size(), 3u);
    // The look before a film is recorded. Films must differ from it as well as from each other.
    // These colours are compared with their alpha, while the main test compares red, green and
    // blue only.
    const glm::vec4 blank = disc->discRenderer->ShownMaterial().colour;
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_NE(disc->diskMaterials[i], nullptr);
        EXPECT_GT(glm::length(disc->diskMaterials[i]->colour - blank), 0.25f);
        // Starting at i + 1 compares each pair once: 0 with 1, 0 with 2, and 1 with 2.
        for (size_t j = i + 1; j < 3; ++j)
            EXPECT_GT(glm::length(disc->diskMaterials[i]->colour - disc->diskMaterials[j]->colour), 0.25f);
    }
}

TEST(ItemDataTest, TrashGlowsAtItsRim) {
    DataLibrary library(DataLibrary::DefaultRoot());
    std::vector<MeshRenderer*> renderers;
    library.Template("$items/Trash").GetComponentsInChildren(renderers, true);
    // One glowing renderer is enough. Renderers without a material are passed over.
    bool glows = false;
    for (MeshRenderer* r : renderers)
        glows = glows || (r->material && r->material->rimStrength > 0);
    EXPECT_TRUE(glows) << "the item manager pulses the rim of the trash material";
}
