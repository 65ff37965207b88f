/*
 * Reads JSON values for the FieldCodec templates, so that headers need no full JSON include.
 * LoadDescribed matches each key of an object to a field and calls its load function, which leads
 * through a FieldCodec back to one of the readers here, or to LoadDescribed again for a nested
 * struct. A value that doesn't fit ends in ctx.Fail, which never returns, so the code after a
 * check relies on it.
 */
#include "engine/reflect/fields.h"

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/rotation.h"

namespace mq {

void FieldCodec<glm::quat>::Load(const nlohmann::json& v, glm::quat& out, LoadContext& ctx) {
    glm::vec3 euler{0};
    FieldCodec<glm::vec3>::Load(v, euler, ctx);
    out = EulerToQuat(euler);
}

// The keys in the data drive the loop, so a field the object leaves out keeps the value the owner
// already had.
void detail::LoadDescribed(const nlohmann::json& value, void* owner, const FieldList& fields,
                           LoadContext& ctx) {
    if (!value.is_object()) ctx.Fail("an object");
    for (auto it = value.begin(); it != value.end(); ++it) {
        const FieldInfo* field = fields.Find(it.key());
        // Pushed before the lookup is judged, so the error for an unknown name includes that name
        // in its path.
        ctx.PushPath(it.key());
        if (!field) ctx.Fail("a known field name");
        field->load(owner, it.value(), ctx);
        ctx.PopPath();
    }
}

void detail::CopyDescribed(const void* source, void* target, const FieldList& fields,
                           const CopyContext& ctx) {
    for (const FieldInfo& f : fields.Fields())
        f.copy(source, target, ctx);
}

bool detail::IsNull(const nlohmann::json& v) {
    return v.is_null();
}

bool detail::IsObject(const nlohmann::json& v) {
    return v.is_object();
}

bool detail::IsString(const nlohmann::json& v) {
    return v.is_string();
}

// True for signed and unsigned integers alike, but not for 3.0, which JSON parsing stores as a
// float.
bool detail::IsWholeNumber(const nlohmann::json& v) {
    return v.is_number_integer();
}

void detail::LoadBool(const nlohmann::json& v, bool& out, LoadContext& ctx) {
    if (!v.is_boolean()) ctx.Fail("true or false");
    out = v.get<bool>();
}

// The parser stores 5 as unsigned and -5 as signed, so a negative number reaches the second
// branch. For a uint8_t field largest is 255, and 300 fails.
void detail::LoadWhole(const nlohmann::json& v, uint64_t largest, uint64_t& out, LoadContext& ctx) {
    if (v.is_number_unsigned()) {
        out = v.get<uint64_t>();
        if (out > largest) ctx.Fail("a smaller whole number");
    } else if (v.is_number_integer()) {
        auto i = v.get<int64_t>();
        if (i < 0) ctx.Fail("a whole number of zero or more");
        out = static_cast<uint64_t>(i);
    } else {
        ctx.Fail("a whole number");
    }
}

void detail::LoadWhole(const nlohmann::json& v, int64_t smallest, int64_t largest, int64_t& out,
                       LoadContext& ctx) {
    if (v.is_number_unsigned()) {
        auto u = v.get<uint64_t>();
        // Compared as unsigned, before the cast, so a number above the int64_t maximum can't wrap
        // to a negative one. The lower bound needs no test here as long as smallest is zero or
        // less, as it is for FieldCodec, which passes the type's own limits.
        if (u > static_cast<uint64_t>(largest)) ctx.Fail("a smaller whole number");
        out = static_cast<int64_t>(u);
    } else if (v.is_number_integer()) {
        out = v.get<int64_t>();
        if (out < smallest || out > largest) ctx.Fail("a whole number in range");
    } else {
        ctx.Fail("a whole number");
    }
}

double detail::LoadNumber(const nlohmann::json& v, double largest, LoadContext& ctx) {
    if (!v.is_number()) ctx.Fail("a number");
    const double d = v.get<double>();
    // Written as a negation so that NaN, for which every comparison is false, fails too.
    if (!(std::abs(d) <= largest)) ctx.Fail("a number within the range of a float");
    return d;
}

void detail::LoadString(const nlohmann::json& v, std::string& out, LoadContext& ctx) {
    if (!v.is_string()) ctx.Fail("a string");
    out = v.get<std::string>();
}

namespace {
void LoadColour(const std::string& s, float* out, int count, LoadContext& ctx) {
    // The length is settled first, so the indexing below stays inside the text: 7 is the hash and
    // three pairs, 9 adds a fourth.
    if (s.size() != 7 && s.size() != 9) ctx.Fail("a colour as #rrggbb or #rrggbbaa");
    if (s[0] != '#') ctx.Fail("a colour as #rrggbb or #rrggbbaa");
    for (int i = 0; i < count; ++i) {
        // Pair i ends before index 1 + 2 * i + 2. For the fourth component of "#rrggbb" that is 9,
        // past the 7 characters, so alpha becomes 1 (opaque).
        if (1 + 2 * i + 2 > static_cast<int>(s.size())) {
            out[i] = 1.0f;
            continue;
        }
        unsigned byte = 0;
        for (int k = 0; k < 2; ++k) {
            char c = s[1 + 2 * i + k];
            int d = (c >= '0' && c <= '9')   ? c - '0'
                    : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                    : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                             : -1;
            if (d < 0) ctx.Fail("hexadecimal digits in the colour");
            // The first digit is the high one: "80" gives 8, then 8 * 16 + 0 = 128, stored as
            // about 0.502.
            byte = byte * 16 + static_cast<unsigned>(d);
        }
        out[i] = static_cast<float>(byte) / 255.0f;
    }
}
} // namespace

void detail::LoadFloats(const nlohmann::json& v, float* out, int count, bool colour, LoadContext& ctx) {
    if (colour && v.is_string()) {
        LoadColour(v.get<std::string>(), out, count, ctx);
        return;
    }
    if (!v.is_array() || v.size() != static_cast<size_t>(count))
        ctx.Fail("an array of " + std::to_string(count) + " numbers");
    for (int i = 0; i < count; ++i) {
        if (!v[i].is_number()) ctx.Fail("an array of numbers");
        // The index joins the path so that a range error from the float codec names the element.
        ctx.PushPath(std::to_string(i));
        FieldCodec<float>::Load(v[i], out[i], ctx);
        ctx.PopPath();
    }
}

// The value must already be known to be a string, which the enum codec checks. Matching is exact,
// including case, and the index returned serves as the enum's value.
size_t detail::LoadEnumName(const nlohmann::json& v, const std::string_view* names, size_t count,
                            LoadContext& ctx) {
    const std::string name = v.get<std::string>();
    size_t found = 0;
    while (found < count && names[found] != name)
        ++found;
    if (found == count) {
        std::string all;
        for (size_t i = 0; i < count; ++i)
            all += (all.empty() ? "" : ", ") + std::string(names[i]);
        ctx.Fail("one of " + all);
    }
    return found;
}

size_t detail::ArrayLength(const nlohmann::json& v, LoadContext& ctx) {
    if (!v.is_array()) ctx.Fail("an array");
    return v.size();
}

// Does no checking of its own: call ArrayLength first and stay below its result.
const nlohmann::json& detail::ArrayItem(const nlohmann::json& v, size_t index) {
    return v[index];
}

const void* detail::LoadRecord(const nlohmann::json& v, const RecordType& type, LoadContext& ctx) {
    if (v.is_null()) return nullptr;
    // Searching backwards from position 0 can match only there, so this tests for a leading '$',
    // which stays in the name passed on.
    if (!v.is_string() || v.get<std::string>().rfind('$', 0) != 0)
        ctx.Fail("a record name like \"$configs/Name\"");
    return ctx.ResolveRecord(v.get<std::string>(), type);
}

} // namespace mq
