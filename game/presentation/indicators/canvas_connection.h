#pragma once
#include <glm/glm.hpp>

#include "engine/library/ref_codec.h"
#include "engine/scene/component.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "game/presentation/indicators/screen_followers.h"

namespace mq {

// Something a screen marker floats over: the player, a customer's mood, a station's counter.
class ICanvasConnection {
public:
    virtual ~ICanvasConnection() = default;
    // The point of the level the marker keeps to.
    virtual glm::vec3 ConnectedPoint() const = 0;
};

// A screen-space interface element that floats over a point of the level: each frame, once
// everything has moved, it is put where the main camera shows its connection's point plus
// `offset` (world units). It shows whole or not at all: while that point is behind the camera,
// or the element placed there would not lie wholly on the screen, it is hidden (its group is
// made see-through; an element without a group gets one). The camera shows nothing behind it,
// and an element near or past an edge would only poke a stray slice of itself in at the
// border, over whatever display sits there.
//
// Owners show and hide the element by switching its object on and off; it follows only while
// on, and only while the connection's object lives.
class CanvasConnection : public Component, public ScreenFollower {
    MQ_COMPONENT(CanvasConnection)
public:
    glm::vec3 offset{0};

    template <class Self>
    static void DescribeConnection(Fields<Self>& f) {
        f.Add("offset", &CanvasConnection::offset);
    }
    static void Describe(Fields<CanvasConnection>& f) { DescribeConnection(f); }

    // Follows `connection` from now on: finds its own rectangle and the nearest canvas above it,
    // and starts from the canvas origin until the next placement. Without a canvas above it,
    // it logs an error and stays where it is.
    void Connect(ICanvasConnection& connection);
    void Disconnect();
    // The connection followed, or null once its object has been destroyed.
    ICanvasConnection* Connection() const;
    // The connected point is behind the camera, or the element would not fit on the screen, so
    // it is hidden.
    bool IsOutOfView() const { return m_OutOfView; }

    void Follow(const CameraView& view) override;

    void OnEnable() override;
    void OnDisable() override;

private:
    void SetOutOfView(bool outOfView);

    Ref<UiRect> m_Rect;
    Ref<Canvas> m_Canvas;
    Ref<UiGroup> m_Group; // made see-through while the point is out of view
    ICanvasConnection* m_Connection = nullptr;
    ObjectId m_ConnectionObject; // the scene object that is the connection, when it is one
    bool m_ConnectionIsObject = false;
    bool m_OutOfView = false;
    float m_ShownAlpha = 1;
    ScreenFollowers* m_Followers = nullptr;
};

// A marker with a count on it: "3 / 10".
class FilledCanvasConnection : public CanvasConnection {
    MQ_COMPONENT(FilledCanvasConnection)
public:
    Ref<UiText> _text;
    static void Describe(Fields<FilledCanvasConnection>& f) {
        DescribeConnection(f);
        f.Add("_text", &FilledCanvasConnection::_text);
    }

    void Fill(int i_count, int i_maxCount);
};

} // namespace mq
