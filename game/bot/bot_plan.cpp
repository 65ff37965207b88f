// The bot's choices, read off what the screen shows: piles, prices, the balance and the
// tutorial's arrow.
#include "game/bot/bot_plan.h"

#include <algorithm>
#include <limits>

#include "game/buildings/rooms/boss_room.h"
#include "game/buildings/rooms/hr_room.h"
#include "game/cinema/hall/cinema.h"
#include "game/cinema/shipping/shipping_station.h"
#include "game/cinema/shipping/shipping_truck.h"
#include "game/economy/resource_manager.h"
#include "game/items/inventory/inventory_controller.h"
#include "game/level/game.h"
#include "game/tutorial/tutorial.h"

namespace mq {
namespace {

// Without a ResourceManager the balance reads as zero, so Pay's stay test fails and Offer refuses
// anything with a price above zero.
uint64_t Cash() {
    const ResourceManager* balance = ResourceManager::Instance();
    return balance ? balance->Amount(ResourceType::Cash) : 0;
}

// Null when the player's Inventory is empty or of another type; Deliver, Work and BoxInHand test
// for that before they use the result.
InventoryController* Carried(const Player& player) {
    return dynamic_cast<InventoryController*>(player.Inventory.Get());
}

// Takes null so that callers can pass a Ref's pointer straight in; a component whose node or any
// ancestor is switched off does not count.
bool Live(const Component* c) {
    return c && c->GetNode().IsActiveInHierarchy();
}

// The test captures the zone and the player by reference, so both must outlive the goal. `stay` is
// left empty: unless the caller fills it in, AutoPlayer drops the goal once the player has stood
// inside for SETTLE seconds.
BotGoal InZone(std::string what, const PlayerTrigger& zone, const Player& player) {
    BotGoal goal;
    goal.what = std::move(what);
    goal.at = zone.GetTransform().Position();
    goal.inside = [&zone, &player] {
        return std::find(zone.Objects.begin(), zone.Objects.end(), &player) != zone.Objects.end();
    };
    return goal;
}

// Differs from InZone in what the trigger lists: an InvTrigger holds inventories, so the search is
// for the player's inventory and not for the player. The pointer is taken once, when the goal is
// made.
BotGoal OnPile(std::string what, const InvTrigger& zone, const Player& player) {
    BotGoal goal;
    goal.what = std::move(what);
    goal.at = zone.GetTransform().Position();
    const InventoryController* carried = Carried(player);
    goal.inside = [&zone, carried] {
        return std::find(zone.Objects.begin(), zone.Objects.end(), carried) != zone.Objects.end();
    };
    return goal;
}

// Paying at a site or pad: stay while cash goes onto it and it has not moved on a level.
BotGoal Pay(std::string what, const ResourceReceiver& receiver, const Player& player,
            const IUpgradable* target) {
    BotGoal goal = InZone(std::move(what), *receiver.trigger, player);
    // The level as it stands at planning time, kept by value so the stay test can notice a change.
    // With no target the zero is never compared.
    const int level = target ? target->Level() : 0;
    goal.stay = [&receiver, target, level] {
        return !receiver.IsComplete() && Cash() > 0 && (!target || target->Level() == level);
    };
    goal.most = 6;
    return goal;
}

// Keeps the cheapest offer the balance covers. The price starts at the largest value so the first
// affordable offer wins, and the strict comparison lets the earlier of two equal prices stand.
// With 100 in cash and offers of 120, 80, 80 and 50, the 120 is refused, the first 80 is kept, the
// second is ignored and the 50 replaces it.
struct Offer {
    uint64_t price = std::numeric_limits<uint64_t>::max();
    std::optional<BotGoal> goal;
    void Consider(uint64_t cost, BotGoal g) {
        if (cost <= Cash() && cost < price) {
            price = cost;
            goal = std::move(g);
        }
    }
};

// Null is tested first, and the trigger is part of the test because Pay dereferences it without
// checking.
bool Open(const ResourceReceiver* r) {
    return r && r->trigger && r->IsActive() && r->IsLoaded() && !r->IsComplete() && Live(r);
}

// Serves both rooms, which need only share Instance, RoomIsLocked, trigger and Window. Offers go
// into the caller's Offer, so upgrades from several rooms compete on price with whatever is
// already in it.
template <class Room>
void RoomOffers(Offer& offer, const Player& player) {
    Room* room = Room::Instance();
    if (!room || room->RoomIsLocked() || !room->trigger || !room->Window()) return;
    for (const Ref<UpgradeButton>& button : room->Window()->m_Buttons) {
        const UpgradeInfo* u = button ? button->m_Amount : nullptr;
        if (!u || button->buttonIsLocked || u->level >= u->maxLevel) continue;
        BotGoal goal = InZone("buy " + button->displayText->Text(), *room->trigger, player);
        // A goal with a window makes AutoPlayer work the keyboard instead of just standing there.
        // UseWindow finds the button by comparing its m_Amount with this same upgrade pointer, so
        // the pointer must be the button's own.
        goal.window = room->Window();
        goal.upgrade = u;
        const int level = u->level;
        // One goal buys one level: planned at level 2, it stops being worth staying for as soon as
        // the level reads 3, or when the price rises above the balance.
        goal.stay = [u, level] { return u->level == level && u->price <= Cash(); };
        // Counted from entering the zone, so it has to exceed AutoPlayer's WINDOW_WAIT of 3
        // seconds, or the goal would end before a slow window had its full wait.
        goal.most = 4;
        offer.Consider(u->price, std::move(goal));
    }
}

// Sites, pads and room upgrades compete in one Offer, so only price decides, and on a tie sites
// come before pads and pads before rooms. `padsOnly` leaves out just the building sites; the two
// rooms are still asked.
std::optional<BotGoal> Purchase(const Player& player, bool padsOnly) {
    const Game* game = Game::Instance();
    if (!game) return std::nullopt;
    Offer offer;
    if (!padsOnly)
        for (const Ref<Builder>& site : game->Builders)
            if (site && Open(site->receiver.Get()))
                offer.Consider(
                    site->receiver->AmountLeft(),
                    Pay("build " + site->SearchName(), *site->receiver, player, site->building.Get()));
    for (const Ref<UpgradeObject>& pad : game->UpgradeObjects)
        if (pad && Open(pad->receiver.Get()))
            offer.Consider(pad->receiver->AmountLeft(),
                           Pay("upgrade " + pad->SearchName(), *pad->receiver, player, pad->Upgradable()));
    RoomOffers<BossRoom>(offer, player);
    RoomOffers<HRRoom>(offer, player);
    return offer.goal;
}

bool Built(const Building* b) {
    return b && b->IsBuilt();
}

// Drop what is carried where it is wanted; discs go to the projector unless `packing`.
std::optional<BotGoal> Deliver(const Player& player, bool packing = false) {
    const InventoryController* carried = Carried(player);
    if (!carried || carried->IsEmpty()) return std::nullopt;
    const Game* game = Game::Instance();
    // Captures the inventory pointer by value, so the copies stored in the goals stay valid after
    // this function returns.
    auto whileCarrying = [carried] { return !carried->IsEmpty(); };
    const ItemVersion kind = carried->Version();
    if (kind == ItemVersion::Trash) {
        const TrashCan* bin = game->GetClosestTrashCan(player.GetTransform().Position());
        if (!bin || !bin->trigger) return std::nullopt;
        BotGoal goal = InZone("throw away trash", *bin->trigger, player);
        goal.stay = whileCarrying;
        return goal;
    }
    if (kind == ItemVersion::MovieDisc) {
        const CinemaProjector* projector = game->cinemaProjector.Get();
        const ShippingCounter* shipping = game->shippingCounter.Get();
        const ItemStack* to = nullptr;
        const bool projectorTakes = Built(projector) && projector->Storage && projector->Storage->HasSpace();
        const bool packerTakes = Built(shipping) && shipping->InputStack && shipping->InputStack->HasSpace();
        // The projector comes first unless `packing` is set and the packer has space. With
        // `packing` and a full packer, discs still go to the projector; with both full, `to` stays
        // null and there is no delivery.
        if (projectorTakes && !(packing && packerTakes))
            to = projector->Storage.Get();
        else if (packerTakes)
            to = shipping->InputStack.Get();
        if (!to || !to->Trigger) return std::nullopt;
        BotGoal goal = OnPile(to == shipping->InputStack.Get() ? "pack discs" : "feed the projector",
                              *to->Trigger, player);
        // Ends on either side: the hands are empty or the stack is full. Discs left over are
        // planned for again by the next goal.
        goal.stay = [to, whileCarrying] { return whileCarrying() && to->HasSpace(); };
        return goal;
    }
    if (kind == ItemVersion::Box) {
        const ShippingStation* dock = ShippingStation::Instance();
        const ShippingTruck* truck = dock ? dock->Truck() : nullptr;
        if (!truck || !Live(truck->Storage.Get()) || !truck->Storage->HasSpace() || !truck->Storage->Trigger)
            return std::nullopt;
        const StorageStack* cargo = truck->Storage.Get();
        BotGoal goal = OnPile("load the truck", *cargo->Trigger, player);
        goal.stay = [cargo, whileCarrying] { return whileCarrying() && cargo->HasSpace(); };
        return goal;
    }
    return std::nullopt;
}

// Pick up from a pile while it has items and the player has room.
BotGoal Take(std::string what, const ItemStack& pile, const Player& player) {
    BotGoal goal = OnPile(std::move(what), *pile.Trigger, player);
    const InventoryController* carried = Carried(player);
    // The inventory is not tested for null here, so callers must have done it: Work through
    // `free`, BoxInHand at its start.
    goal.stay = [&pile, carried] { return !pile.IsEmpty() && carried->HasSpace(); };
    return goal;
}

// The order of the blocks is the order of priority: dirty seats, cash piles, discs, tickets, then
// boxes. TutorialGoal also calls this just to learn whether there is anything to do, so it must
// not change any state.
std::optional<BotGoal> Work(const Player& player) {
    const Game* game = Game::Instance();
    const InventoryController* carried = Carried(player);
    const bool free = carried && carried->IsEmpty();
    if (const Cinema* hall = Cinema::Instance(); hall && free)
        for (const Ref<CinemaChair>& chair : hall->Chairs)
            if (chair && chair->IsDirty() && chair->GarbageStack && chair->GarbageStack->trigger) {
                // A plain pointer to the chair, so the stored test does not refer to the loop's
                // Ref after the loop is gone.
                const CinemaChair* seat = chair.Get();
                BotGoal goal = OnPile("clear a seat", *seat->GarbageStack->trigger, player);
                goal.stay = [seat, carried] { return seat->IsDirty() && carried->HasSpace(); };
                return goal;
            }
    // A missing counter leaves a null entry, which the loop skips. Cash is collected whatever the
    // player carries, so `free` is not asked for.
    const ResourceStack* piles[] = {game->cinemaCounter ? game->cinemaCounter->cashStack.Get() : nullptr,
                                    game->shippingCounter ? game->shippingCounter->CashStack.Get() : nullptr,
                                    game->startingCashPile.Get()};
    for (const ResourceStack* pile : piles)
        if (pile && pile->Trigger && !pile->IsEmpty() && Live(pile)) {
            BotGoal goal = OnPile("collect cash", *pile->Trigger, player);
            goal.stay = [pile] { return !pile->IsEmpty(); };
            return goal;
        }

    const CinemaProjector* projector = game->cinemaProjector.Get();
    const ShippingCounter* shipping = game->shippingCounter.Get();
    // Two items left count as hungry, three do not, so discs are fetched before the projector runs
    // dry.
    const bool projectorHungry =
        Built(projector) && projector->Storage && projector->Storage->ItemCount() < 3;
    const bool packerHungry =
        Built(shipping) && shipping->Level() < 2 && shipping->InputStack && shipping->InputStack->IsEmpty();
    if (free && (projectorHungry || packerHungry)) {
        // All cameras are searched for finished discs before any is considered for shooting, so a
        // ready pile at the last camera beats working at the first.
        for (const Ref<ShootingCamera>& camera : game->ShootingCameras)
            if (Built(camera.Get()) && camera->Factory && camera->Factory->Trigger &&
                !camera->Factory->IsEmpty())
                return Take("take discs", *camera->Factory, player);
        for (const Ref<ShootingCamera>& camera : game->ShootingCameras)
            if (Built(camera.Get()) && camera->Level() < 2 && camera->trigger && camera->Factory) {
                const ItemStack* discs = camera->Factory.Get();
                BotGoal goal = InZone("shoot discs", *camera->trigger, player);
                // Stays until the pile would fill the player's free space, but aims for at least
                // four: with space for 6 it stops at 6 discs, with space for 2 at 4. `free` above
                // guarantees the inventory is not null.
                goal.stay = [discs, carried] { return discs->ItemCount() < std::max(4, carried->Space()); };
                goal.most = 12;
                return goal;
            }
    }

    if (const CinemaCounter* counter = game->cinemaCounter.Get();
        Built(counter) && counter->Level() < 2 && counter->trigger) {
        const Cinema* hall = Cinema::Instance();
        const CustomerQueue* line = hall ? hall->CustomerQueue.Get() : nullptr;
        // A sale needs both a customer in line and a clean chair; if either is lacking, the search
        // goes on to the shipping work below.
        if (line && line->FirstCustomer() && hall->HasCleanChair()) {
            BotGoal goal = InZone("sell tickets", *counter->trigger, player);
            goal.stay = [line, hall] { return line->FirstCustomer() && hall->HasCleanChair(); };
            return goal;
        }
    }

    if (Built(shipping)) {
        const ShippingStation* dock = ShippingStation::Instance();
        const ShippingTruck* truck = dock ? dock->Truck() : nullptr;
        // Boxes are fetched only while the truck can take them. Otherwise Deliver would find no
        // place for them, and full hands would block every job that needs `free`.
        const bool docked = truck && Live(truck->Storage.Get()) && truck->Storage->HasSpace();
        if (free && docked && shipping->OutputStack && shipping->OutputStack->Trigger &&
            !shipping->OutputStack->IsEmpty())
            return Take("take boxes", *shipping->OutputStack, player);
        if (shipping->Level() < 2 && shipping->trigger && shipping->InputStack &&
            !shipping->InputStack->IsEmpty() && shipping->OutputStack && shipping->OutputStack->HasSpace()) {
            const ItemStack* input = shipping->InputStack.Get();
            BotGoal goal = InZone("pack boxes", *shipping->trigger, player);
            goal.stay = [input] { return !input->IsEmpty(); };
            goal.most = 12;
            return goal;
        }
    }
    return std::nullopt;
}

// Where the arrow points, as a zone to stand in.
std::optional<BotGoal> ArrowGoal(const Node& target, const Player& player) {
    // The first match wins when a node has several of these components, so paying at a site or pad
    // comes before standing in a plain zone.
    if (const Builder* site = target.GetComponent<Builder>();
        site && site->receiver && site->receiver->trigger)
        return Pay("build " + site->SearchName(), *site->receiver, player, site->building.Get());
    if (const UpgradeObject* pad = target.GetComponent<UpgradeObject>();
        pad && pad->receiver && pad->receiver->trigger)
        return Pay("upgrade " + pad->SearchName(), *pad->receiver, player, pad->Upgradable());
    // This goal and those below carry no `stay`; TutorialGoal supplies one.
    if (const ItemStack* pile = target.GetComponent<ItemStack>(); pile && pile->Trigger)
        return OnPile("the arrow's pile", *pile->Trigger, player);
    if (const PlayerTrigger* zone = target.GetComponent<PlayerTrigger>())
        return InZone("the arrow's zone", *zone, player);
    if (const WorkerBuilding* station = target.GetComponent<WorkerBuilding>(); station && station->trigger)
        return InZone("the arrow's station", *station->trigger, player);
    return std::nullopt;
}

// A box in hand: whatever else is carried goes first, then a box is fetched from the packing
// counter, packed there first if need be; none once a box is carried.
std::optional<BotGoal> BoxInHand(const Player& player) {
    const InventoryController* carried = Carried(player);
    if (!carried || (!carried->IsEmpty() && carried->Version() == ItemVersion::Box)) return std::nullopt;
    // May come back empty, for instance with trash and no bin; TutorialGoal then goes on to follow
    // the arrow.
    if (!carried->IsEmpty()) return Deliver(player, true);
    const Game* game = Game::Instance();
    const ShippingCounter* shipping = game->shippingCounter.Get();
    if (!Built(shipping) || !shipping->OutputStack || !shipping->OutputStack->Trigger) return std::nullopt;
    if (!shipping->OutputStack->IsEmpty()) return Take("take a box", *shipping->OutputStack, player);
    if (shipping->InputStack && !shipping->InputStack->IsEmpty() && shipping->trigger) {
        const ItemStack* boxes = shipping->OutputStack.Get();
        BotGoal goal = InZone("pack a box", *shipping->trigger, player);
        // The reverse of the usual pile test: the stay ends when the first box appears, since one
        // box is enough here.
        goal.stay = [boxes] { return boxes->IsEmpty(); };
        goal.most = 12;
        return goal;
    }
    if (shipping->InputStack && shipping->InputStack->IsEmpty())
        for (const Ref<ShootingCamera>& camera : game->ShootingCameras)
            if (Built(camera.Get()) && camera->Factory && camera->Factory->Trigger &&
                !camera->Factory->IsEmpty())
                return Take("take discs", *camera->Factory, player);
    // Hands are empty at this point, so Work may pick any job, such as shooting the discs that
    // packing needs.
    return Work(player);
}

// Compares node addresses. It needs a Game, which AutoPlayer::Plan has already found by the time
// it asks for a tutorial goal.
bool IsBoxPile(const Node& target) {
    const ShippingCounter* shipping = Game::Instance()->shippingCounter.Get();
    return shipping && shipping->OutputStack && &shipping->OutputStack->GetNode() == &target;
}

// Empty when nothing in the room is affordable. Plan then falls back to BusinessGoal, which during
// the hiring stage earns without spending.
template <class Room>
std::optional<BotGoal> RoomGoal(const Player& player) {
    Offer offer;
    RoomOffers<Room>(offer, player);
    return offer.goal;
}

} // namespace

// An empty result does not mean idling: AutoPlayer::Plan then asks BusinessGoal, limited by
// SpendingFor. The staff-room stages are recognised by address, as particular members of the
// tutorial, and are settled before the arrow is looked at.
std::optional<BotGoal> TutorialGoal(const Tutorial& tutorial, Player& player) {
    // The staff-room stages: the boss room for the player's upgrades, the hiring room to hire.
    const TutorialStage* stage = tutorial.CurrentStage();
    if (stage == &tutorial.upgradePlayerSpeed || stage == &tutorial.upgradePlayer)
        return RoomGoal<BossRoom>(player);
    if (stage == &tutorial.buyWorker) return RoomGoal<HRRoom>(player);
    const Node* target = tutorial.arrow ? tutorial.arrow->Target() : nullptr;
    if (tutorial.IsDelaying() || !target) return std::nullopt;
    // The truck stage wants a box on the truck and the box stage a box in hand. The box pile
    // may well be empty when the box stage begins: discs carried count towards the packing
    // stage before it, so that stage can pass without a box packed.
    if (dynamic_cast<const TutorialPlaceItemStageTruck*>(stage) || IsBoxPile(*target))
        if (std::optional<BotGoal> goal = BoxInHand(player)) return goal;
    std::optional<BotGoal> goal = ArrowGoal(*target, player);
    if (!goal) return std::nullopt;
    if (const Builder* site = target->GetComponent<Builder>(); site && site->receiver) {
        // Come with the whole price when there is money to be made first.
        if (site->receiver->IsComplete() || Cash() == 0) return std::nullopt;
        // With 40 in cash and 100 left to pay, the bot goes off to earn if Work has a job for it;
        // if there is none, it pays in the 40 it has.
        if (Cash() < site->receiver->AmountLeft() && Work(player)) return std::nullopt;
        return goal;
    }
    // Replaces whatever ArrowGoal set, including a pad's paying test: the stage itself says when
    // its task is done. After 20 seconds inside, the goal is dropped and planned afresh even if
    // the stage has not moved.
    goal->stay = [&tutorial, stage] { return tutorial.CurrentStage() == stage; };
    goal->most = 20;
    return goal;
}

// Delivering comes first because many jobs in Work need empty hands, and buying comes before
// earning so that affordable upgrades are not put off. When all three find nothing, AutoPlayer
// releases the stick and plans again on its next tick.
std::optional<BotGoal> BusinessGoal(Player& player, Spending spending) {
    if (!Game::Instance()) return std::nullopt;
    if (std::optional<BotGoal> goal = Deliver(player)) return goal;
    if (spending != Spending::NOTHING)
        if (std::optional<BotGoal> goal = Purchase(player, spending == Spending::PADS_ONLY)) return goal;
    return Work(player);
}

// The casts match every stage of a type, while the hiring stage is one particular member and is
// matched by address. A null stage matches none of them and leaves spending open.
Spending SpendingFor(const Tutorial& tutorial) {
    const TutorialStage* stage = tutorial.CurrentStage();
    if (dynamic_cast<const TutorialFreeTimeStage*>(stage)) return Spending::ANYTHING;
    // A site to build or a worker to hire: the money goes there.
    if (dynamic_cast<const TutorialBuildStage*>(stage) || stage == &tutorial.buyWorker)
        return Spending::NOTHING;
    return Spending::ANYTHING;
}

} // namespace mq
