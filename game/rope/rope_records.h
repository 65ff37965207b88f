#pragma once
#include <functional>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/curve.h"
#include "engine/reflect/fields.h"

namespace mq {

// How a carried pile sways.
struct PointBodyConfig {
    static constexpr std::string_view TYPE_NAME = "PointBodyConfig";

    int ConstApplyCount = 5;     // constraint passes per simulation step
    float Drag = 0.8f;           // velocity damping scale
    Curve DragCurve;             // damping along the rope, base (0) to tip (1); read by workers
    float OffDistance = 2;       // extra rope length beyond the items
    int Resolution = 20;         // number of rope points
    glm::vec3 Gravity{0, -1, 0}; // displacement per second added to every point

    static void Describe(Fields<PointBodyConfig>& f) {
        f.Add("ConstApplyCount", &PointBodyConfig::ConstApplyCount)
            .Add("Drag", &PointBodyConfig::Drag)
            .Add("DragCurve", &PointBodyConfig::DragCurve)
            .Add("OffDistance", &PointBodyConfig::OffDistance)
            .Add("Resolution", &PointBodyConfig::Resolution)
            .Add("Gravity", &PointBodyConfig::Gravity);
    }
};

// One rope point.
struct PhysicsSegment {
    glm::vec3 PosNow{0};
    glm::vec3 PosOld{0};
};

// One pair of neighbouring rope points.
struct TwinPointData {
    glm::vec3 Direction{0}; // unit vector from the lower point to the upper one
    float Length = 0;
};

// Where one item of the pile sits on the rope.
struct OffsetPoint {
    glm::vec3 Position{0};
    glm::quat Rotation = glm::identity<glm::quat>();
    float VerticalSize = 0; // the height this item takes up on the rope
};

// One result buffer of a body.
struct ThreadCopiedData {
    std::vector<OffsetPoint> Offsets;
    std::vector<TwinPointData> TwinPointDatas; // Resolution - 1 entries
    bool NotEnoughLength = false;              // the rope ended before every item was placed
};

// One simulation request. The arrays are the body's own, updated in place by the worker; the
// body hands them over with the request and leaves them alone until the result is back.
struct PointData {
    int InstanceID = 0;
    int ThreadID = 0;
    std::vector<PhysicsSegment>* PhysicsSegments = nullptr;
    std::vector<TwinPointData>* TwinPointDatas = nullptr;
    std::vector<OffsetPoint>* OffsetPoints = nullptr;
    bool* NotEnoughLength = nullptr;
    glm::vec3 StartPoint{0};
    glm::vec3 Gravity{0};
    glm::vec3 Forward{0};
    float MinY = 0;
    float FullLength = 0;
    int ConstApplyCount = 0;
    float Drag = 0;
    const Curve* DragCurve = nullptr;
    // The body's table of the velocity each point keeps, 1 - Drag * DragCurve(i / (n - 1)),
    // filled on its first step (the drag and its curve do not change for a body). Without a
    // table the curve is read on every step.
    std::vector<float>* DragFactors = nullptr;
    std::function<void()> Callback; // runs on the worker once the result is written
};

// A batch of requests handed to one lane.
struct ThreadData {
    int ID = 0;
    float DeltaTime = 0;
    std::vector<PointData> Data; // processed front to back
};

} // namespace mq
