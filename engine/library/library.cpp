/*
 * Turns JSON files into node trees and typed records, and keeps templates and records under their
 * names without the leading '$'. A tree loads in two passes: nodes and components are built while
 * each component's JSON is queued, then the queued fields are read against the finished tree.
 * References to templates and records call back into the library, so one load can start others,
 * and a LoadError from those is raised again with the path of the referring field.
 */
#include "engine/library/library.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/scene/component.h"

namespace mq {
namespace {
// Data files nest no deeper than this (a level's node tree is a few levels deep).
constexpr int MAX_DATA_DEPTH = 256;

// Names are plain relative paths: letters, digits, '_', '-', '.', '/' and no "..", so a data
// file can never make the game read outside its data folder.
bool IsSafeName(std::string_view name) {
    // The ".." test covers the whole text, so "a..b" is refused as well; a space inside a name is
    // accepted.
    if (name.empty() || name.front() == '/' || name.find("..") != std::string_view::npos) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-' || c == '/' || c == '.' || c == ' ';
    });
}

// Lets "$items/MovieDisc" and "items/MovieDisc" share one cache entry. One '$' goes; a second
// would stay and fail IsSafeName.
std::string_view StripDollar(std::string_view name) {
    return !name.empty() && name[0] == '$' ? name.substr(1) : name;
}
} // namespace

// Loads one file's node tree: builds every node and component first, then reads the fields,
// so references may point anywhere in the file.
class DataLibrary::FileContext : public LoadContext {
public:
    FileContext(DataLibrary& library, std::string file) : m_Library(library), m_File(std::move(file)) {}

    [[noreturn]] void Fail(std::string_view expected) override {
        std::string where;
        for (auto& p : m_Path)
            where += (where.empty() ? "" : "/") + p;
        throw LoadError(m_File + ": at " + (where.empty() ? std::string("(root)") : where) + ": expected " +
                        std::string(expected));
    }
    void PushPath(std::string_view part) override { m_Path.emplace_back(part); }
    void PopPath() override { m_Path.pop_back(); }

    // m_Root is null until the first pass ends, and stays null for record files, which have no
    // tree, so a node path finds nothing then.
    Node* ResolveNode(std::string_view path) override { return m_Root ? m_Root->FindPath(path) : nullptr; }
    // A referred file that cannot be used is reported at the field that refers to it.
    Node* ResolveTemplate(std::string_view name) override {
        CheckName(name);
        const Node* found = nullptr;
        std::string problem;
        try {
            found = &m_Library.Template(name);
        } catch (const LoadError& e) {
            // The inner message already names its own file and path, so the final text reads as a
            // chain from the outermost reference down to the cause.
            problem = e.what();
        }
        if (!found) Fail("a template that loads, but \"" + std::string(name) + "\" does not: " + problem);
        return const_cast<Node*>(found); // templates are shared read-only
    }
    const void* ResolveRecord(std::string_view name, const RecordType& type) override {
        CheckName(name);
        const void* found = nullptr;
        std::string problem;
        try {
            found = m_Library.RecordOfType(name, type);
        } catch (const LoadError& e) {
            problem = e.what();
        }
        if (!found)
            Fail("a " + std::string(type.name) + " record, but \"" + std::string(name) +
                 "\" cannot be read as one: " + problem);
        return found;
    }
    void CheckName(std::string_view name) {
        if (!IsSafeName(StripDollar(name)))
            Fail("a valid data name (letters, digits, '_', '-', '/'), not \"" + std::string(name) + "\"");
    }

    // `doc` must outlive the call, because the queue points into it. Components that came with an
    // instance are not queued here: their fields were read when their template loaded.
    std::unique_ptr<Node> LoadTree(const nlohmann::json& doc) {
        auto root = BuildNode(doc);
        m_Root = root.get();
        for (auto& [component, json, path] : m_Pending) {
            // Restores the place where the component was built, so a bad field reads like
            // "children/0/components/1/loopTime".
            m_Path = path;
            LoadFields(*component, *json);
        }
        m_Path.clear();
        return root;
    }

private:
    // The node tree owns the component and the caller's document owns the JSON; the path is a copy
    // because m_Path moves on.
    struct Pending {
        Component* component;
        const nlohmann::json* json;
        std::vector<std::string> path;
    };

