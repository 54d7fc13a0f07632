/*
 * Keeps one process-wide table of component types, filled through TypeRegistry::Add and searched
 * by scene name or by C++ type. The field readers in the header lean on the helpers here to check
 * asset paths and number lists and to word their error messages. Lookups return null for an
 * unknown name or type.
 */
#include "engine/core/Reflection.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>

namespace engine {
namespace {
// The vector owns the infos; both maps borrow raw pointers, which stay valid as it grows because
// each info has its own heap allocation.
struct Registry {
    std::vector<std::unique_ptr<ComponentTypeInfo>> types;
    std::map<std::string, ComponentTypeInfo*, std::less<>> byName;
    std::map<std::type_index, ComponentTypeInfo*> byType;
};
// Built on first use, since GRUTH_COMPONENT registers from static initializers, whose order across
// source files is not fixed.
Registry& TheRegistry() {
    static Registry r;
    return r;
}
}  // namespace

bool IsSafeAssetPath(std::string_view p) {
    if (p.empty()) return true;
    if (p.front() == '/' || p.find('\\') != std::string_view::npos || p.find(':') != std::string_view::npos) return false;
    size_t start = 0;
    // The <= lets a trailing slash show up as an empty last part: for "a/" start becomes 2, equal
    // to the size, and the path is refused.
    while (start <= p.size()) {
        size_t end = p.find('/', start);
        if (end == std::string_view::npos) end = p.size();
        std::string_view part = p.substr(start, end - start);
        if (part == ".." || part == "." || part.empty()) return false;
        start = end + 1;
    }
    return true;
}

const FieldInfo* ComponentTypeInfo::FindField(std::string_view fieldName) const {
    for (const FieldInfo& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

const MethodInfo* ComponentTypeInfo::FindMethod(std::string_view methodName) const {
    for (const MethodInfo& m : methods)
        if (m.name == methodName) return &m;
    return nullptr;
}

void TypeRegistry::Add(std::unique_ptr<ComponentTypeInfo> info) {
    Registry& r = TheRegistry();
    r.byName[info->name] = info.get();
    r.byType[info->type] = info.get();
    // Must come last, as the move leaves info null. A repeated name now finds the newer type,
    // though All still lists both.
    r.types.push_back(std::move(info));
}

const ComponentTypeInfo* TypeRegistry::Find(std::string_view name) {
    Registry& r = TheRegistry();
    auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : it->second;
}

const ComponentTypeInfo* TypeRegistry::Find(std::type_index type) {
    Registry& r = TheRegistry();
    auto it = r.byType.find(type);
    return it == r.byType.end() ? nullptr : it->second;
}

std::vector<const ComponentTypeInfo*> TypeRegistry::All() {
    std::vector<const ComponentTypeInfo*> out;
    for (auto& t : TheRegistry().types) out.push_back(t.get());
    return out;
}

namespace detail {
std::string Expected(const char* what, const Json& v) {
    return std::string("expected ") + what + ", got " + JsonExcerpt(v);
}

std::string TypeName(std::type_index type) {
    if (const ComponentTypeInfo* info = TypeRegistry::Find(type)) return info->name;
    int status = 0;
    char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && readable ? readable : type.name();
    // The demangled buffer comes from malloc; name already holds a copy.
    std::free(readable);
    if (name.rfind("engine::", 0) == 0) name = name.substr(8);
    return name;
}

// With n = 4 and optionalTail = 1, three or four numbers pass. Elements not supplied keep the
// caller's defaults, such as a Color's alpha of 1; a refused list may leave out partly written.
bool ReadFloats(const Json& v, float* out, size_t n, size_t optionalTail) {
    if (!v.is_array() || v.size() > n || v.size() < n - optionalTail) return false;
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number()) return false;
        // A double beyond the float range does not convert: check it as a double.
        double d = v[i].get<double>();
        if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) return false;
        out[i] = static_cast<float>(d);
    }
    return true;
}
}  // namespace detail

}  // namespace engine
