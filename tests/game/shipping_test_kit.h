#pragma once
// The cinema level with the packing counter and the truck dock at hand: discs and boxes put
// on piles as the camera and the counter would, the player stood in zones, and the cash a
// pile holds.
#include <string>

#include "game/cinema/shipping/shipping_counter.h"
#include "game/cinema/shipping/shipping_station.h"
#include "game/core/save/save_data.h"
#include "game/core/save/save_manager.h"
#include "game/items/resource_item.h"
#include "tests/game/film_set_test_kit.h"

namespace mq::test {

struct ShippingRun : FilmSetRun {
    ShippingStation* dock = nullptr;
    ShippingCounter* counter = nullptr;
    const Item* disc = nullptr;
    const Item* box = nullptr;

    ShippingRun(DataLibrary& data, PrefStore& prefs, TutorialStart tutorial = TUTORIAL_DONE)
        : FilmSetRun(data, prefs, tutorial) {
        dock = ShippingStation::Instance();
        counter = game ? game->shippingCounter.Get() : nullptr;
        disc = data.Template("$items/MovieDisc").GetComponent<Item>();
        box = data.Template("$items/Box").GetComponent<Item>();
    }
    Builder* ShippingSite() const { return SiteNamed("Shipping_Counter_Builder"); }
    void BuildCounter() {
        ShippingSite()->ForceBuild();
        scene->Step(0.1);
    }
    // Discs made at the camera's lens as the film set makes them.
    void PutDiscs(int n) const {
        for (int i = 0; i < n; ++i)
            counter->InputStack->CreateObject(*disc, nullptr, false);
    }
    void PutBoxes(int n) const {
        for (int i = 0; i < n; ++i)
            counter->OutputStack->CreateObject(*box, nullptr, false);
    }
    void StandAt(const Node& zone, float settle = 0.3f) {
        player->GetTransform().SetPosition(zone.GetTransform().Position());
        scene->Step(settle);
    }
    // Where a new game starts: away from every zone of the counter, the dock and the film set.
    void StandAside() { StandAt(*game->playerStartPoint); }
    ShippingTruck* Truck() const { return dock->Truck(); }
    // What a truck pays for each box it is loaded with.
    uint64_t BoxPrice() const { return dock->truckTemplate->Config().PricePerBox; }
    // Drives the current truck to the dock and waits for its doors.
    bool WaitDocked(float seconds = 8) {
        for (float t = 0; t < seconds; t += 0.1f) {
            if (Truck() && Truck()->IsDocked()) return true;
            scene->Step(0.1);
        }
        return false;
    }
    // The saved record of `identifier` in the level document, replaced by `record`.
    static void ReplaceRecord(PrefStore& prefs, const std::string& identifier, const std::string& record) {
        const std::string key = SaveManager::GetKey(CINEMA_LEVEL);
        SaveDataReading reading = ReadSaveData(prefs.GetString(key));
        ASSERT_TRUE(reading.save.has_value()) << reading.error;
        bool found = false;
        for (auto& [id, text] : reading.save->Data)
            if (id == identifier) {
                text = record;
                found = true;
            }
        ASSERT_TRUE(found) << identifier;
        prefs.SetString(key, WriteSaveData(*reading.save));
    }
    static std::string Record(PrefStore& prefs, const std::string& identifier) {
        SaveDataReading reading = ReadSaveData(prefs.GetString(SaveManager::GetKey(CINEMA_LEVEL)));
        const std::string* text = reading.save ? reading.save->Find(identifier) : nullptr;
        return text ? *text : std::string();
    }
};

} // namespace mq::test
