/*
 * Keeps a marker over a point of the level by projecting that point onto the marker's canvas
 * whenever Follow runs. Connect has to come first, as it finds the rectangle and canvas without
 * which Follow does nothing. SetOutOfView hides the marker through its group's alpha and not by
 * switching the node off, since OnDisable would take it out of the ScreenFollowers list and
 * nothing would bring it back.
 */
#include "game/presentation/indicators/canvas_connection.h"

#include <optional>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "game/presentation/indicators/canvas_point.h"

namespace mq {

MQ_REGISTER_COMPONENT(CanvasConnection);
MQ_REGISTER_COMPONENT(FilledCanvasConnection);

namespace {
bool WhollyOnScreen(const UiRect& rect, const Canvas& canvas) {
    constexpr float SLACK = 0.5f; // pixels, for rounding at an edge
    const std::optional<UiBox> box = rect.ScreenRect();
    if (!box) return true; // on a canvas in the level, where the camera does the cutting
    const glm::vec2 screen = canvas.ScreenSize();
    return box->min.x >= -SLACK && box->min.y >= -SLACK && box->Max().x <= screen.x + SLACK &&
           box->Max().y <= screen.y + SLACK;
}
} // namespace

void CanvasConnection::Connect(ICanvasConnection& connection) {
    m_Connection = &connection;
    // Owners are scene objects as a rule; their handle tells when they are gone.
    const Object* object = dynamic_cast<const Object*>(&connection);
    // A connection that is no Object has no id to look up, so its owner must call Disconnect
    // before it goes.
    m_ConnectionIsObject = object != nullptr;
    m_ConnectionObject = object ? object->Id() : ObjectId{};
    m_Rect = GetComponent<UiRect>();
    if (!m_Rect) m_Rect = GetNode().AddComponent<UiRect>();
    const Node* parent = GetNode().Parent();
    m_Canvas = parent ? parent->GetComponentInParent<Canvas>() : nullptr;
    if (!m_Canvas) {
        Log::Error("CanvasConnection {}: there is no canvas above it to follow its point on",
                   GetNode().Name());
        return;
    }
    m_Rect->SetLocalPosition({0, 0, GetTransform().LocalPosition().z});
}

void CanvasConnection::Disconnect() {
    m_Connection = nullptr;
    // Nothing calls for a show once the link is gone, so a hidden marker gets its alpha back here.
    SetOutOfView(false);
}

ICanvasConnection* CanvasConnection::Connection() const {
    if (!m_Connection) return nullptr;
    // The raw pointer dangles once its object is destroyed, so the id is looked up before the
    // pointer is handed out.
    if (m_ConnectionIsObject && !ObjectRegistry::Find(m_ConnectionObject)) return nullptr;
    return m_Connection;
}

void CanvasConnection::Follow(const CameraView& view) {
    const ICanvasConnection* connection = Connection();
    UiRect* rect = m_Rect.Get();
    const Canvas* canvas = m_Canvas.Get();
    if (!connection || !rect || !canvas) return;
    const CanvasView shown = ViewOnCanvas(*canvas, view, connection->ConnectedPoint() + offset);
    if (!shown.behind) PlaceOnCanvas(*rect, *canvas, shown.position);
    // The fit is tested on the rectangle just placed, so the placement has to come first. A point
    // behind the camera skips it and hides the marker whatever its old place.
    SetOutOfView(shown.behind || !WhollyOnScreen(*rect, *canvas));
}

void CanvasConnection::SetOutOfView(bool outOfView) {
    // Acting only on a change protects m_ShownAlpha: a second hide in a row would store 0, and the
    // marker would stay invisible when shown again.
    if (outOfView == m_OutOfView) return;
    m_OutOfView = outOfView;
    if (!m_Group) {
        if (!outOfView) return;
        m_Group = GetComponent<UiGroup>();
        if (!m_Group) m_Group = GetNode().AddComponent<UiGroup>();
    }
    UiGroup* group = m_Group.Get();
    if (outOfView) {
        m_ShownAlpha = group->Alpha();
        group->SetAlpha(0);
    } else {
        group->SetAlpha(m_ShownAlpha);
    }
}

void CanvasConnection::OnEnable() {
    m_Followers = &GetScene()->Service<ScreenFollowers>();
    m_Followers->Add(*this);
}

void CanvasConnection::OnDisable() {
    if (m_Followers) m_Followers->Remove(*this);
}

void FilledCanvasConnection::Fill(int i_count, int i_maxCount) {
    if (UiText* text = _text.Get())
        text->SetText(fmt::format("{} / {}", i_count, i_maxCount));
    else
        Log::Error("FilledCanvasConnection {} has no text to show {} / {} on", GetNode().Name(), i_count,
                   i_maxCount);
}

} // namespace mq
