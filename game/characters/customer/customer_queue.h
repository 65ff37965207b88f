#pragma once
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/library/ref_codec.h"
#include "engine/scene/component.h"

namespace mq {

class CinemaCustomer;

// The waiting line in front of the ticket counter: places spaced evenly along a polyline from
// the head (at the counter) backwards, each facing the head, and the customers on them, head
// first. Everyone moves up a place when the head leaves.
class CustomerQueue : public Component {
    MQ_COMPONENT(CustomerQueue)
public:
    struct PointData {
        glm::vec3 Position{0};
        glm::quat Rotation{1, 0, 0, 0};
    };

    std::vector<Ref<Node>> queuePoints; // head first
    float distanceBetweenPoints = 0.8f;
    static void Describe(Fields<CustomerQueue>& f) {
        f.Add("queuePoints", &CustomerQueue::queuePoints)
            .Add("distanceBetweenPoints", &CustomerQueue::distanceBetweenPoints);
    }

    // The line, head first.
    std::vector<Ref<CinemaCustomer>> Customers;

    bool HasSpace() const { return Customers.size() < m_Points.size(); }
    CinemaCustomer* FirstCustomer() const;
    const std::vector<PointData>& Points() const { return m_Points; }

    // Appends the customer and sends it to its place; false, with an error, when the line is full.
    bool EnqueueCustomer(CinemaCustomer& customer);
    // The head leaves the line; everyone else walks up one place.
    void DequeueCustomer();

    // Lays the places out along the points; done on creation, again after the points change.
    void CreatePoints();
    void OnCreate() override { CreatePoints(); }

private:
    void SendToPlace(CinemaCustomer& customer, size_t place);

    std::vector<PointData> m_Points;
};

} // namespace mq
