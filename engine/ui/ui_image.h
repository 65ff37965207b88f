#pragma once
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/scene/component.h"

namespace mq {

// The pictures the interface can show, all drawn from shapes at any size. The first four are
// plain shapes that stretch to fill the rectangle; the rest are symbols, drawn as large as
// fits in the rectangle while keeping their proportions.
enum class UiIcon : uint8_t {
    Rectangle,
    RoundedRectangle,
    Circle,
    Ring,
    Coin,
    Disc,
    Popcorn,
    Cola,
    Box,
    Trash,
    Lock,
    Arrow, // points up
    Gear,
    SoundOn,
    SoundOff,
    Vibration,
    VibrationOff,
    Ticket,
    Person,
    Lightning,
    Stack,
    Smile,
    Check,
    COUNT
};

template <>
struct EnumNames<UiIcon> {
    static constexpr std::string_view NAMES[] = {"Rectangle",    "RoundedRectangle",
                                                 "Circle",       "Ring",
                                                 "Coin",         "Disc",
                                                 "Popcorn",      "Cola",
                                                 "Box",          "Trash",
                                                 "Lock",         "Arrow",
                                                 "Gear",         "SoundOn",
                                                 "SoundOff",     "Vibration",
                                                 "VibrationOff", "Ticket",
                                                 "Person",       "Lightning",
                                                 "Stack",        "Smile",
                                                 "Check"};
};

// Whether a shape stretches (plain shapes) or keeps its proportions (symbols).
constexpr bool IconStretches(UiIcon icon) {
    return icon <= UiIcon::Ring;
}

// How much of an image is shown, for progress bars and rings. Fills cut the plain shapes; a
// ring always fills round its circle; symbols are always drawn whole.
enum class UiFill : uint8_t {
    Whole,      // always all of it
    Horizontal, // from the left edge (right with fillReversed)
    Vertical,   // from the bottom edge (top with fillReversed)
    Radial,     // clockwise from the top (anticlockwise with fillReversed)
};

template <>
struct EnumNames<UiFill> {
    static constexpr std::string_view NAMES[] = {"Whole", "Horizontal", "Vertical", "Radial"};
};

// A picture inside its node's UiRect, tinted by `colour`. A disabled look draws it greyed out
// (a button that cannot be bought). Images are decoration unless `catchesPointer` is set: then
// a press on the image stops there instead of reaching the joystick area or what lies below
// (a window's panel).
class UiImage : public Component {
    MQ_COMPONENT(UiImage)
public:
    UiIcon icon = UiIcon::Rectangle;
    glm::vec4 colour{1, 1, 1, 1};
    UiFill fill = UiFill::Whole;
    bool fillReversed = false;
    bool disabledLook = false;
    bool catchesPointer = false;

    static void Describe(Fields<UiImage>& f) {
        f.Add("icon", &UiImage::icon);
        f.Add("colour", &UiImage::colour);
        f.Add("fill", &UiImage::fill);
        f.Add("fillAmount", &UiImage::fillAmount);
        f.Add("fillReversed", &UiImage::fillReversed);
        f.Add("disabledLook", &UiImage::disabledLook);
        f.Add("catchesPointer", &UiImage::catchesPointer);
    }

    // In [0, 1]; anything else authored or set is clamped (not-a-number counts as 0).
    float FillAmount() const { return Clamp(fillAmount); }
    void SetFillAmount(float amount) { fillAmount = Clamp(amount); }

    // Enabled, active, catching pointers, and no group above it switched off.
    bool TakesPointer() const;

private:
    static float Clamp(float a) { return a > 0 ? (a < 1 ? a : 1.0f) : 0.0f; }
    float fillAmount = 1;
};

} // namespace mq
