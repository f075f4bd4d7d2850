/*
 * Turns JSON into a flat, checked object tree and builds copies of it in a world. Parsing takes
 * two passes: the first walks the nodes depth first and fills matching lists of nodes, paths,
 * component slots and field JSON; the second prepares the fields, with the parser itself resolving
 * their reference paths. The first error ends the parse and the half-filled tree is dropped.
 * Building creates the objects, then attaches components, then applies fields, using the same node
 * and slot numbers, so a reference may point forward in the tree.
 */
#include "platform/engine/NodeTree.h"

#include <algorithm>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Template.h"
#include "platform/engine/World.h"

namespace engine {
namespace {

// Deep enough for any screen; shallow enough that the recursive walk cannot exhaust the stack.
constexpr int kMaxDepth = 64;

using Json = nlohmann::json;

bool IsOneOf(std::string_view key, std::initializer_list<std::string_view> keys) {
    for (auto k : keys)
        if (k == key) return true;
    return false;
}

}  // namespace

// Serves one Parse call: ParseRoots must succeed before PrepareFields runs, because path lookups
// need the complete lists of roots and children. It keeps pointers into the caller's JSON between
// the two passes, so that JSON must stay alive and unchanged until both are done.
class NodeTree::Parser final : public ReferenceResolver {
public:
    Parser(NodeTree& tree, const ComponentRegistry& registry, std::string_view source,
           const TemplateResolver& templates)
        : tree_(tree), registry_(registry), source_(source), templates_(templates) {}

    bool ParseRoots(const Json& roots) {
        // A template's root has no position in an array, so a fault found before its name is known
        // is reported with the source alone.
        if (tree_.kind_ == Kind::Template) return ParseNode(roots, -1, 0, "");
        if (!roots.is_array()) return Fail("", "'objects' must be an array of objects");
        for (size_t i = 0; i < roots.size(); ++i)
            if (!ParseNode(roots[i], -1, 0, "objects[" + std::to_string(i) + "]")) return false;
        return true;
    }

    // Fields come second: a reference may point at any object of the tree.
    bool PrepareFields() {
        for (size_t n = 0; n < tree_.nodes_.size(); ++n) {
            const NodeTree::Node& node = tree_.nodes_[n];
            // A node's components fill consecutive slots, so the first slot and a count are enough
            // to find them.
            for (int slot = node.firstSlot; slot < node.firstSlot + node.slotCount; ++slot) {
                ComponentEntry& entry = tree_.components_[static_cast<size_t>(slot)];
                const Json* fields = fieldJson_[static_cast<size_t>(slot)];
                // Null marks a component written without a "fields" key.
                if (!fields) continue;
                const std::string& typeName = entry.type->Name();
                std::vector<std::pair<size_t, std::unique_ptr<PreparedField>>> ordered;
                for (auto it = fields->begin(); it != fields->end(); ++it) {
                    const FieldDescriptor* field = entry.type->FindField(it.key());
                    if (!field)
                        return Fail(paths_[n], "unknown field '" + it.key() + "' on " + typeName);
                    std::string error;
                    // Set before `prepare`, which receives this parser and can ask FieldPlace for
                    // the field at hand.
                    place_ = paths_[n] + ": field '" + it.key() + "' on " + typeName;
                    std::unique_ptr<PreparedField> prepared = field->prepare(*it, *this, error);
                    if (!prepared)
                        return Fail(paths_[n],
                                    "field '" + it.key() + "' on " + typeName + ": " + error);
                    // The distance from the start of the type's field list is the registration
                    // index: the third registered field gets 2. This relies on FindField returning
                    // a pointer into Fields().
                    ordered.emplace_back(static_cast<size_t>(field - entry.type->Fields().data()),
                                         std::move(prepared));
                }
                // Registration order, not the file's: setters may depend on earlier fields.
                std::sort(ordered.begin(), ordered.end(),
                          [](const auto& a, const auto& b) { return a.first < b.first; });
                for (auto& [index, prepared] : ordered) entry.fields.push_back(std::move(prepared));
            }
        }
        return true;
    }

    const std::string& Error() const { return error_; }

