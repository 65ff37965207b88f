#pragma once
#include <cstdint>

namespace mq {

// Frame timing as the game sees it. Game time is the scaled clock; real time is not.
struct Clock {
    float deltaTime = 0;         // game seconds this frame
    float unscaledDeltaTime = 0; // real seconds this frame
    double time = 0;             // game seconds since start
    double realTime = 0;         // real seconds since start
    float timeScale = 1;
    int64_t frameCount = 0;
    int targetFrameRate = 120;

    void Advance(float realDelta) {
        unscaledDeltaTime = realDelta;
        deltaTime = realDelta * timeScale;
        time += deltaTime;
        realTime += realDelta;
        ++frameCount;
    }
};

} // namespace mq
