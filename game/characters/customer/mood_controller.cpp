/*
 * Shows a customer's mood in a pooled bubble. MoodController takes a bubble in Load, looks up the
 * row for each new mood and has MoodVisualizer draw it, then gives the bubble back in Release. The
 * canvas connection reads ConnectedPoint to follow the owner, so Connect must come before the
 * bubble is shown.
 */
#include "game/characters/customer/mood_controller.h"

#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "game/characters/marker_layer.h"
#include "game/core/pool/object_pool.h"

namespace mq {

MQ_REGISTER_COMPONENT(MoodVisualizer);
MQ_REGISTER_COMPONENT(MoodController);

namespace {
// Also the fallback row; GetData returns it by reference, so it has to outlive every call.
const MoodData NO_MOOD{};
} // namespace

const MoodData& MoodControllerConfig::GetData(MoodType type) const {
    const int index = static_cast<int>(type);
    if (index < 0 || index >= static_cast<int>(moods.size())) {
        Log::Error("The mood table has no row for mood {} (it has {})", index, moods.size());
        return NO_MOOD;
    }
    return moods[static_cast<size_t>(index)];
}

void MoodVisualizer::OnCreate() {
    if (!connection) connection = GetComponent<CanvasConnection>();
}

void MoodVisualizer::Connect(MoodController& controller) {
    m_Controller = &controller;
    if (CanvasConnection* follower = connection.Get())
        follower->Connect(controller);
    else
        Log::Error("MoodVisualizer {} has no connection to keep it over its owner", GetNode().Name());
}

// Hiding passes NO_MOOD, which overwrites picture, offset and text too, so nothing of the last
// mood remains.
void MoodVisualizer::Turn(bool active, const MoodData& data) {
    GetNode().SetActive(active);
    if (CanvasConnection* follower = connection.Get()) follower->offset = data.moodOffset;
    if (UiImage* emoji = moodEmoji.Get()) {
        emoji->icon = data.icon;
        emoji->colour = data.iconColour;
    }
    if (Node* textObject = moodTextObject.Get()) textObject->SetActive(!data.isEmoji);
    if (!data.isEmoji)
        if (UiText* text = moodText.Get()) text->SetText(data.MoodName);
}

void MoodVisualizer::OnPoolSpawn() {
    GetNode().SetActive(true);
}

void MoodVisualizer::OnPoolReturn() {
    GetNode().SetActive(false);
    // Forgets the owner, so a bubble waiting in the pool does not stay tied to it.
    m_Controller.Reset();
    if (CanvasConnection* follower = connection.Get()) follower->Disconnect();
}

glm::vec3 MoodController::ConnectedPoint() const {
    return Anchor().GetTransform().Position();
}

void MoodController::Load() {
    if (!m_Visualizer) {
        if (!config || !config->visualizer) {
            Log::Error("The mood bubble of {} has no bubble template", GetNode().Name());
            return;
        }
        Node* layer = MarkerLayer();
        // Without a marker layer the bubble is parented to the anchor itself.
        m_Visualizer = ObjectPool::SpawnObject(*config->visualizer, layer ? layer : &Anchor());
        if (!m_Visualizer) return;
        m_Visualizer->Connect(*this);
    }
    // Set directly because SetMood(None) would return early when the mood is already None, leaving
    // a newly spawned bubble visible.
    m_Mood = MoodType::None;
    m_Visualizer->Turn(false, NO_MOOD);
}

void MoodController::SetMood(MoodType type) {
    MoodVisualizer* bubble = m_Visualizer.Get();
    // Without a bubble the mood is only stored, and the next successful Load resets it to None.
    if (type == m_Mood && bubble) return;
    m_Mood = type;
    if (!bubble) return;
    if (type == MoodType::None || !config)
        bubble->Turn(false, NO_MOOD);
    else
        bubble->Turn(true, config->GetData(type));
}

void MoodController::Release() {
    // Does nothing to the pool when no bubble is held, so a repeated call is harmless.
    if (MoodVisualizer* bubble = m_Visualizer.Get()) ObjectPool::ReturnInPool(*bubble);
    m_Visualizer.Reset();
    m_Mood = MoodType::None;
}

} // namespace mq