    std::unique_ptr<Node> BuildNode(const nlohmann::json& j) {
        if (!j.is_object()) Fail("a node object");
        // Unknown keys are refused, so a misspelt "postion" stops the load instead of being
        // ignored.
        for (auto it = j.begin(); it != j.end(); ++it) {
            static const char* KNOWN[] = {"name",   "position", "rotation",   "scale",
                                          "active", "instance", "components", "children"};
            if (std::find(std::begin(KNOWN), std::end(KNOWN), it.key()) == std::end(KNOWN)) {
                PushPath(it.key());
                Fail("one of name, position, rotation, scale, active, instance, components, children");
            }
        }
        std::unique_ptr<Node> node;
        if (auto it = j.find("instance"); it != j.end()) {
            PushPath("instance");
            if (!it->is_string()) Fail("a template name like \"$items/MovieDisc\"");
            // A clone keeps the cached template unchanged while the keys below override or extend
            // this one copy.
            node = ResolveTemplate(it->get<std::string>())->Clone();
            PopPath();
        } else {
            node = std::make_unique<Node>();
        }
        if (auto it = j.find("name"); it != j.end()) {
            PushPath("name");
            if (!it->is_string()) Fail("a string");
            node->SetName(it->get<std::string>());
            PopPath();
        }
        Transform& t = node->GetTransform();
        // A missing key leaves the value alone: the template's for an instance, the default for a
        // new node.
        if (auto it = j.find("position"); it != j.end()) t.SetLocalPosition(Read<glm::vec3>("position", *it));
        if (auto it = j.find("rotation"); it != j.end()) t.SetLocalRotation(Read<glm::quat>("rotation", *it));
        if (auto it = j.find("scale"); it != j.end()) {
            if (it->is_number())
                t.SetLocalScale(Read<float>("scale", *it));
            else
                t.SetLocalScale(Read<glm::vec3>("scale", *it));
        }
        if (auto it = j.find("active"); it != j.end()) node->SetActive(Read<bool>("active", *it));

        if (auto it = j.find("components"); it != j.end()) {
            PushPath("components");
            if (!it->is_array()) Fail("an array of components");
            for (size_t i = 0; i < it->size(); ++i) {
                PushPath(std::to_string(i));
                node->AttachComponent(BuildComponent((*it)[i]));
                PopPath();
            }
            PopPath();
        }
        if (auto it = j.find("children"); it != j.end()) {
            PushPath("children");
            if (!it->is_array()) Fail("an array of nodes");
            for (size_t i = 0; i < it->size(); ++i) {
                PushPath(std::to_string(i));
                node->AddChild(BuildNode((*it)[i]));
                PopPath();
            }
            PopPath();
        }
        return node;
    }

    // Makes the component and sets its enabled state, but leaves its other fields to the second
    // pass, since they may refer to nodes not built yet.
    std::unique_ptr<Component> BuildComponent(const nlohmann::json& j) {
        if (!j.is_object()) Fail("a component object with a \"type\"");
        auto type = j.find("type");
        if (type == j.end() || !type->is_string()) Fail("a \"type\" naming a component");
        const ComponentType* info = ComponentRegistry::Find(type->get<std::string>());
        if (!info) Fail("a known component type (\"" + type->get<std::string>() + "\" is not one)");
        std::unique_ptr<Component> c(info->create());
        if (auto en = j.find("enabled"); en != j.end()) c->SetEnabled(Read<bool>("enabled", *en));
        // The pointer stays good when `c` is handed to its node, as that moves the ownership and
        // not the object.
        m_Pending.push_back({c.get(), &j, m_Path});
        return c;
    }

    void LoadFields(Component& c, const nlohmann::json& j) {
        const FieldList* fields = c.Type().fields;
        // Casting to void* with dynamic_cast gives the start of the whole derived object, which
        // may differ from the address of its Component part. The field loaders receive an untyped
        // pointer, so that adjustment has to happen here.
        void* self = dynamic_cast<void*>(&c);
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() == "type" || it.key() == "enabled") continue;
            PushPath(it.key());
            const FieldInfo* f = fields ? fields->Find(it.key()) : nullptr;
            if (!f) Fail("an authored field of " + std::string(c.Type().name));
            f->load(self, it.value(), *this);
            PopPath();
        }
    }

    template <class T>
    T Read(const char* key, const nlohmann::json& v) {
        PushPath(key);
        T out{};
        FieldCodec<T>::Load(v, out, *this);
        PopPath();
        return out;
    }

    DataLibrary& m_Library;
    std::string m_File;
    std::vector<std::string> m_Path;
    std::vector<Pending> m_Pending;
    Node* m_Root = nullptr;
};

DataLibrary::DataLibrary(std::filesystem::path root) : m_Root(std::move(root)) {}

// Records are held as void*, so the type that created each one must destroy it. Templates are
// freed afterwards by their unique_ptrs.
DataLibrary::~DataLibrary() {
    for (auto& [name, record] : m_Records)
        record.type->destroy(record.value);
}

