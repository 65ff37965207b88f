/*
 * Lays out the registered canvases, finds the element that takes a press and sends that pointer's
 * later events to the same element. In the input phase RunInput picks up a changed display size,
 * runs the layout and then routes the pointer events, so hit tests see current positions. A press
 * that finds a target records a hold under the pointer's id; drags and the release look up that
 * hold instead of searching again. Searches run through the sorted canvases from last to first, so
 * the one drawn on top is asked first.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/input/input_state.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pointer_receiver.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"

namespace mq {

namespace {
bool SwitchedOff(const Node& node) {
    // A group whose component is disabled has no effect, here or on the alpha in GroupAlphaOf.
    const UiGroup* group = node.GetComponent<UiGroup>();
    return group && group->IsEnabled() && !group->IsInteractable();
}

bool NodeContains(const Node& node, glm::vec2 screen) {
    // A canvas node counts as its whole screen area. A world canvas contains no screen point, so
    // nothing on its node can be hit.
    if (const Canvas* canvas = node.GetComponent<Canvas>())
        return canvas->IsScreenSpace() && UiBox{{0, 0}, canvas->ScreenSize()}.Contains(screen);
    const UiRect* rect = node.GetComponent<UiRect>();
    return rect && rect->ContainsScreenPoint(screen);
}

// The element on this node that takes a press at `screen`, if any.
Component* TakerOn(const Node& node, glm::vec2 screen) {
    for (size_t i = 0; i < node.ComponentCount(); ++i) {
        Component* c = node.ComponentAt(i);
        if (!c->IsEnabled()) continue;
        // A button that is not interactable leaves this false, so the press goes on to the node's
        // other components and then to what lies beneath. Full-screen receivers are passed over
        // here because FindFullScreen looks for them separately.
        bool takes = false;
        if (auto* button = dynamic_cast<UiButton*>(c))
            takes = button->IsInteractable();
        else if (auto* receiver = dynamic_cast<UiPointerReceiver*>(c))
            takes = !receiver->fullScreen;
        else if (auto* image = dynamic_cast<UiImage*>(c))
            takes = image->catchesPointer;
        if (takes && NodeContains(node, screen)) return c;
    }
    return nullptr;
}

// A canvas below another canvas is a tree of its own, searched and drawn with its own order.
bool StartsCanvas(const Node& node) {
    return node.GetComponent<Canvas>() != nullptr;
}

// Topmost first: later children before earlier ones, children before their parent. A group
// switched off hides its whole subtree from pointers.
Component* FindTaker(const Node& node, glm::vec2 screen) {
    if (!node.IsActiveInHierarchy() || SwitchedOff(node)) return nullptr;
    // Children are searched without testing this node's rectangle first, so a child that sticks
    // out of its parent can still be pressed.
    for (size_t i = node.ChildCount(); i-- > 0;)
        if (!StartsCanvas(*node.Child(i)))
            if (Component* c = FindTaker(*node.Child(i), screen)) return c;
    return TakerOn(node, screen);
}

UiPointerReceiver* FindFullScreen(const Node& node) {
    if (!node.IsActiveInHierarchy() || SwitchedOff(node)) return nullptr;
    for (size_t i = node.ChildCount(); i-- > 0;)
        if (!StartsCanvas(*node.Child(i)))
            if (UiPointerReceiver* r = FindFullScreen(*node.Child(i))) return r;
    // No position is tested: a full-screen receiver takes a press wherever it lands, whatever the
    // size of its own rectangle.
    for (size_t i = 0; i < node.ComponentCount(); ++i)
        if (auto* r = dynamic_cast<UiPointerReceiver*>(node.ComponentAt(i));
            r && r->fullScreen && r->IsEnabled())
            return r;
    return nullptr;
}

// Parents first, each element placed in the rectangle its parent has just been given.
void LayoutBelow(Node& node, const UiBox& rect) {
    for (size_t i = 0; i < node.ChildCount(); ++i) {
        Node& child = *node.Child(i);
        if (StartsCanvas(child)) continue;
        UiRect* r = child.GetComponent<UiRect>();
        // A child without a UiRect passes down an empty rectangle, as ChildRectOf would. Inactive
        // nodes are laid out as well.
        LayoutBelow(child, r ? r->ApplyLayoutIn(rect) : UiBox{});
    }
}
} // namespace

// --- Groups and pointer switches

float GroupAlphaOf(const Node& node) {
    float alpha = 1;
    // Multiplies the groups up to and including the nearest canvas's node: two nested groups at
    // 0.5 give 0.25. Groups above that canvas do not count.
    for (const Node* n = &node; n; n = n->Parent()) {
        if (const UiGroup* g = n->GetComponent<UiGroup>(); g && g->IsEnabled()) alpha *= g->Alpha();
        if (n->GetComponent<Canvas>()) break;
    }
    return alpha;
}

bool GroupsAllowPointer(const Node& node) {
    // Stops at the same canvas node where FindTaker starts, so both agree on which groups matter.
    for (const Node* n = &node; n; n = n->Parent()) {
        if (SwitchedOff(*n)) return false;
        if (n->GetComponent<Canvas>()) break;
    }
    return true;
}

bool UiButton::TakesPointer() const {
    return interactable && IsActiveAndEnabled() && GroupsAllowPointer(GetNode());
}
bool UiPointerReceiver::TakesPointer() const {
    return IsActiveAndEnabled() && GroupsAllowPointer(GetNode());
}
bool UiImage::TakesPointer() const {
    return catchesPointer && IsActiveAndEnabled() && GroupsAllowPointer(GetNode());
}

// --- The system

// The input service is made first, so its frame step runs before this one.
UiSystem::UiSystem(Scene& scene) : m_Input(scene.Service<InputState>()) {
    m_DisplaySize = Screen::Size();
    SetScreenSize(m_DisplaySize);
    // The callback holds a bare `this`, so the system must live as long as the scene can run it.
    scene.AddPhaseWork(FramePhase::Input, [this] { RunInput(); });
}

void UiSystem::SetScreenSize(glm::vec2 pixels) {
    // At least one pixel each way, so a window reported as 0 by 0 does not give an empty screen.
    m_ScreenSize = glm::max(pixels, glm::vec2(1));
    // A new screen size resets the safe area to the whole screen, so SetSafeArea has to be called
    // again after it.
    m_SafeArea = {{0, 0}, m_ScreenSize};
    Layout();
}

void UiSystem::SetSafeArea(UiBox pixels) {
    m_SafeArea = pixels.ClampedTo({{0, 0}, m_ScreenSize});
}

void UiSystem::Register(Canvas& canvas) {
    // Registering twice has no effect. The list holds plain pointers, so a canvas must be
    // unregistered before it is destroyed.
    if (std::find(m_Canvases.begin(), m_Canvases.end(), &canvas) == m_Canvases.end())
        m_Canvases.push_back(&canvas);
}

void UiSystem::Unregister(Canvas& canvas) {
    std::erase(m_Canvases, &canvas);
}

const std::vector<Canvas*>& UiSystem::Canvases() const {
    auto bySortOrder = [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; };
    // sortOrder is a field that can change without notice, so the order is checked on each call
    // and sorted when needed. The stable sort keeps canvases with equal sortOrder in their present
    // order.
    if (!std::is_sorted(m_Canvases.begin(), m_Canvases.end(), bySortOrder))
        std::stable_sort(m_Canvases.begin(), m_Canvases.end(), bySortOrder);
    return m_Canvases;
}

void UiSystem::Layout() {
    for (Canvas* canvas : m_Canvases)
        LayoutBelow(canvas->GetNode(), canvas->LocalRect());
}

Component* UiSystem::FindElement(glm::vec2 screen) const {
    const auto& canvases = Canvases();
    for (size_t i = canvases.size(); i-- > 0;)
        if (canvases[i]->IsScreenSpace())
            if (Component* c = FindTaker(canvases[i]->GetNode(), screen)) return c;
    return nullptr;
}

Component* UiSystem::FindFullScreenReceiver() const {
    const auto& canvases = Canvases();
    for (size_t i = canvases.size(); i-- > 0;)
        if (canvases[i]->IsScreenSpace())
            if (UiPointerReceiver* r = FindFullScreen(canvases[i]->GetNode())) return r;
    return nullptr;
}

Component* UiSystem::FindPressTarget(glm::vec2 screen) const {
    // Full-screen receivers come after the elements of every screen canvas, so a button on the
    // lowest canvas still beats a full-screen receiver on the highest.
    if (Component* c = FindElement(screen)) return c;
    return FindFullScreenReceiver();
}

UiSystem::Hold* UiSystem::FindHold(int id) {
    // The result points into m_Holds, so adding or removing a hold makes it invalid.
    for (Hold& h : m_Holds)
        if (h.id == id) return &h;
    return nullptr;
}

bool UiSystem::IsHeld(int id) const {
    return std::any_of(m_Holds.begin(), m_Holds.end(), [id](const Hold& h) { return h.id == id; });
}

void UiSystem::RunInput() {
    // Compared with the last size the display reported, not with m_ScreenSize, so a size given to
    // SetScreenSize stays until the display itself changes.
    if (Screen::Size() != m_DisplaySize) {
        m_DisplaySize = Screen::Size();
        SetScreenSize(m_DisplaySize);
    }
    Layout();
    // Handlers may report more input; that goes to the next frame, not into this list.
    for (const PointerEvent& event : m_Input.PointerEvents())
        Route(event);
}

void UiSystem::Route(const PointerEvent& event) {
    if (event.phase == PointerPhase::Down) {
        if (FindHold(event.id)) return; // already down: a repeated report
        Component* target = FindPressTarget(event.position);
        if (!target) return;
        // Recorded before the handler runs, so a handler that asks IsHeld for this pointer gets
        // true.
        m_Holds.push_back({event.id, target, false});
        if (auto* button = dynamic_cast<UiButton*>(target)) {
            // Counts the pointers over the button: with two fingers on it, lifting one leaves it
            // pressed.
            ++button->m_PressedBy;
            m_Holds.back().over = true;
        } else if (auto* receiver = dynamic_cast<UiPointerReceiver*>(target)) {
            receiver->onPointerDown.Raise(event);
        }
        return;
    }

    Hold* hold = FindHold(event.id);
    if (!hold) return; // a pointer that nothing took
    // Copied out because the erase below invalidates `hold`. The target is kept as a Ref and
    // looked up again, as it may have gone since the press.
    Ref<Component> targetRef = hold->target;
    bool wasOver = hold->over;
    // The hold ends before any handler runs, and even when the target is gone or disabled, so the
    // same id can press again.
    if (event.phase == PointerPhase::Up)
        std::erase_if(m_Holds, [&](const Hold& h) { return h.id == event.id; });

    Component* target = targetRef.Get();
    if (!target || !target->IsActiveAndEnabled()) return;
    if (auto* button = dynamic_cast<UiButton*>(target)) {
        // `over` is false on a release, so the count drops if the pointer was still over the
        // button. Press, drag off, drag back and release take it through 1, 0, 1, 0.
        bool over = event.phase == PointerPhase::Drag && button->TakesPointer() &&
                    NodeContains(button->GetNode(), event.position);
        if (wasOver != over) button->m_PressedBy = std::max(0, button->m_PressedBy + (over ? 1 : -1));
        if (Hold* h = FindHold(event.id)) h->over = over;
        // A click needs the release inside a button that still takes pointers; having left and
        // come back in between does not matter. The count is already lowered when the handler
        // runs.
        if (event.phase == PointerPhase::Up && button->TakesPointer() &&
            NodeContains(button->GetNode(), event.position))
            button->onClick.Raise();
    } else if (auto* receiver = dynamic_cast<UiPointerReceiver*>(target)) {
        // Neither the position nor the groups are checked here, so a receiver keeps getting drags
        // outside its rectangle and gets the release there too.
        if (event.phase == PointerPhase::Drag)
            receiver->onDrag.Raise(event);
        else
            receiver->onPointerUp.Raise(event);
    }
}

} // namespace mq