    std::string FieldPlace() const override { return std::string(source_) + ": " + place_; }

    // Walks the path one name at a time and returns a node index, or -1 with `error` set. In a
    // scene, "Canvas/Header" matches "Canvas" among the roots and then "Header" among its
    // children.
    int Node(std::string_view path, std::string& error) const override {
        bool scene = tree_.kind_ == Kind::Scene;
        // Only a template has a single root to stand for an empty path. In a scene an empty path
        // fails below, and "." is looked up like any other name.
        if (!scene && (path.empty() || path == ".")) return tree_.roots_.front();
        int at = -1;
        std::string_view rest = path;
        std::string walked;
        while (true) {
            size_t slash = rest.find('/');
            std::string_view part = rest.substr(0, slash);
            // Catches an empty path as well as leading, doubled and trailing slashes: "Box/"
            // matches "Box" and then fails on the empty rest.
            if (part.empty()) {
                error = "no object at '" + std::string(path) + "'";
                return -1;
            }
            // The first part is looked for among a scene's roots, or among the children of a
            // template's root, which is node 0 because a node is stored before its children.
            const std::vector<int>& candidates =
                at >= 0 ? tree_.nodes_[static_cast<size_t>(at)].children
                        : (scene ? tree_.roots_ : tree_.nodes_[0].children);
            // The scan goes on after a match, since a second child of the same name makes the path
            // an error.
            int found = -1;
            for (int c : candidates) {
                if (tree_.nodes_[static_cast<size_t>(c)].name != part) continue;
                if (found >= 0) {
                    // The built copy would resolve such a path to the first one only.
                    std::string owner = scene ? "the scene" : "the root";
                    // `walked` holds the parts matched so far, so for "A/B/C" with two children
                    // named "C" the message names 'A/B' as the owner.
                    if (!walked.empty()) owner = std::string("'").append(walked).append("'");
                    error = std::string("'").append(path).append("' is ambiguous: ");
                    error.append(owner).append(" has more than one child named '");
                    error.append(part).append("'");
                    return -1;
                }
                found = c;
            }
            if (found < 0) {
                error = "no object at '" + std::string(path) + "'";
                // A template path that begins with the root's own name gets a hint, as the search
                // already starts below that root.
                if (!scene && walked.empty() && part == tree_.nodes_[0].name)
                    error +=
                        " (paths start below the root: leave out '" + std::string(part) + "/')";
                return -1;
            }
            at = found;
            if (slash == std::string_view::npos) return at;
            if (!walked.empty()) walked += '/';
            walked += part;
            rest = rest.substr(slash + 1);
        }
    }

protected:
    // For a node without components this is the slot the next component took, or one past the
    // last, so SlotCount must be checked before the slot is used.
    int FirstSlot(int node) const override {
        return tree_.nodes_[static_cast<size_t>(node)].firstSlot;
    }
    int SlotCount(int node) const override {
        return tree_.nodes_[static_cast<size_t>(node)].slotCount;
    }
    const ComponentType& SlotType(int slot) const override {
        return *tree_.components_[static_cast<size_t>(slot)].type;
    }
    std::string DisplayName(const std::type_info& type) const override {
        return registry_.NameOf(type);
    }

private:
    // Returns false in every case, so a caller can record the fault and leave in one statement. An
    // empty object path drops the middle part of "<source>: <object path>: <fault>".
    bool Fail(const std::string& objectPath, const std::string& fault) {
        error_ =
            std::string(source_) + ": " + (objectPath.empty() ? "" : objectPath + ": ") + fault;
        return false;
    }

    // A missing key counts as success and leaves `out` at the default the node was made with; only
    // a value of the wrong shape fails.
    bool ReadVec2(const Json& node, const char* key, Vec2& out, const std::string& path) {
        auto it = node.find(key);
        if (it == node.end()) return true;
        if (!FieldTraits<Vec2>::Parse(*it, out))
            return Fail(path, std::string("'") + key + "' must be [x, y], got " +
                                  field_detail::Describe(*it));
        return true;
    }

