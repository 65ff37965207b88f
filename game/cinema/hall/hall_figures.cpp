// The hall's customers and the tickets sold in this run among the game's figures.
#include "engine/scene/scene.h"
#include "game/characters/customer/cinema_customer.h"
#include "game/cinema/counter/cinema_counter.h"
#include "game/cinema/hall/cinema.h"
#include "game/core/game_figures.h"

namespace mq {
namespace {
void HallFigures(Scene& scene, GameFigures& figures) {
    const Cinema* hall = scene.FindObjectOfType<Cinema>(true);
    if (!hall) return;
    std::vector<CinemaCustomer*> customers;
    hall->GetNode().GetComponentsInChildren(customers, false);
    figures.Count("customers", "customers", customers.size());
    if (const CinemaCounter* counter = hall->Counter.Get())
        figures.Count("served", "served", counter->Served());
}
const FigureSourceRegistration HALL_FIGURES{300, HallFigures};
} // namespace
} // namespace mq
