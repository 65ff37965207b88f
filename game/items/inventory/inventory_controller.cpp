/*
 * Keeps the pile of items a character carries, with the top at the back of m_Items. Give and Take
 * change the pile during play, with vibration and sound for the player, while Create fills it
 * silently from a save. BeginPile runs whenever the first item arrives and sets the kind, the
 * carry pose and the body's spacing. Items hang on the PointBody when there is one and otherwise
 * stand in a rigid column. The carrier found by FindCharacter supplies the capacity and the pose.
 */
#include "game/items/inventory/inventory_controller.h"

#include <cmath>

#include "engine/core/log.h"
#include "game/core/pool/object_pool.h"
#include "game/economy/upgrade_info.h"
#include "game/items/stack/saved_items.h"
#include "game/level/game.h"
#include "game/presentation/sound/haptic_manager.h"
#include "game/presentation/sound/sound_manager.h"

namespace mq {

MQ_REGISTER_COMPONENT(InventoryController);

// The same object is kept twice: as ICarrier for its calls, and as a Component that Character()
// tests before handing the carrier out. Without a carrier both end up null.
void InventoryController::FindCharacter() {
    m_Character = GetNode().GetComponentInParent<ICarrier>();
    m_CharacterComponent = dynamic_cast<Component*>(m_Character);
}

ICarrier* InventoryController::Character() const {
    return m_CharacterComponent ? m_Character : nullptr;
}

Node& InventoryController::ItemParent() const {
    PointBody* body = pointBody.Get();
    return body ? body->GetNode() : GetNode();
}

// Doubles as the height of the next free slot: items 0.2, 0.2 and 0.3 tall put the next one at
// 0.7.
float InventoryController::ColumnHeight() const {
    float height = 0;
    for (const Ref<Item>& ref : m_Items)
        if (const Item* item = ref.Get()) height += item->Config().VerticalSize;
    return height;
}

// Gives the slot above the present contents, so it has to be asked before Give adds the item. The
// kind makes no difference here.
ItemPoint InventoryController::GetTarget(ItemVersion) {
    ItemPoint point;
    point.Parent = &ItemParent();
    if (PointBody* body = pointBody.Get()) {
        const OffsetPoint next = body->CalculateNextPoint();
        point.Offset = next.Position;
        point.Rotation = next.Rotation;
    } else {
        point.Offset = glm::vec3(0, ColumnHeight(), 0);
        point.Rotation = glm::identity<glm::quat>();
    }
    return point;
}

int InventoryController::Space() const {
    const ICarrier* carrier = Character();
    const UpgradeInfo* capacity = carrier ? carrier->Capacity() : nullptr;
    // A capacity of 3.7 allows 3 items, so with 2 carried the space is 1. Without a carrier or a
    // capacity the limit is 0. The result goes negative when more is carried than the limit
    // allows.
    const int limit = capacity ? static_cast<int>(std::trunc(capacity->value)) : 0;
    return limit - ItemCount();
}

bool InventoryController::IsValidItem(ItemVersion version) const {
    // Take leaves m_Version as it was, so an empty pile still holds its last kind; the emptiness
    // test keeps that from counting.
    return !IsEmpty() && version == m_Version;
}

bool InventoryController::CanTakeItem(ItemVersion version) const {
    return (IsEmpty() || version == m_Version) && HasSpace();
}

// Call it while the pile is still empty, just before the first item is added.
void InventoryController::BeginPile(Item& first) {
    m_Version = first.ItemVersion();
    if (ICarrier* carrier = Character())
        carrier->ToggleCarry(true, first.LeftTarget.Get(), first.RightTarget.Get());
    if (PointBody* body = pointBody.Get()) body->SetReferenceDistance(first.Config().IKOffset);
}

bool InventoryController::CarriedByPlayer() const {
    const ICarrier* carrier = Character();
    return carrier && carrier->IsPlayer();
}

void InventoryController::Vibrate() {
    if (HapticManager* haptics = HapticManager::Instance()) haptics->CallHaptic(false);
}

void InventoryController::PlayTransferSound(SoundType type, int max) {
    if (type == SoundType::None) return;
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlayWithItemVersionIncremental(type, max, GetTransform().Position());
}

// Checks neither kind nor space and does not refuse, so callers ask CanTakeItem first.
bool InventoryController::Give(Item& obj) {
    if (!m_CharacterComponent) FindCharacter();
    const bool player = CarriedByPlayer();
    if (player) Vibrate();
    // Tested before the item is added; afterwards the pile would no longer be empty and the pose
    // would not be set.
    if (IsEmpty()) BeginPile(obj);
    m_Items.emplace_back(&obj);
    if (PointBody* body = pointBody.Get()) body->RecalculateLength();
    OnChange();
    if (player) {
        // Discs and boxes climb one pitch series per load; cola and popcorn arrive silently.
        SoundType type = SoundType::None;
        switch (obj.ItemVersion()) {
        case ItemVersion::MovieDisc:
        case ItemVersion::Box:
            type = SoundType::ItemTransfer;
            break;
        case ItemVersion::Trash:
            type = SoundType::TrashPick;
            break;
        default:
            break;
        }
        const UpgradeInfo* capacity = Character()->Capacity();
        PlayTransferSound(type, capacity ? static_cast<int>(std::trunc(capacity->value)) : 0);
    }
    return true;
}

Item* InventoryController::Take(bool isTrash) {
    if (IsEmpty()) {
        Log::Error("InventoryController {} has no item to hand out", GetNode().Name());
        return nullptr;
    }
    const bool player = CarriedByPlayer();
    if (player) Vibrate();
    // Counted before the removal, so handing out the top of a pile of 5 passes 5 to the sound.
    const int countBefore = ItemCount();
    Item* item = m_Items.back().Get();
    m_Items.pop_back();
    if (IsEmpty())
        if (ICarrier* carrier = Character()) carrier->ToggleCarry(false, nullptr, nullptr);
    if (PointBody* body = pointBody.Get()) body->RecalculateLength();
    OnChange();
    if (player) {
        // Whatever is thrown into a bin sounds like trash.
        SoundType type = SoundType::None;
        // If the item no longer exists, the pile's kind picks the sound, and the caller gets null.
        switch (item ? item->ItemVersion() : m_Version) {
        case ItemVersion::MovieDisc:
        case ItemVersion::Box:
            type = SoundType::ItemTransfer;
            break;
        case ItemVersion::Trash:
            type = SoundType::TrashDispose;
            break;
        default:
            break;
        }
        PlayTransferSound(isTrash ? SoundType::TrashDispose : type, countBefore);
    }
    return item;
}

void InventoryController::Create(const Item& itemTemplate) {
    Item* item = ObjectPool::SpawnObject(itemTemplate, &ItemParent());
    if (!item) return;
    // The height is measured before the new item joins the list; otherwise it would be raised by
    // its own size.
    if (!pointBody) {
        item->GetTransform().SetLocalPosition(glm::vec3(0, ColumnHeight(), 0));
        item->GetTransform().SetLocalRotation(glm::identity<glm::quat>());
    }
    if (IsEmpty()) BeginPile(*item);
    m_Items.emplace_back(item);
    OnChange();
}

void InventoryController::LoadDefault() {
    FindCharacter();
}

void InventoryController::LoadFromMemory(const InventorySave& save) {
    // Finds the carrier first, since the capacity below depends on it.
    LoadDefault();
    if (save.Amount == 0) return;
    const std::string owner = "The inventory of " + GetNode().Name();
    // The staff rooms load before the characters, so the capacity is the one in force.
    const bool capacityKnown = Character() && Character()->Capacity();
    // The pile is normally empty here, so Space() is the whole capacity. With no known capacity
    // Space() would be 0 and nothing would load, hence the fixed bound instead.
    const int count = TrustedItemCount(save.Amount, capacityKnown ? Space() : MAX_LOADED_ITEMS, owner);
    if (count == 0) return;
    const Item* itemTemplate = SavedItemTemplate(save.ItemType, owner);
    if (!itemTemplate) return;
    for (int i = 0; i < count; ++i)
        Create(*itemTemplate);
}

InventorySave InventoryController::GetSaveFile() {
    InventorySave save;
    // One kind and a count describe the pile, because CanTakeItem admits a single kind at a time.
    // With no bottom item the record keeps its defaults.
    const Item* bottom = m_Items.empty() ? nullptr : m_Items.front().Get();
    if (bottom) {
        save.ItemType = static_cast<int>(bottom->ItemVersion());
        save.Amount = ItemCount();
    }
    return save;
}

void InventoryController::OnStart() {
    // Covers an inventory that neither loading nor Give has linked to its carrier yet.
    if (!m_CharacterComponent) FindCharacter();
    PointBody* body = pointBody.Get();
    if (!body) {
        Log::Error("InventoryController {} has no pointBody; its items stand in a rigid column",
                   GetNode().Name());
        return;
    }
    // The targets are kept so that OnDestroy can hand them to UnhangFromBody.
    m_Targets = HangOnBody(m_Items, *body, "the pile of " + GetNode().Name());
}

void InventoryController::OnDestroy() {
    UnhangFromBody(pointBody.Get(), m_Targets);
}

} // namespace mq
