#pragma once
#include <vector>

#include "engine/library/ref_codec.h"
#include "engine/render/camera.h"
#include "engine/render/projection.h"
#include "engine/scene/scene.h"

namespace mq {

// An interface element that keeps to a point of the level as the main camera shows it.
class ScreenFollower {
public:
    virtual ~ScreenFollower() = default;
    // Places the element for this frame's view of the main camera.
    virtual void Follow(const CameraView& view) = 0;
};

// The scene's screen followers: markers over characters and stations, and the screen-edge
// pointers (scene.Service<ScreenFollowers>()). They are placed once a frame at its end, after
// every per-frame and late step has run, so a marker sits over its point as the frame shows
// it even when both the point and the camera rig moved in that frame, whatever order they were
// switched on in. The camera rig names the camera they follow; without one they stay put.
class ScreenFollowers : public SceneService {
public:
    explicit ScreenFollowers(Scene& scene);
    ScreenFollowers(const ScreenFollowers&) = delete;
    ScreenFollowers& operator=(const ScreenFollowers&) = delete;

    void SetCamera(Camera* camera) { m_Camera = camera; }
    Camera* MainCamera() const { return m_Camera.Get(); }

    // Followers join while they are switched on; one may leave while the others are placed.
    void Add(ScreenFollower& follower);
    void Remove(ScreenFollower& follower);
    size_t Count() const;

    // Places every follower now (the end of each frame does it).
    void PlaceAll();

private:
    std::vector<ScreenFollower*> m_Followers; // null: left during a pass
    Ref<Camera> m_Camera;
    bool m_Placing = false;
};

} // namespace mq
