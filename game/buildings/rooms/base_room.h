#pragma once
#include <span>

#include "engine/library/ref_codec.h"
#include "engine/scene/event.h"
#include "game/characters/player/player_trigger.h"
#include "game/core/singleton.h"
#include "game/presentation/doors/door_group.h"
#include "game/presentation/ui/ui_manager.h"
#include "game/presentation/ui/upgrade_window.h"
#include "game/tasks/staff/worker.h"

namespace mq {

struct UpgradeInfo;

namespace rooms {
// What every staff room does with its window, its figure and its locks, whatever its kind.
void WaveHands(Worker* figure);
void ShowUnlocked(Node* lockedBox, DoorGroup* door, Node* indicatorText);
void LockButtons(UpgradeWindow* window, std::span<const UpgradeInfo* const> buttonsNotToLock);
void UnlockButtons(UpgradeWindow* window);
// A saved level within 0 and the upgrade's maximum; one outside, with an error, is brought in.
int SavedLevel(std::string_view room, std::string_view value, int level, const UpgradeInfo& upgrade);
} // namespace rooms

// A staff room behind a locked door: standing in its zone opens its window W, leaving slides it
// out; the figure at the desk waves when the player comes in and gestures at each purchase.
// The room stays shut behind its door and crate until UnlockRoom. T is the room's own class.
template <class T, class W>
class BaseRoom : public Singleton<T> {
public:
    Ref<PlayerTrigger> trigger;
    Ref<Worker> worker;
    Ref<Node> lockedBox;
    Ref<DoorGroup> attachedDoor;
    Ref<Node> indicatorLockObject;
    Ref<Node> indicatorTextObject; // its parent is shown once the room is open
    Ref<Node> TutorialTarget;
    template <class Self>
    static void DescribeRoom(Fields<Self>& f) {
        f.Add("trigger", &BaseRoom::trigger)
            .Add("worker", &BaseRoom::worker)
            .Add("lockedBox", &BaseRoom::lockedBox)
            .Add("attachedDoor", &BaseRoom::attachedDoor)
            .Add("indicatorLockObject", &BaseRoom::indicatorLockObject)
            .Add("indicatorTextObject", &BaseRoom::indicatorTextObject)
            .Add("TutorialTarget", &BaseRoom::TutorialTarget);
    }

    bool IsActive() const { return m_IsActive; }
    // Switches the zone; switched off with the player inside, the window shuts at once.
    void SetIsActive(bool v) {
        m_IsActive = v;
        PlayerTrigger* zone = trigger.Get();
        if (!zone) return;
        const bool someoneInside = !zone->Objects.empty();
        zone->SetEnabled(v);
        if (!v && someoneInside) {
            if (UIManager* ui = UIManager::Instance()) ui->template CloseWindow<W>(true);
            zone->Objects.clear();
        }
    }
    bool RoomIsLocked() const { return roomIsLocked; }
    W* Window() const { return m_Window.Get(); }

    virtual void UnlockRoom() {
        rooms::ShowUnlocked(lockedBox.Get(), attachedDoor.Get(), indicatorTextObject.Get());
        roomIsLocked = false;
    }
    // A room still locked sells nothing, even to a player who got past its door.
    virtual void OnEnter(Player& pl) {
        if (roomIsLocked) return;
        if (W* window = m_Window.Get()) window->soundPoint = &pl.GetNode();
        if (UIManager* ui = UIManager::Instance()) ui->template OpenWindow<W>(true);
        rooms::WaveHands(worker.Get());
    }
    virtual void OnExit(Player&) {
        if (UIManager* ui = UIManager::Instance()) ui->template CloseWindow<W>(false);
    }
    virtual void OnButtonClick() {
        if (Worker* figure = worker.Get()) figure->Interact();
    }

    // Only the buttons selling these upgrades can be pressed, and they pulse.
    void LockButtons(std::span<const UpgradeInfo* const> buttonsNotToLock) {
        rooms::LockButtons(m_Window.Get(), buttonsNotToLock);
    }
    void UnlockButtons() { rooms::UnlockButtons(m_Window.Get()); }

    void OnStart() override {
        if (PlayerTrigger* zone = trigger.Get()) {
            m_Enter = zone->onEnter.Subscribe([this](Player& pl) { OnEnter(pl); });
            m_Exit = zone->onExit.Subscribe([this](Player& pl) { OnExit(pl); });
            // A player who was standing in the zone when the level was made.
            if (!zone->Objects.empty()) OnEnter(*zone->Objects.front());
        } else {
            Log::Warning("{} {} has no zone; its window never opens", T::TYPE_NAME, this->GetNode().Name());
        }
        if (Worker* figure = worker.Get()) figure->Turn(true);
    }

protected:
    // The room's window from the interface, with its purchases reaching OnButtonClick.
    W* FindWindow() {
        UIManager* ui = UIManager::Instance();
        m_Window = ui ? ui->template GetWindow<W>() : nullptr;
        if (W* window = m_Window.Get())
            m_WindowUpgrade = window->onUpgrade.Subscribe([this] { OnButtonClick(); });
        else
            Log::Warning("{} {} finds no window to sell its upgrades in", T::TYPE_NAME,
                         this->GetNode().Name());
        return m_Window.Get();
    }

    bool roomIsLocked = true;

private:
    Ref<W> m_Window;
    bool m_IsActive = true;
    Subscription m_Enter, m_Exit, m_WindowUpgrade;
};

} // namespace mq
