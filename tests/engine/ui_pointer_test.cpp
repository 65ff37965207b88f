/*
 * Checks which element receives a press and what happens until that pointer is released. A small
 * world holds a full-screen receiver with a button above it, and their handlers write to a shared
 * log whose order the tests compare. Reported input is queued and takes effect when a frame is
 * stepped, so a test can put a whole gesture into one frame or spread it over several. A pointer
 * stays tied to the element it was pressed on, even after it moves elsewhere.
 */
#include <gtest/gtest.h>

#include "engine/input/input_state.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pointer_receiver.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"

using namespace mq;

namespace {
// A 1080 x 1920 screen at scale 1: canvas point (x, y) is screen point (x + 540, y + 960).
struct World {
    Scene scene;
    // Both services are references into the scene, which must therefore be declared first.
    UiSystem& ui = scene.Service<UiSystem>();
    InputState& input = scene.Service<InputState>();
    Canvas* canvas = nullptr;
    UiPointerReceiver* area = nullptr;
    UiButton* buy = nullptr;
    std::vector<std::string> log;

    World() {
        ui.SetScreenSize({1080, 1920});
        canvas = MakeCanvas("Main", 0);
        // The joystick area is drawn first, under everything else.
        area = canvas->GetNode().CreateChild("JoystickArea")->AddComponent<UiPointerReceiver>();
        // It has no rectangle of its own; this flag lets it take presses anywhere on the screen
        // that nothing above it claims.
        area->fullScreen = true;
        // The handlers capture this object's address, so it must stay where it was built for as
        // long as events can arrive.
        area->onPointerDown.Subscribe([this](const PointerEvent& p) { Note("down", p); });
        area->onDrag.Subscribe([this](const PointerEvent& p) { Note("drag", p); });
        area->onPointerUp.Subscribe([this](const PointerEvent& p) { Note("up", p); });
        buy = AddButton(&canvas->GetNode(), "Buy", {0, 0}, {200, 100});
    }

    Canvas* MakeCanvas(const std::string& name, int sortOrder) {
        Canvas* c = scene.CreateNode(name)->AddComponent<Canvas>();
        c->referenceResolution = {1080, 1920};
        // Canvases with a higher order are asked first for a press.
        c->sortOrder = sortOrder;
        return c;
    }
    static UiRect* AddRect(Node* parent, const std::string& name, glm::vec2 at, glm::vec2 size) {
        UiRect* r = parent->CreateChild(name)->AddComponent<UiRect>();
        r->SetSize(size);
        r->SetAnchoredPosition(at);
        return r;
    }
    UiButton* AddButton(Node* parent, const std::string& name, glm::vec2 at, glm::vec2 size) {
        UiButton* b = AddRect(parent, name, at, size)->GetNode().AddComponent<UiButton>();
        // The name is captured by value because the handler runs long after the argument has gone.
        b->onClick.Subscribe([this, name] { log.push_back("click " + name); });
        return b;
    }
    void Note(const char* what, const PointerEvent& p) {
        // Coordinates are cut to whole numbers to keep the log readable, for example "drag 3
        // 130,160 d30,-40": pointer, position, then movement since the last accepted report.
        log.push_back(std::string(what) + " " + std::to_string(p.id) + " " +
                      std::to_string(int(p.position.x)) + "," + std::to_string(int(p.position.y)) + " d" +
                      std::to_string(int(p.delta.x)) + "," + std::to_string(int(p.delta.y)));
    }
    std::string Log() const {
        std::string s;
        for (auto& l : log)
            s += (s.empty() ? "" : "; ") + l;
        return s;
    }
    static std::string NameOf(const Component* c) { return c ? c->GetNode().Name() : "nothing"; }
    void Frame() { scene.StepFrame(1.0f / 120); }
};

// The setup lives in a plain base so the routing test can build a fresh one for each case, while
// the other tests inherit it.
struct UiPointerTest : ::testing::Test, World {};
} // namespace

