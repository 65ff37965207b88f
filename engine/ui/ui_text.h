#pragma once
#include <cstdint>
#include <string>

#include <glm/glm.hpp>

#include "engine/scene/component.h"

namespace mq {

enum class UiHorizontalAlign : uint8_t { Left, Centre, Right };
enum class UiVerticalAlign : uint8_t { Top, Middle, Bottom };

template <>
struct EnumNames<UiHorizontalAlign> {
    static constexpr std::string_view NAMES[] = {"Left", "Centre", "Right"};
};
template <>
struct EnumNames<UiVerticalAlign> {
    static constexpr std::string_view NAMES[] = {"Top", "Middle", "Bottom"};
};

// A line or paragraph of text inside its node's UiRect. `fontSize` is the height of a line in
// canvas units. With `wrap` the text breaks between words to fit the rectangle's width;
// without it, it runs on in one line per line break. The drawing side shapes the glyphs.
class UiText : public Component {
    MQ_COMPONENT(UiText)
public:
    std::string text;
    float fontSize = 36;
    glm::vec4 colour{1, 1, 1, 1};
    UiHorizontalAlign horizontalAlign = UiHorizontalAlign::Centre;
    UiVerticalAlign verticalAlign = UiVerticalAlign::Middle;
    bool wrap = true;
    bool bold = false;

    static void Describe(Fields<UiText>& f) {
        f.Add("text", &UiText::text);
        f.Add("fontSize", &UiText::fontSize);
        f.Add("colour", &UiText::colour);
        f.Add("horizontalAlign", &UiText::horizontalAlign);
        f.Add("verticalAlign", &UiText::verticalAlign);
        f.Add("wrap", &UiText::wrap);
        f.Add("bold", &UiText::bold);
    }

    const std::string& Text() const { return text; }
    void SetText(std::string value) { text = std::move(value); }
};

} // namespace mq