    bool ReadBool(const Json& node, const char* key, bool& out, const std::string& path) {
        auto it = node.find(key);
        if (it == node.end()) return true;
        if (!it->is_boolean())
            return Fail(path, std::string("'") + key + "' must be true or false, got " +
                                  field_detail::Describe(*it));
        out = it->get<bool>();
        return true;
    }

    // Adds one node and then, by recursion, everything under it. `where` is the position in the
    // JSON, such as "objects[2]", and names the node in errors until its real path can be formed.
    bool ParseNode(const Json& json, int parent, int depth, const std::string& where) {
        // May refer to an element of `paths_`, so it must not be used once this node's path is
        // pushed below: the vector may move its strings.
        const std::string& parentPath = parent >= 0 ? paths_[static_cast<size_t>(parent)] : where;
        if (!json.is_object())
            return Fail(where,
                        "an object must be a JSON object, got " + field_detail::Describe(json));
        // Roots have depth 0, so 64 levels are accepted and a node on the 65th fails.
        if (depth >= kMaxDepth)
            return Fail(parentPath, "objects are nested deeper than " + std::to_string(kMaxDepth));

        NodeTree::Node node;
        auto nameIt = json.find("name");
        const bool named = nameIt != json.end();
        // A slash would make the name unreachable, because lookups split paths there. A missing
        // name passes this test, as a template may still supply one.
        if (named && (!nameIt->is_string() || nameIt->get_ref<const std::string&>().empty() ||
                      nameIt->get_ref<const std::string&>().find('/') != std::string::npos))
            return Fail(where, "every object needs a \"name\": a non-empty text without '/'");
        if (named) node.name = nameIt->get<std::string>();
        auto templateIt = json.find("template");
        if (templateIt != json.end()) {
            // The best description available so far: the object path when the node has its own
            // name, otherwise the position in the JSON.
            const std::string at = !named        ? where
                                   : parent >= 0 ? parentPath + "/" + node.name
                                                 : node.name;
            if (!templates_) return Fail(at, "'template' is allowed only in scene files");
            if (!templateIt->is_string() || templateIt->get_ref<const std::string&>().empty())
                return Fail(at, "'template' must be a resource path text, got " +
                                    field_detail::Describe(*templateIt));
            std::string why;
            // The node shares ownership of the template, so it stays alive for as long as this
            // tree can build copies of it.
            node.source = templates_(templateIt->get_ref<const std::string&>(), why);
            if (!node.source)
                return Fail(at, "template '" + templateIt->get<std::string>() + "' " + why);
            // Filled in before the path is formed, so errors and reference lookups both use the
            // template's name for an unnamed copy.
            if (!named) node.name = node.source->Name();
        } else if (!named) {
            return Fail(where, "every object needs a \"name\": a non-empty text without '/'");
        }
        node.parent = parent;
        std::string path = parent >= 0 ? parentPath + "/" + node.name : node.name;

        bool sceneRoot = tree_.kind_ == Kind::Scene && parent < 0;
        // Unknown keys are refused rather than skipped, so a misspelt "postion" is reported
        // instead of silently leaving the default.
        for (auto it = json.begin(); it != json.end(); ++it) {
            const std::string& key = it.key();
            if (IsOneOf(key, {"name", "active", "position", "scale", "size", "components",
                              "children", "template"}))
                continue;
            if (key == "surviveSceneLoads") {
                if (sceneRoot) continue;
                return Fail(path, "'surviveSceneLoads' is allowed only on a scene's root objects");
            }
            return Fail(path, "unknown key '" + key + "'");
        }
        // Presence is kept apart from the value because a copy may ask for a default on purpose:
        // "scale": [1, 1] equals the default, yet must still replace a template's [2, 2].
        node.setsActive = json.contains("active");
        node.setsPosition = json.contains("position");
        node.setsScale = json.contains("scale");
        node.setsSize = json.contains("size");
        if (!ReadBool(json, "active", node.active, path) ||
            !ReadBool(json, "surviveSceneLoads", node.surviveSceneLoads, path) ||
            !ReadVec2(json, "position", node.position, path) ||
            !ReadVec2(json, "scale", node.scale, path) || !ReadVec2(json, "size", node.size, path))
            return false;

        // The number this node will get when it is pushed; reading its components in between adds
        // slots but no nodes.
        int index = static_cast<int>(tree_.nodes_.size());
        node.firstSlot = static_cast<int>(tree_.components_.size());
        if (auto comps = json.find("components"); comps != json.end()) {
            if (!comps->is_array())
                return Fail(path,
                            "'components' must be an array, got " + field_detail::Describe(*comps));
            // All components are read before any child, which keeps this node's slots in one
            // unbroken run.
            for (const Json& c : *comps)
                if (!ParseComponent(c, path)) return false;
        }
        node.slotCount = static_cast<int>(tree_.components_.size()) - node.firstSlot;
        // Pushed before its children, so a parent's index is always lower than a child's, and
        // Build relies on that. `node` is moved from here; later changes go through the index,
        // since the recursion may reallocate the vector.
        tree_.nodes_.push_back(std::move(node));
        paths_.push_back(path);
        if (parent >= 0)
            tree_.nodes_[static_cast<size_t>(parent)].children.push_back(index);
        else
            tree_.roots_.push_back(index);

        if (auto children = json.find("children"); children != json.end()) {
            if (!children->is_array())
                return Fail(
                    path, "'children' must be an array, got " + field_detail::Describe(*children));
            for (size_t i = 0; i < children->size(); ++i)
                if (!ParseNode((*children)[i], index, depth + 1,
                               path + "/children[" + std::to_string(i) + "]"))
                    return false;
        }
        return true;
    }