// The target is looked up directly, without queued input or a stepped frame. The button covers 440
// to 640 across and 910 to 1010 upwards with its edges included, so (640, 1010) hits and 641
// misses.
TEST(UiPointerRouting, PressGoesToTheTopmostElementThatTakesPointers) {
    struct Case {
        const char* name;
        std::function<void(World&)> arrange;
        glm::vec2 press;
        const char* expected;
    } cases[] = {
        {"button", [](World&) {}, {540, 960}, "Buy"},
        {"button edge", [](World&) {}, {640, 1010}, "Buy"},
        {"beside the button", [](World&) {}, {641, 960}, "JoystickArea"},
        {"button switched off", [](World& t) { t.buy->SetInteractable(false); }, {540, 960}, "JoystickArea"},
        {"button disabled", [](World& t) { t.buy->SetEnabled(false); }, {540, 960}, "JoystickArea"},
        {"button hidden", [](World& t) { t.buy->GetNode().SetActive(false); }, {540, 960}, "JoystickArea"},
        {"group not interactable",
         [](World& t) {
             // The variable ends up pointing at the inner row, so the group added to its parent
             // sits two levels above the button. Its state has to reach down through the row.
             Node* window = World::AddRect(&t.canvas->GetNode(), "Window", {0, 0}, {600, 600})
                                ->GetNode()
                                .CreateChild("Row");
             window->AddComponent<UiRect>()->SetSize({600, 600});
             t.AddButton(window, "Upgrade", {0, 0}, {300, 100});
             window->Parent()->AddComponent<UiGroup>()->SetInteractable(false);
         },
         {540, 960},
         "Buy"}, // the press passes through the window to the button beneath
        {"group switched back on",
         [](World& t) {
             UiGroup* g = World::AddRect(&t.canvas->GetNode(), "Window", {0, 0}, {600, 600})
                              ->GetNode()
                              .AddComponent<UiGroup>();
             t.AddButton(&g->GetNode(), "Upgrade", {0, 0}, {300, 100});
             // Switching off and on again shows that the group leaves no lasting mark on the
             // button inside it.
             g->SetInteractable(false);
             g->SetInteractable(true);
         },
         {540, 960},
         "Upgrade"},
        {"disabled group counts as absent",
         [](World& t) {
             UiGroup* g = World::AddRect(&t.canvas->GetNode(), "Window", {0, 0}, {600, 600})
                              ->GetNode()
                              .AddComponent<UiGroup>();
             t.AddButton(&g->GetNode(), "Upgrade", {0, 0}, {300, 100});
             g->SetInteractable(false);
             // The group's own flag is still off, but a disabled component no longer applies it.
             g->SetEnabled(false);
         },
         {540, 960},
         "Upgrade"},
        {"later sibling on top",
         [](World& t) {
             // This one covers 490 to 690, so the press at 600 lies in both buttons and the later
             // sibling wins.
             t.AddButton(&t.canvas->GetNode(), "Over", {50, 0}, {200, 100});
         },
         {600, 960},
         "Over"},
        {"panel catches the press",
         [](World& t) {
             // The panel spans 1060 to 1460 upwards, clear of the button, so its rival for this
             // press is the full-screen receiver.
             World::AddRect(&t.canvas->GetNode(), "Panel", {0, 300}, {1000, 400})
                 ->GetNode()
                 .AddComponent<UiImage>()
                 ->catchesPointer = true;
         },
         {540, 1300},
         "Panel"},
        {"decoration lets it through",
         [](World& t) {
             // The image lies over the button, but catching pointers is off unless asked for.
             World::AddRect(&t.canvas->GetNode(), "Glow", {0, 0}, {1000, 400})
                 ->GetNode()
                 .AddComponent<UiImage>();
         },
         {540, 960},
         "Buy"},
        {"higher canvas first",
         [](World& t) {
             t.AddButton(&t.MakeCanvas("Popup", 5)->GetNode(), "Close", {0, 0}, {50, 50});
         },
         {540, 960},
         "Close"},
        {"higher canvas elsewhere",
         [](World& t) {
             // Centred at (840, 960), the upper button is missed; a higher canvas blocks nothing
             // where it has no element under the pointer.
             t.AddButton(&t.MakeCanvas("Popup", 5)->GetNode(), "Close", {300, 0}, {50, 50});
         },
         {540, 960},
         "Buy"},
        {"world canvases take nothing",
         [](World& t) {
             Canvas* w = t.MakeCanvas("PadLabel", 9);
             w->mode = CanvasMode::World;
             // It would cover the press if it were on the screen, and it has the highest order, so
             // only its mode keeps it out.
             w->worldSize = {5000, 5000};
             t.AddButton(&w->GetNode(), "Label", {0, 0}, {5000, 5000});
         },
         {540, 960},
         "Buy"},
        {"no full-screen receiver",
         [](World& t) { t.area->GetNode().SetActive(false); },
         {10, 10},
         "nothing"},
    };
    for (const Case& c : cases) {
        // A new world for each case keeps one arrangement from leaking into the next.
        World t;
        c.arrange(t);
        EXPECT_EQ(World::NameOf(t.ui.FindPressTarget(c.press)), c.expected) << c.name;
    }
}

