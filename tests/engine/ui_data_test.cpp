/*
 * Loads interface and particle data from JSON: the test writes template files into a temporary
 * folder, a DataLibrary rooted there reads them, and Instantiate turns one into nodes whose
 * components are then inspected. Enum names in the data have to arrive as the right values, and an
 * unknown name has to be refused. The folder exists only from SetUp to TearDown.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/effects/particle_emitter.h"
#include "engine/library/library.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_text.h"

using namespace mq;

namespace {
struct UiDataTest : ::testing::Test {
    std::filesystem::path root =
        std::filesystem::temp_directory_path() /
        ("marquee-ui-data-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    // An output stream does not create folders, so ui has to exist before the first Write.
    void SetUp() override { std::filesystem::create_directories(root / "ui"); }
    void TearDown() override { std::filesystem::remove_all(root); }
    // The name comes without its extension, as in the calls to Template. The temporary stream
    // closes at the end of the statement, so the file is complete before it is read.
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(root / (name + ".json")) << text;
    }
};
} // namespace

TEST_F(UiDataTest, InterfaceAndEffectsLoadFromData) {
    Write("ui/Hud", R"({"name": "Hud", "components": [
        {"type": "Canvas", "referenceResolution": [1080, 1920], "matchHeight": 0}],
      "children": [
        {"name": "Cash", "components": [
          {"type": "UiRect", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
           "anchoredPosition": [20, -20], "size": [300, 90]},
          {"type": "UiImage", "icon": "Coin", "fill": "Radial", "fillAmount": 4, "colour": "#ffcc00"},
          {"type": "UiText", "text": "150", "horizontalAlign": "Right", "verticalAlign": "Top"}]},
        {"name": "Burst", "components": [
          {"type": "ParticleEmitter", "burst": 3, "material": {"colour": [1, 0, 0, 1], "shape": "Star"}}]}]})");
    DataLibrary lib(root);
    Scene scene;
    // Equal to the reference resolution, so one canvas unit is one pixel in the box below.
    scene.Service<UiSystem>().SetScreenSize({1080, 1920});
    Node* hud = scene.Instantiate(lib.Template("ui/Hud"));
    Node* cash = hud->FindChild("Cash");
    auto* image = cash->GetComponent<UiImage>();
    EXPECT_EQ(image->icon, UiIcon::Coin);
    EXPECT_EQ(image->fill, UiFill::Radial);
    EXPECT_EQ(image->FillAmount(), 1.0f); // authored out of range, read clamped
    // cc is 204 of 255, or 0.8; a colour without an alpha part comes out opaque.
    EXPECT_EQ(image->colour, glm::vec4(1, 0.8f, 0, 1));
    EXPECT_EQ(cash->GetComponent<UiText>()->horizontalAlign, UiHorizontalAlign::Right);
    auto box = cash->GetComponent<UiRect>()->ScreenRect();
    ASSERT_TRUE(box);
    // The anchor is the top left corner, (0, 1920) with y pointing up. The offset puts the top
    // edge at 1900, and the height of 90 puts the bottom at 1810.
    EXPECT_EQ(*box, (UiBox{{20, 1920 - 20 - 90}, {300, 90}}));
    auto* burst = hud->FindChild("Burst")->GetComponent<ParticleEmitter>();
    EXPECT_EQ(burst->burst, 3);
    EXPECT_EQ(burst->ShownMaterial().shape, ParticleShape::Star);

    Write("ui/Bad", R"({"name": "Bad", "components": [{"type": "UiImage", "fill": "Spiral"}]})");
    try {
        lib.Template("ui/Bad");
        FAIL() << "an unknown fill was accepted";
    } catch (const LoadError& e) {
        // The message has to name an accepted value, which tells whoever wrote the data what to
        // put instead.
        EXPECT_NE(std::string(e.what()).find("Radial"), std::string::npos) << e.what();
    }
}
