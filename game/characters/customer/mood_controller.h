#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/library/ref_codec.h"
#include "engine/scene/component.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/characters/customer/mood_type.h"
#include "game/core/pool/pooled_object.h"
#include "game/presentation/indicators/canvas_connection.h"

namespace mq {

class MoodController;

// One row of the mood table: the bubble's picture and, unless the picture says it all, a short
// line of text under it, and how far above its anchor the bubble floats.
struct MoodData {
    bool isEmoji = false;
    std::string MoodName;
    glm::vec3 moodOffset{0};
    UiIcon icon = UiIcon::Smile; // the picture for this mood
    glm::vec4 iconColour{1, 1, 1, 1};
    static void Describe(Fields<MoodData>& f) {
        f.Add("isEmoji", &MoodData::isEmoji)
            .Add("MoodName", &MoodData::MoodName)
            .Add("moodOffset", &MoodData::moodOffset)
            .Add("icon", &MoodData::icon)
            .Add("iconColour", &MoodData::iconColour);
    }
};

// The bubble shown over a mood's owner: a screen element under the interface's marker layer
// whose connection keeps it over its owner's anchor, pooled as "__MoodVisualizer".
class MoodVisualizer : public PooledObject {
    MQ_COMPONENT(MoodVisualizer)
public:
    static constexpr std::string_view POOL_NAME = "__MoodVisualizer";

    Ref<UiText> moodText;
    Ref<UiImage> moodEmoji;
    Ref<Node> moodTextObject;         // holds the text; hidden for picture-only moods
    Ref<CanvasConnection> connection; // null: the one on the bubble's own object
    static void Describe(Fields<MoodVisualizer>& f) {
        f.Add("connection", &MoodVisualizer::connection)
            .Add("moodText", &MoodVisualizer::moodText)
            .Add("moodEmoji", &MoodVisualizer::moodEmoji)
            .Add("moodTextObject", &MoodVisualizer::moodTextObject);
    }

    // Floats over the controller's anchor point from now on.
    void Connect(MoodController& controller);
    // Shown with the mood's picture, text and offset (world units above the anchor), or hidden.
    void Turn(bool active, const MoodData& data);
    MoodController* Controller() const { return m_Controller.Get(); }

    std::string PoolingName() const override { return std::string(POOL_NAME); }
    void OnCreate() override;
    void OnPoolSpawn() override;
    void OnPoolReturn() override;

private:
    Ref<MoodController> m_Controller;
};

// The bubble template and the mood table, indexed by MoodType.
struct MoodControllerConfig {
    static constexpr std::string_view TYPE_NAME = "MoodControllerConfig";
    Ref<MoodVisualizer> visualizer;
    std::vector<MoodData> moods = std::vector<MoodData>(2);
    static void Describe(Fields<MoodControllerConfig>& f) {
        f.Add("visualizer", &MoodControllerConfig::visualizer).Add("moods", &MoodControllerConfig::moods);
    }

    // The row of `type`; an empty row, with an error, when the table has none for it.
    const MoodData& GetData(MoodType type) const;
};

// The mood bubble of one owner: it takes a bubble from the pool on Load (under the interface's
// marker layer, UIManager.VisualParent), shows a mood's row of the table, and hands the bubble
// back on Release.
class MoodController : public Component, public ICanvasConnection {
    MQ_COMPONENT(MoodController)
public:
    Ref<Node> moodPoint; // the anchor; this object when not set
    const MoodControllerConfig* config = nullptr;
    static void Describe(Fields<MoodController>& f) {
        f.Add("moodPoint", &MoodController::moodPoint).Add("config", &MoodController::config);
    }

    Node& Anchor() const { return moodPoint ? *moodPoint : GetNode(); }
    glm::vec3 ConnectedPoint() const override;
    MoodType Mood() const { return m_Mood; }
    MoodVisualizer* Visualizer() const { return m_Visualizer.Get(); }

    // Takes a bubble (once; a second call keeps the one it has) and clears the mood.
    void Load();
    // None hides the bubble; any other mood shows its row of the table. Setting the mood it
    // already shows changes nothing.
    void SetMood(MoodType type);
    void Release();

private:
    Ref<MoodVisualizer> m_Visualizer;
    MoodType m_Mood = MoodType::None;
};

} // namespace mq
