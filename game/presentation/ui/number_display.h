#pragma once
#include <cstdint>

#include "engine/library/ref_codec.h"
#include "engine/scene/component.h"
#include "engine/scene/event.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/economy/resource_type.h"

namespace mq {

class ResourceManager;
struct ResourceIcon;

// A number with its icon: "1.5K", or "1.5K/10K" against a limit.
class NumberDisplay : public Component {
public:
    Ref<UiText> numberText;
    Ref<UiImage> iconImage;
    template <class Self>
    static void DescribeNumber(Fields<Self>& f) {
        f.Add("numberText", &NumberDisplay::numberText).Add("iconImage", &NumberDisplay::iconImage);
    }

    // The text only changes when the number shown does.
    void SetNumber(uint64_t amount, uint64_t limit);
    void SetIcon(const ResourceIcon& icon);

private:
    uint64_t m_Amount = 0, m_Limit = 0;
    bool m_Shown = false;
};

// The cash counter in the corner of the screen: the balance of one resource, kept up to date as
// it is taken and given.
class ResourceDisplay : public NumberDisplay {
    MQ_COMPONENT(ResourceDisplay)
public:
    ResourceType type = ResourceType::Cash;
    static void Describe(Fields<ResourceDisplay>& f) {
        DescribeNumber(f);
        f.Add("resourceType", &ResourceDisplay::type); // "type" names the component in data
    }

    void OnStart() override;
    void Refresh();

private:
    ResourceManager* m_RM = nullptr;
    Subscription m_Taken, m_Given;
};

} // namespace mq
