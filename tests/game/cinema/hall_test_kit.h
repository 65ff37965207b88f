#pragma once
// The cinema level with its hall at hand: the seats, the line, the counter and the customers,
// and helpers that put the hall into the states the hall's tests start from.
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "engine/library/library.h"
#include "engine/scene/scene.h"
#include "game/characters/customer/cinema_customer.h"
#include "game/characters/customer/customer_queue.h"
#include "game/cinema/counter/cinema_counter.h"
#include "game/cinema/hall/cinema.h"
#include "game/items/item_manager.h"
#include "tests/game/film_set_test_kit.h"

namespace mq::test {

struct HallRun : FilmSetRun {
    Cinema* hall = nullptr;
    CustomerQueue* line = nullptr;
    CinemaCounter* counter = nullptr;

    HallRun(DataLibrary& data, PrefStore& prefs) : FilmSetRun(data, prefs) {
        hall = Cinema::Instance();
        line = hall ? hall->CustomerQueue.Get() : nullptr;
        counter = hall ? hall->Counter.Get() : nullptr;
    }
    CinemaChair* Seat(int k) const { return hall->Chairs[k - 1].Get(); }
    void BuildSeats(int count) const {
        for (int k = 1; k <= count; ++k)
            Seat(k)->Build(true);
    }
    // Litter on the seat, as a customer who leaves with a snack makes it.
    void Dirty(int k) const {
        const Item* trash = ItemManager::Instance()->GetItemTemplate(ItemVersion::Trash);
        ASSERT_TRUE(Seat(k)->GarbageStack->CreateItem(*trash));
    }
    // Steps until `done` holds or `seconds` pass; whether it held.
    bool StepUntil(const std::function<bool()>& done, float seconds) const {
        for (float t = 0; t < seconds; t += FILM_STEP) {
            if (done()) return true;
            scene->StepFrame(FILM_STEP);
        }
        return done();
    }
    std::vector<CinemaCustomer*> Customers() const {
        std::vector<CinemaCustomer*> out;
        hall->GetNode().GetComponentsInChildren(out, false);
        return out;
    }
    // A customer placed on the seat and sitting there, as one who has walked in and sat down.
    CinemaCustomer* Seated(int k) const {
        CinemaCustomer* c = hall->SpawnCustomer();
        line->Customers.pop_back();
        c->IsInQueue = false;
        CinemaChair* seat = Seat(k);
        EXPECT_TRUE(seat->Occupy(*c));
        c->GetTransform().SetPosition(seat->ApproachPoint()->GetTransform().Position());
        seat->OnCustomerOnChair(nullptr);
        c->IsOnTarget = true;
        scene->Step(1.0);
        return c;
    }
};

} // namespace mq::test