    // Checks one component and gives it the next slot. Its fields are only remembered here,
    // because a reference among them may name a node that has not been read yet.
    bool ParseComponent(const Json& json, const std::string& path) {
        if (!json.is_object())
            return Fail(path,
                        "a component must be a JSON object, got " + field_detail::Describe(json));
        auto typeIt = json.find("type");
        if (typeIt == json.end() || !typeIt->is_string())
            return Fail(path, "a component needs a \"type\" text");
        const std::string& typeName = typeIt->get_ref<const std::string&>();
        const ComponentType* type = registry_.Find(typeName);
        if (!type) return Fail(path, "unknown component type '" + typeName + "'");
        // Found here, so that Build never meets a type it cannot create.
        if (!type->CanCreate())
            return Fail(path,
                        "component type '" + typeName + "' cannot be created (it is abstract)");
        for (auto it = json.begin(); it != json.end(); ++it)
            if (!IsOneOf(it.key(), {"type", "enabled", "fields"}))
                return Fail(path, "unknown key '" + it.key() + "' in component " + typeName);

        ComponentEntry entry;
        entry.type = type;
        if (!ReadBool(json, "enabled", entry.enabled, path)) return false;
        const Json* fields = nullptr;
        if (auto f = json.find("fields"); f != json.end()) {
            if (!f->is_object())
                return Fail(path, "'fields' of " + typeName + " must be an object, got " +
                                      field_detail::Describe(*f));
            fields = &*f;
        }
        // The two lists grow together, so one slot number finds both the entry and its field JSON.
        tree_.components_.push_back(std::move(entry));
        fieldJson_.push_back(fields);
        return true;
    }

