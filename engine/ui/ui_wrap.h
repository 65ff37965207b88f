#pragma once
#include <string>
#include <string_view>

namespace mq {

// Breaks `text` between words so no line is wider than `width`, as `measure(line)` says; a
// word longer than the width gets a line of its own. Line breaks already in the text stay.
template <class Measure>
void WrapText(const std::string& text, float width, Measure measure, std::string& out) {
    out.clear();
    size_t paragraph = 0;
    while (paragraph <= text.size()) {
        size_t end = text.find('\n', paragraph);
        if (end == std::string::npos) end = text.size();
        size_t lineStart = out.size();
        size_t word = paragraph;
        while (word < end) {
            size_t wordEnd = text.find(' ', word);
            if (wordEnd == std::string::npos || wordEnd > end) wordEnd = end;
            std::string_view piece(text.data() + word, wordEnd - word);
            if (out.size() > lineStart) {
                size_t before = out.size();
                out += ' ';
                out += piece;
                if (measure(std::string_view(out).substr(lineStart)) > width) {
                    out[before] = '\n';
                    lineStart = before + 1;
                }
            } else {
                out += piece;
            }
            word = wordEnd + 1;
        }
        if (end < text.size()) out += '\n';
        paragraph = end + 1;
    }
}

} // namespace mq
