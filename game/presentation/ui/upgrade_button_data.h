#pragma once
#include <string>

#include "engine/reflect/fields.h"
#include "engine/ui/ui_image.h"

namespace mq {

struct UpgradeInfo;

// What an upgrade button shows and buys: the caption, the icon, whether its level pips are
// drawn (the tutorial points at buttons that have them) and the upgrade itself, which belongs
// to the room that sells it; the authored record leaves it empty and the room fills it in.
struct UpgradeButtonData {
    std::string DisplayText;
    UiIcon Icon = UiIcon::Arrow;
    bool requiresLevelingPointer = true;
    UpgradeInfo* Amount = nullptr;
    static void Describe(Fields<UpgradeButtonData>& f) {
        f.Add("DisplayText", &UpgradeButtonData::DisplayText)
            .Add("Icon", &UpgradeButtonData::Icon)
            .Add("requiresLevelingPointer", &UpgradeButtonData::requiresLevelingPointer);
    }
};

} // namespace mq
