/*
 * Loads node templates and records from JSON files in a temporary directory and follows them into
 * live scene copies. A test writes its files, opens a DataLibrary on the same root and asks for a
 * template by name. The Linker component has reference, record, integer, enumeration and colour
 * fields, so one component exercises those conversions. Results are checked on the nodes
 * themselves, or in the LoadError text that ErrorOf returns.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/library/library.h"
#include "engine/library/ref_codec.h"
#include "engine/scene/scene.h"

using namespace mq;

namespace {
// A plain record, not a component. TYPE_NAME is the name that load errors show, as in "expected a
// SpeedConfig record".
struct SpeedConfig {
    static constexpr std::string_view TYPE_NAME = "SpeedConfig";
    float speed = 1;
    std::vector<int> levels;
    static void Describe(Fields<SpeedConfig>& f) {
        f.Add("speed", &SpeedConfig::speed);
        f.Add("levels", &SpeedConfig::levels);
    }
};

enum class Flavour { Plain, Salty, Sweet };
} // namespace

// The order must follow the enumerators, because a name's position stands for its value: "Sweet"
// at position 2 loads as Flavour::Sweet. A specialisation has to sit in a namespace enclosing the
// template, so the unnamed namespace is closed before it and reopened after.
template <>
struct mq::EnumNames<Flavour> {
    static constexpr std::string_view NAMES[] = {"Plain", "Salty", "Sweet"};
};

namespace {
// target and peer are used for links inside one template, prefab for a link to another template.
// config does not own its record: it points at the one held by the library, so copies of a
// component share it.
class Linker : public Component {
    MQ_COMPONENT(Linker)
public:
    Ref<Node> target;
    Ref<Linker> peer;
    Ref<Node> prefab;
    const SpeedConfig* config = nullptr;
    uint64_t amount = 0;
    Flavour flavour = Flavour::Plain;
    glm::vec4 colour{1};
    // Only fields listed here can be authored. Any other key, such as "speed" on a Linker, is
    // refused with an error.
    static void Describe(Fields<Linker>& f) {
        f.Add("target", &Linker::target);
        f.Add("peer", &Linker::peer);
        f.Add("prefab", &Linker::prefab);
        f.Add("config", &Linker::config);
        f.Add("amount", &Linker::amount);
        f.Add("flavour", &Linker::flavour);
        f.Add("colour", &Linker::colour);
    }
};
// Makes "Linker" known as a component type in JSON; an unregistered name such as "Nope" fails to
// load.
MQ_REGISTER_COMPONENT(Linker);

struct DataTest : ::testing::Test {
    // The test's name is part of the path, so tests of this fixture do not see each other's files.
    std::filesystem::path root =
        std::filesystem::temp_directory_path() /
        ("marquee-data-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { std::filesystem::create_directories(root / "configs"); }
    void TearDown() override { std::filesystem::remove_all(root); }
    // Takes a name without extension, as the library does, and creates missing folders, so "t/Bad"
    // works without setup.
    void Write(const std::string& name, const std::string& text) {
        std::filesystem::create_directories((root / name).parent_path());
        std::ofstream(root / (name + ".json")) << text;
    }
    // Opens a new library on each call, so a file rewritten under the same name is read afresh and
    // not answered from an earlier load. An empty result means the template loaded.
    std::string ErrorOf(const std::string& name) {
        DataLibrary lib(root);
        try {
            lib.Template(name);
        } catch (const LoadError& e) {
            return e.what();
        }
        return "";
    }
};
} // namespace

TEST_F(DataTest, InstantiatedTemplateRemapsInnerReferencesAndSharesRecords) {
    Write("configs/Fast", R"({"speed": 4.5, "levels": [1, 2, 3]})");
    Write("items/Disc",
          R"({"name": "Disc", "components": [{"type": "Linker", "amount": 18446744073709551615}]})");
    // "@B" names a node in this template, "@B:Linker" a component on it and "$items/Disc" another
    // file. A refers to B before B appears, and B refers back, so links can only be resolved once
    // the nodes exist.
    Write("levels/Test", R"({
        "name": "Level",
        "children": [
            {"name": "A", "position": [1, 2, 3], "components": [
                {"type": "Linker", "target": "@B", "peer": "@B:Linker", "prefab": "$items/Disc",
                 "config": "$configs/Fast", "flavour": "Sweet", "colour": "#ff000080"}]},
            {"name": "B", "active": false, "components": [{"type": "Linker", "target": "@A"}]}
        ]})");
    DataLibrary lib(root);
    const Node& level = lib.Template("$levels/Test");
    Scene scene;
    Node* copy = scene.Instantiate(level);

    Node* a = copy->FindChild("A");
    Node* b = copy->FindChild("B");
    auto* la = a->GetComponent<Linker>();
    EXPECT_EQ(la->target.Get(), b) << "reference inside the template must point into the copy";
    EXPECT_EQ(la->peer.Get(), b->GetComponent<Linker>());
    EXPECT_EQ(b->GetComponent<Linker>()->target.Get(), a);
    // The address is that of the library's own template: instantiating the level does not copy
    // what prefab points to.
    EXPECT_EQ(la->prefab.Get(), &lib.Template("items/Disc")) << "reference outside stays as authored";
    // The largest 64-bit value would change if the loader passed it through a double.
    EXPECT_EQ(la->prefab->GetComponent<Linker>()->amount, UINT64_MAX);
    EXPECT_EQ(la->config, &lib.Record<SpeedConfig>("$configs/Fast"));
    EXPECT_FLOAT_EQ(la->config->speed, 4.5f);
    EXPECT_EQ(la->flavour, Flavour::Sweet);
    // The last two hex digits are alpha: 80 is 128, or about 0.502 of 255.
    EXPECT_NEAR(la->colour.w, 128 / 255.0f, 1e-6f);
    EXPECT_FALSE(b->IsActiveSelf());
    EXPECT_EQ(a->GetTransform().LocalPosition(), glm::vec3(1, 2, 3));
}

TEST_F(DataTest, ErrorsNameFilePathAndExpectation) {
    struct Case {
        const char* text;
        const char* expect;
    };
    // Each expected text is a fragment of the message, so one input can appear twice to check both
    // its outer part and the cause that follows. The path counts array positions from 0. 1e39 is a
    // valid JSON number but exceeds a float's maximum of about 3.4e38.
    const Case cases[] = {
        {R"({"components": [{"type": "Linker", "amount": -1}]})",
         "at components/0/amount: expected a whole number of zero or more"},
        {R"({"components": [{"type": "Nope"}]})", "at components/0: expected a known component type"},
        {R"({"components": [{"type": "Linker", "speed": 1}]})",
         "at components/0/speed: expected an authored field of Linker"},
        {R"({"children": [{"components": [{"type": "Linker", "target": "@Missing"}]}]})",
         "at children/0/components/0/target: expected a node at @Missing"},
        {R"({"components": [{"type": "Linker", "flavour": "Sour"}]})", "expected one of Plain, Salty, Sweet"},
        {R"({"components": [{"type": "Linker", "config": "$configs/Absent"}]})",
         "at components/0/config: expected a SpeedConfig record, but \"$configs/Absent\" cannot be read as "
         "one: "},
        {R"({"components": [{"type": "Linker", "config": "$configs/Absent"}]})",
         "Absent.json: the file is missing"},
        {R"({"components": [{"type": "Linker", "config": "$sounds/Door"}]})",
         "at components/0/config: expected a SpeedConfig record, but \"$sounds/Door\" cannot be read as one"},
        {R"({"instance": "$nope/Nothing"})",
         "at instance: expected a template that loads, but \"$nope/Nothing\" does not: "},
        {R"({"components": [{"type": "Linker", "prefab": "$nope/Nothing"}]})",
         "at components/0/prefab: expected a template that loads, but \"$nope/Nothing\" does not: "},
        {R"({"components": [{"type": "Linker", "flavour": 3}]})",
         "at components/0/flavour: expected a value of the enumeration from 0 to 2"},
        {R"({"components": [{"type": "Linker", "flavour": -1}]})",
         "at components/0/flavour: expected a value of the enumeration from 0 to 2"},
        {R"({"components": [{"type": "Linker", "colour": [1e39, 0, 0, 1]}]})",
         "at components/0/colour/0: expected a number within the range of a float"},
        {R"({"position": [0, -1e308, 0]})", "at position/1: expected a number within the range of a float"},
        {R"({"scale": 1e300})", "at scale: expected a number within the range of a float"},
        {R"({"position": [1, 2]})", "at position: expected an array of 3 numbers"},
        {R"({"instance": "$t/Bad"})", "the template contains itself"},
        {R"({"instance": "$../secret"})", "at instance: expected a valid data name"},
        {R"({"components": [ )", "not valid JSON"},
    };
    Write("sounds/Door", R"({"volume": 0.5})");
    for (const Case& c : cases) {
        Write("t/Bad", c.text);
        std::string error = ErrorOf("t/Bad");
        EXPECT_NE(error.find(c.expect), std::string::npos) << c.text << "\n  gave: " << error;
        // rfind with position 0 can match only at the very start, which makes this a "begins with"
        // test.
        EXPECT_EQ(error.rfind((root / "t/Bad.json").string(), 0), 0u)
            << "the referring file comes first: " << error;
    }
    // A recursive reader could exhaust the stack on 50,000 nested arrays, so a depth limit has to
    // stop it with an ordinary error.
    const std::string deep = std::string(50000, '[') + std::string(50000, ']');
    Write("t/Deep", R"({"children": [{"children": )" + deep + "}]}");
    EXPECT_NE(ErrorOf("t/Deep").find("Deep.json: nested deeper than"), std::string::npos)
        << ErrorOf("t/Deep");
}

TEST_F(DataTest, InstanceNodesCopyTheTemplateAndAddTheirOwnParts) {
    Write("items/Box", R"({"name": "Box", "components": [{"type": "Linker", "amount": 7}],
                            "children": [{"name": "Lid"}]})");
    Write("levels/Shelf", R"({"children": [{"name": "First", "instance": "$items/Box", "position": [0, 1, 0],
                                            "children": [{"name": "Label"}]}]})");
    DataLibrary lib(root);
    const Node& shelf = lib.Template("levels/Shelf");
    // Found as First, not Box: the name given beside "instance" replaces the template's. Children
    // are added to, not replaced, so both Lid and Label must be there.
    Node* first = shelf.FindChild("First");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetComponent<Linker>()->amount, 7u);
    EXPECT_NE(first->FindChild("Lid"), nullptr);
    EXPECT_NE(first->FindChild("Label"), nullptr);
    EXPECT_EQ(first->GetTransform().LocalPosition().y, 1.0f);
}