TEST_F(UiPointerTest, ClickNeedsPressAndReleaseOverTheButton) {
    input.PointerDown(-1, {540, 960});
    EXPECT_FALSE(buy->IsPressed()); // reported events wait for the next input step
    Frame();
    EXPECT_TRUE(buy->IsPressed());
    // The release is at another point but still inside the button, which is enough for a click.
    input.PointerUp(-1, {560, 970});
    Frame();
    EXPECT_FALSE(buy->IsPressed());

    input.PointerDown(-1, {540, 960});
    // Sliding off clears the pressed look while the pointer remains tied to the button, so the
    // release out there gives no click.
    input.PointerMove(-1, {900, 960}); // slides off
    Frame();
    EXPECT_FALSE(buy->IsPressed());
    input.PointerUp(-1, {900, 960});
    Frame();

    // All four reports are handled in order within one frame; where the pointer is at release
    // decides, not the detour.
    input.PointerDown(-1, {540, 960});
    input.PointerMove(-1, {900, 960});
    input.PointerMove(-1, {545, 965}); // and back on
    input.PointerUp(-1, {545, 965});
    Frame();
    // The area never saw the presses that started on the button.
    EXPECT_EQ(Log(), "click Buy; click Buy");
}

TEST_F(UiPointerTest, ReceiverGetsTheRestWithIdentifiersPassedThrough) {
    input.PointerDown(0, {540, 960}); // finger 0 on the button
    input.PointerDown(3, {100, 200}); // finger 3 on the open screen
    input.PointerMove(3, {130, 160});
    input.PointerMove(0, {20, 20}); // finger 0 stays with the button wherever it goes
    input.PointerUp(3, {130, 160});
    input.PointerDown(-1, {1000, 1800});
    input.PointerUp(-1, {1000, 1800});
    // The log shows the deltas: 130 - 100 = 30 and 160 - 200 = -40 for the drag, then zero for a
    // release at the same point. Finger 0 leaves no entries because its press belongs to the
    // button.
    Frame();
    EXPECT_EQ(Log(),
              "down 3 100,200 d0,0; drag 3 130,160 d30,-40; up 3 130,160 d0,0; down -1 1000,1800 d0,0; "
              "up -1 1000,1800 d0,0");
    // Finger 0 was not released, so its hold outlasts the frame.
    EXPECT_TRUE(ui.IsHeld(0));
    EXPECT_FALSE(ui.IsHeld(3));
}

TEST_F(UiPointerTest, StrayAndRepeatedReportsAreIgnored) {
    input.PointerMove(2, {10, 10}); // never pressed
    input.PointerUp(2, {10, 10});
    input.PointerDown(1, {10, 10});
    input.PointerDown(1, {50, 50}); // repeated press
    input.PointerUp(1, {50, 50});
    input.PointerUp(1, {50, 50}); // repeated release
    Frame();
    // The ignored second press does not update the remembered position either, so the release is
    // measured from (10, 10) and its delta is (40, 40).
    EXPECT_EQ(Log(), "down 1 10,10 d0,0; up 1 50,50 d40,40");
}

TEST_F(UiPointerTest, TargetSwitchedOffMidPressGetsNothingMore) {
    input.PointerDown(0, {10, 10});
    Frame();
    // Hidden between frames, while the pointer is down; the queued move and release then find a
    // target that can no longer receive them.
    area->GetNode().SetActive(false);
    input.PointerMove(0, {20, 20});
    input.PointerUp(0, {20, 20});
    Frame();
    // The hold must end even though the release was not delivered, or the next press of pointer 0
    // would be taken for a repeat.
    EXPECT_FALSE(ui.IsHeld(0));
    area->GetNode().SetActive(true);
    input.PointerDown(0, {30, 30});
    Frame();
    EXPECT_EQ(Log(), "down 0 10,10 d0,0; down 0 30,30 d0,0");

    // A button that turns non-interactable while held does not click.
    input.PointerDown(1, {540, 960});
    Frame();
    // The press was accepted earlier, so whether the button may click is judged again at release.
    buy->SetInteractable(false);
    input.PointerUp(1, {540, 960});
    Frame();
    EXPECT_EQ(Log(), "down 0 10,10 d0,0; down 0 30,30 d0,0");
}

TEST_F(UiPointerTest, HandlersMayChangeTheInterfaceWhileEventsAreRouted) {
    // Clicking the button hides it and shows another in the same place; the release in the
    // same frame must not reach the newcomer, and destroying the button mid-press is safe.
    UiButton* next = AddButton(&canvas->GetNode(), "Next", {0, 0}, {200, 100});
    next->GetNode().SetActive(false);
    // This is a second subscriber beside the one that logs the click. The locals it captures by
    // reference are valid because the clicks happen inside this test.
    buy->onClick.Subscribe([&] {
        buy->GetNode().SetActive(false);
        next->GetNode().SetActive(true);
    });
    input.PointerDown(-1, {540, 960});
    input.PointerUp(-1, {540, 960});
    Frame();
    // The first button is hidden by now, so this press is held by its replacement.
    input.PointerDown(-1, {540, 960});
    Frame();
    // The element is destroyed while the pointer is down on it; the later release must find no
    // target, log no click and still end the hold.
    next->GetNode().Destroy();
    Frame();
    input.PointerUp(-1, {540, 960});
    Frame();
    EXPECT_EQ(Log(), "click Buy");
    EXPECT_FALSE(ui.IsHeld(-1));
}
