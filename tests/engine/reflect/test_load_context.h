#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/reflect/fields.h"

namespace mq::test {

// A loader context for reading fields straight from JSON in tests: no nodes, templates or
// records; failures throw LoadError with the path, as "keys/1: a key as ...".
class TestLoadContext : public LoadContext {
public:
    [[noreturn]] void Fail(std::string_view expected) override { Throw(expected); }
    void PushPath(std::string_view part) override { m_Path.emplace_back(part); }
    void PopPath() override { m_Path.pop_back(); }
    Node* ResolveNode(std::string_view) override { Throw("no nodes in this test"); }
    Node* ResolveTemplate(std::string_view) override { Throw("no templates in this test"); }
    const void* ResolveRecord(std::string_view, const RecordType&) override {
        Throw("no records in this test");
    }

    size_t Depth() const { return m_Path.size(); }

private:
    [[noreturn]] void Throw(std::string_view expected) const {
        std::string path;
        for (auto& p : m_Path)
            path += (path.empty() ? "" : "/") + p;
        throw LoadError(path + ": " + std::string(expected));
    }

    std::vector<std::string> m_Path;
};

// Reads a value of type M from JSON text through its field codec.
template <class M>
M LoadField(const std::string& text) {
    TestLoadContext ctx;
    M out{};
    FieldCodec<M>::Load(nlohmann::json::parse(text), out, ctx);
    return out;
}

} // namespace mq::test