std::filesystem::path DataLibrary::DefaultRoot() {
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("MARQUEE_DATA"); env && *env) return env;
    return MARQUEE_DATA_ROOT;
}

std::filesystem::path DataLibrary::PathOf(std::string_view name) const {
    std::string_view plain = StripDollar(name);
    if (!IsSafeName(plain)) throw LoadError("\"" + std::string(name) + "\" is not a valid data name");
    return m_Root / (std::string(plain) + ".json");
}

// An invalid name answers false here, where PathOf throws.
bool DataLibrary::Exists(std::string_view name) const {
    std::string_view plain = StripDollar(name);
    return IsSafeName(plain) && std::filesystem::exists(m_Root / (std::string(plain) + ".json"));
}

nlohmann::json DataLibrary::ReadJson(std::string_view name) const {
    std::filesystem::path path = PathOf(name);
    std::ifstream in(path);
    if (!in) throw LoadError(path.string() + ": the file is missing or unreadable");
    std::stringstream text;
    text << in.rdbuf();
    // Nesting is bounded while parsing: a file nested past any sane tree would take the stack
    // with it when its nodes are built.
    bool tooDeep = false;
    // Returning false from the callback discards values but does not end the parse. The final
    // argument turns a syntax error into a discarded document instead of a library exception.
    nlohmann::json doc = nlohmann::json::parse(
        text.str(),
        [&tooDeep](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
            if (depth > MAX_DATA_DEPTH) tooDeep = true;
            return !tooDeep;
        },
        false);
    // Tested before is_discarded, since going too deep discards the document too and would be
    // reported as bad JSON.
    if (tooDeep)
        throw LoadError(path.string() + ": nested deeper than " + std::to_string(MAX_DATA_DEPTH) + " levels");
    if (doc.is_discarded()) throw LoadError(path.string() + ": not valid JSON");
    return doc;
}

const Node& DataLibrary::Template(std::string_view name) {
    std::string key(StripDollar(name));
    if (auto it = m_Templates.find(key); it != m_Templates.end()) return *it->second;
    // A key stays in m_Loading while its file is being read. If A instances B and B instances A,
    // the second request for A finds it there and throws instead of recursing without end.
    if (std::find(m_Loading.begin(), m_Loading.end(), key) != m_Loading.end())
        throw LoadError(PathOf(key).string() + ": the template contains itself");
    m_Loading.push_back(key);
    // Pops the key on a throw as well, so a template that failed can be requested again.
    struct Done {
        std::vector<std::string>& list;
        ~Done() { list.pop_back(); }
    } done{m_Loading};
    nlohmann::json doc = ReadJson(key);
    FileContext ctx(*this, PathOf(key).string());
    auto tree = ctx.LoadTree(doc);
    // An unnamed root takes the last part of its key: "items/MovieDisc" gives "MovieDisc". Without
    // a slash, rfind returns npos and adding 1 wraps to 0, so the whole key is used. A name
    // inherited from an instanced template is kept unless it is "Node".
    if (tree->Name() == "Node" && !doc.contains("name")) tree->SetName(key.substr(key.rfind('/') + 1));
    // Stored after a complete load, so a failed one leaves no entry. The reference returned stays
    // valid as more templates are added, since the map holds pointers to the nodes.
    auto [it, inserted] = m_Templates.emplace(key, std::move(tree));
    return *it->second;
}

const void* DataLibrary::RecordOfType(std::string_view name, const RecordType& type) {
    std::string key(StripDollar(name));
    if (auto it = m_Records.find(key); it != m_Records.end()) {
        // Types are compared by address, so a record type must be described by a single RecordType
        // object.
        if (it->second.type != &type)
            throw LoadError(PathOf(key).string() + ": used as " + std::string(type.name) + " but loaded as " +
                            std::string(it->second.type->name));
        return it->second.value;
    }
    void* value = type.create();
    // The value has no owner until it is in the map, so any exception while reading has to destroy
    // it here.
    try {
        ReadInto(key, value, *type.fields);
    } catch (...) {
        type.destroy(value);
        throw;
    }
    m_Records.emplace(key, LoadedRecord{&type, value});
    return value;
}

void DataLibrary::ReadInto(std::string_view name, void* out, const FieldList& fields) {
    // The file is read and parsed before `out` is touched, so a missing or malformed file leaves
    // it unchanged.
    nlohmann::json doc = ReadJson(name);
    FileContext ctx(*this, PathOf(name).string());
    detail::LoadDescribed(doc, out, fields, ctx);
}

} // namespace mq
