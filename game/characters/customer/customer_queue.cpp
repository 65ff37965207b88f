/*
 * Keeps the ticket line: CreatePoints turns the authored corner points into evenly spaced places,
 * and customers are sent to the place matching their index in Customers. That index is the only
 * link between a customer and its place, so each removal at the head sends the others forward.
 * Places must be laid out before anyone joins, since HasSpace compares the two list sizes.
 */
#include "game/characters/customer/customer_queue.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/rotation.h"
#include "game/characters/customer/cinema_customer.h"

namespace mq {

MQ_REGISTER_COMPONENT(CustomerQueue);

namespace {
// Places beyond this are never laid out, whatever the authored spacing.
constexpr size_t MAX_PLACES = 256;
} // namespace

CinemaCustomer* CustomerQueue::FirstCustomer() const {
    return Customers.empty() ? nullptr : Customers.front().Get();
}

// The place must be a valid index into m_Points; EnqueueCustomer ensures this by checking HasSpace
// first.
void CustomerQueue::SendToPlace(CinemaCustomer& customer, size_t place) {
    const PointData& point = m_Points[place];
    customer.ForceMoveOnPoint(point.Position, QuatToEuler(point.Rotation), nullptr);
}

bool CustomerQueue::EnqueueCustomer(CinemaCustomer& customer) {
    if (!HasSpace()) {
        Log::Error("No Space to add customer");
        return false;
    }
    Customers.emplace_back(&customer);
    SendToPlace(customer, Customers.size() - 1);
    return true;
}

void CustomerQueue::DequeueCustomer() {
    if (Customers.empty()) return;
    Customers.erase(Customers.begin());
    // An entry whose customer no longer exists is skipped but still takes up its place.
    for (size_t i = 0; i < Customers.size(); ++i)
        if (CinemaCustomer* customer = Customers[i].Get()) SendToPlace(*customer, i);
}

void CustomerQueue::CreatePoints() {
    // Cleared before the checks, so a line with bad settings has no places and accepts nobody.
    m_Points.clear();
    std::vector<glm::vec3> corners;
    for (const Ref<Node>& point : queuePoints)
        if (point) corners.push_back(point->GetTransform().Position());
    if (corners.size() < 2) {
        Log::Error("Queue has less than 2 sample points");
        return;
    }
    // Written as a negation so that a NaN spacing is refused along with zero and negative ones.
    if (!(distanceBetweenPoints > 0)) {
        Log::Error("The line {} has a spacing of {}; it has no places", GetNode().Name(),
                   distanceBetweenPoints);
        return;
    }
    std::vector<float> ends; // cumulative length at the end of each segment
    float length = 0;
    for (size_t i = 1; i < corners.size(); ++i) {
        length += glm::length(corners[i] - corners[i - 1]);
        ends.push_back(length);
    }
    // Counting steps rather than adding up the spacing keeps the last place exact.
    const auto steps = static_cast<size_t>(std::floor(length / distanceBetweenPoints + 1e-4f));
    if (steps + 1 > MAX_PLACES)
        Log::Error("The line {} would have {} places; it keeps {}", GetNode().Name(), steps + 1, MAX_PLACES);
    for (size_t k = 0; k <= steps && k < MAX_PLACES; ++k) {
        const float t = std::min(static_cast<float>(k) * distanceBetweenPoints, length);
        size_t segment = 0;
        // Finds the segment containing t. With ends {1, 2.4} and t = 1.6 it stops at segment 1,
        // and the place lies 0.6 past that corner.
        while (segment + 1 < ends.size() && ends[segment] < t)
            ++segment;
        const glm::vec3 from = corners[segment], to = corners[segment + 1];
        const float start = segment == 0 ? 0.0f : ends[segment - 1];
        const glm::vec3 along = to - from;
        const float span = glm::length(along);
        // Coinciding corners give no direction, so the division is avoided and the place keeps its
        // default rotation.
        const glm::vec3 u = span < 1e-5f ? glm::vec3(0) : along / span;
        PointData place;
        place.Position = from + u * (t - start);
        if (span >= 1e-5f) place.Rotation = LookRotation(-u);
        m_Points.push_back(place);
    }
}

} // namespace mq