    // The tree, registry, source text and resolver belong to the caller of Parse and are not
    // copied.
    NodeTree& tree_;
    const ComponentRegistry& registry_;
    std::string_view source_;
    const TemplateResolver& templates_;
    std::vector<std::string> paths_;      // per node, for error lines
    std::vector<const Json*> fieldJson_;  // per component slot
    std::string place_;                   // of the field being prepared
    std::string error_;
};

std::unique_ptr<NodeTree> NodeTree::Parse(const nlohmann::json& roots, Kind kind,
                                          const ComponentRegistry& registry,
                                          std::string_view source, std::string& error,
                                          const TemplateResolver& templates) {
    auto tree = std::unique_ptr<NodeTree>(new NodeTree());
    tree->kind_ = kind;
    Parser parser(*tree, registry, source, templates);
    // The order matters: fields are prepared only once every node is in place. On failure the
    // partial tree is freed on return; on success `error` is left untouched.
    if (!parser.ParseRoots(roots) || !parser.PrepareFields()) {
        error = parser.Error();
        return nullptr;
    }
    return tree;
}

// A plain node sets its whole placement. A template copy has already been placed by the template's
// own build, so only the keys written on the node override it.
void NodeTree::Place(SceneObject& object, const Node& node) const {
    const bool copy = node.source != nullptr;
    if (!copy || node.setsPosition) object.SetLocalPosition(node.position);
    if (!copy || node.setsScale) object.SetLocalScale(node.scale);
    if (!copy || node.setsSize) object.SetSize(node.size);
    // An explicit "active": true can switch on a copy whose template root is inactive. Without the
    // key `node.active` is still true, so neither branch runs and the template's state stays.
    if (copy && node.setsActive)
        object.SetActive(node.active);
    else if (!node.active)
        object.SetActive(false);
}

// `objects` must hold one object per node, in node order. Every component is created before the
// first field is applied, because a field may refer to a component on a later node.
void NodeTree::AddComponentsAndFields(SceneObject* const* objects) const {
    std::vector<Component*> created(components_.size());
    for (size_t n = 0; n < nodes_.size(); ++n) {
        const Node& node = nodes_[n];
        for (int slot = node.firstSlot; slot < node.firstSlot + node.slotCount; ++slot) {
            const ComponentEntry& entry = components_[static_cast<size_t>(slot)];
            // On a template copy these come in addition to the components the template's own build
            // has attached.
            Component& c = objects[n]->AttachComponent(entry.type->Create());
            if (!entry.enabled) c.SetEnabled(false);
            created[static_cast<size_t>(slot)] = &c;
        }
    }
    // Translates the node and slot numbers found while parsing into the objects and components of
    // this copy.
    InstanceRefs refs(objects, created.data());
    for (size_t slot = 0; slot < components_.size(); ++slot)
        for (const auto& field : components_[slot].fields) field->Apply(*created[slot], refs);
}

std::vector<SceneObject*> NodeTree::Build(World& world, SceneObject* parent, Scene* scene,
                                          std::string_view firstRootName) const {
    std::vector<SceneObject*> objects(nodes_.size());
    std::vector<SceneObject*> roots;
    roots.reserve(roots_.size());
    // Chosen once and handed to nested templates too, so the whole copy lands in the same scene.
    Scene& target = scene ? *scene : world.ActiveScene();

    auto create = [&](size_t n) -> SceneObject& {
        const Node& node = nodes_[n];
        // The parent has a lower index, so its object already exists. A root goes under the
        // caller's `parent`, which may be null.
        SceneObject* under = node.parent >= 0 ? objects[static_cast<size_t>(node.parent)] : parent;
        // `roots` is empty only until the first root is made, so with two roots only the first
        // takes the replacement name.
        std::string name = node.parent < 0 && roots.empty() && !firstRootName.empty()
                               ? std::string(firstRootName)
                               : node.name;
        SceneObject* made = nullptr;
        // A nested template builds its whole tree and hands back its single root, which takes this
        // node's name. Only that root gets an entry in `objects`; what lies inside the template
        // has no node here, so this tree's paths cannot reach it.
        if (node.source)
            made = node.source->Tree().Build(world, under, &target, name).front();
        else
            made = under ? &under->CreateChild(std::move(name))
                         : &world.CreateObject(std::move(name), &target);
        if (node.parent < 0) roots.push_back(made);
        return *made;
    };

    // Every creation hook waits until the whole copy is placed and wired.
    World::BuildScope scope(world);
    for (size_t n = 0; n < nodes_.size(); ++n) {
        SceneObject& o = create(n);
        objects[n] = &o;
        // Comes after creation so that the node's own keys win over the placement the nested
        // template gave its root.
        Place(o, nodes_[n]);
        if (nodes_[n].parent < 0 && nodes_[n].surviveSceneLoads) world.MarkSurvivesSceneLoads(o);
    }
    // Waits until `objects` is full, since references may point at any node.
    AddComponentsAndFields(objects.data());
    return roots;
}

}  // namespace engine
