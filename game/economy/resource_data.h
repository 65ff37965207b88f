#pragma once
#include <optional>

#include <glm/glm.hpp>

#include "engine/library/ref_codec.h"
#include "engine/scene/node.h"
#include "engine/ui/ui_image.h"
#include "game/core/pool/pooled_object.h"
#include "game/economy/optional_codec.h"
#include "game/economy/resource_type.h"

namespace mq {

// The picture of a resource beside its amount: one of the interface's drawn icons, tinted.
struct ResourceIcon {
    UiIcon icon = UiIcon::Coin;
    glm::vec4 colour{1, 1, 1, 1};

    void ShowOn(UiImage& image) const {
        image.icon = icon;
        image.colour = colour;
    }

    static void Describe(Fields<ResourceIcon>& f) {
        f.Add("icon", &ResourceIcon::icon);
        f.Add("colour", &ResourceIcon::colour);
    }
};

// How a resource is shown: its icon on displays and pads, and the template of the visual that
// flies when it is paid. Either may be missing; the empty record has neither.
struct ResourceData {
    ResourceType Resource = ResourceType::Cash;
    std::optional<ResourceIcon> Icon;
    Ref<PooledObject> Feedback;

    static void Describe(Fields<ResourceData>& f) {
        f.Add("Resource", &ResourceData::Resource);
        f.Add("Icon", &ResourceData::Icon);
        f.Add("Feedback", &ResourceData::Feedback);
    }
};

} // namespace mq
