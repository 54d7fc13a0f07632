#pragma once
// Reflection for scene files: each component type lists the fields a scene may
// set, once, in a static Reflect function:
//
//   class Lamp : public engine::Component {
//   public:
//       float Intensity = 1;
//       engine::Handle<engine::GameObject> Target;
//       static void Reflect(engine::TypeBuilder<Lamp>& t) {
//           t.Field("Intensity", &Lamp::Intensity).Range(0, 8);
//           t.Field("Target", &Lamp::Target);
//       }
//   };
//   GRUTH_COMPONENT(Lamp)            // in Lamp.cpp
//
// Fields are read from and written to JSON, copied (for clones) and, for
// references, re-pointed inside a cloned tree. Supported field types: bool,
// int, float, double, std::string, Vector2, Vector3, Quaternion (as Euler
// degrees), Color, enums (as integers, or names with EnumNames), Handle<T>,
// std::vector of any of these, AssetPath and plain structs with their own
// static Reflect.
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/JsonText.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace engine {

using Json = nlohmann::json;

// No position, size or scale read as a Vector3 lies beyond this many metres
// from zero on any axis (the house spans under 100 m). Geometry far out makes
// the navigation bake's grid and the physics broadphase overflow.
inline constexpr float kMaxCoordinate = 10000.0f;

// A path to a file under the game's assets folder, checked when it is read:
// relative, no "..", no backslashes.
struct AssetPath {
    std::string path;
    bool Empty() const { return path.empty(); }
    bool operator==(const AssetPath&) const = default;
};
bool IsSafeAssetPath(std::string_view path);

// Resolving ids while reading, and naming objects while writing.
class RefContext {
public:
    virtual ~RefContext() = default;
    // The object or component with this id, or null when there is none.
    virtual Object* Resolve(int64_t id) const = 0;
    // The id to write for a live target.
    virtual Json IdOf(const Object* target) const = 0;
};

// For data files that hold no object references (controllers, presets):
// every id resolves to nothing.
class NoReferences final : public RefContext {
public:
    Object* Resolve(int64_t) const override { return nullptr; }
    Json IdOf(const Object*) const override { return nullptr; }
};

// Re-points references while cloning: original -> clone, or the same target.
using RemapFn = std::function<Object*(Object*)>;

struct FieldInfo {
    std::string name;
    std::string typeName;
    bool hasRange = false;
    double min = 0, max = 0;
    // Reads `value` into the field of `obj`; returns "" or the reason it was refused.
    std::function<std::string(void* obj, const Json& value, const FieldInfo& self, const RefContext& refs)> read;
    std::function<Json(const void* obj, const RefContext& refs)> write;
    std::function<void(void* dst, const void* src)> copy;
    std::function<void(void* obj, const RemapFn& remap)> remap;  // null for fields without references
};

template <typename T>
struct FieldTraits;  // specialised below for each supported type

// Methods a scene may call by name (button presses, slider changes, panel
// events): `t.Method("Restart", &T::Restart)`. A method takes nothing or one
// bool, int, float or string.
enum class MethodArg { None, Bool, Int, Float, String };
using MethodValue = std::variant<std::monostate, bool, int, float, std::string>;

struct MethodInfo {
    std::string name;
    MethodArg arg = MethodArg::None;
    // Calls the method on `target` (an object of the registered type) with `value`,
    // which holds the kind `arg` names (monostate for None).
    std::function<void(Object* target, const MethodValue& value)> call;
};

namespace detail {
template <typename A>
constexpr MethodArg MethodArgOf() {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, bool>) return MethodArg::Bool;
    else if constexpr (std::is_same_v<D, int>) return MethodArg::Int;
    else if constexpr (std::is_same_v<D, float>) return MethodArg::Float;
    else {
        static_assert(std::is_same_v<D, std::string>, "a scene-callable method takes bool, int, float or string");
        return MethodArg::String;
    }
}
}  // namespace detail

// Optional: names for an enum's values, e.g.
//   template <> struct engine::EnumNames<Mode> { static constexpr const char* names[] = {"A", "B"}; };
template <typename E>
struct EnumNames;

template <typename T>
concept HasEnumNames = requires { EnumNames<T>::names; };

template <typename T>
concept Reflectable = requires { &T::Reflect; };

template <typename T>
class TypeBuilder {
public:
    explicit TypeBuilder(std::vector<FieldInfo>& out, std::vector<MethodInfo>* methodsOut = nullptr)
        : fields(out), methods(methodsOut) {}

    // A method the scene may call by name; see MethodInfo.
    template <typename C>
    TypeBuilder& Method(std::string name, void (C::*method)()) {
        static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>);
        if (methods)
            methods->push_back({std::move(name), MethodArg::None, [method](Object* o, const MethodValue&) {
                                    (static_cast<T*>(o)->*method)();
                                }});
        return *this;
    }
    template <typename C, typename A>
    TypeBuilder& Method(std::string name, void (C::*method)(A)) {
        static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>);
        using D = std::remove_cvref_t<A>;
        if (methods)
            methods->push_back({std::move(name), detail::MethodArgOf<A>(), [method](Object* o, const MethodValue& v) {
                                    if (const D* arg = std::get_if<D>(&v)) (static_cast<T*>(o)->*method)(*arg);
                                }});
        return *this;
    }

    template <typename C, typename M>
    TypeBuilder& Field(std::string name, M C::*member) {
        static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>);
        FieldInfo f;
        f.name = std::move(name);
        f.typeName = FieldTraits<M>::Name();
        f.read = [member](void* obj, const Json& v, const FieldInfo& self, const RefContext& refs) {
            M tmp{};
            std::string err = FieldTraits<M>::Read(tmp, v, refs);
            if (!err.empty()) return err;
            if constexpr (std::is_arithmetic_v<M> && !std::is_same_v<M, bool>) {
                if (self.hasRange && (static_cast<double>(tmp) < self.min || static_cast<double>(tmp) > self.max))
                    return "value " + v.dump() + " is outside its range " + Num(self.min) + " to " + Num(self.max);
            }
            static_cast<T*>(obj)->*member = std::move(tmp);
            return std::string();
        };
        f.write = [member](const void* obj, const RefContext& refs) {
            return FieldTraits<M>::Write(static_cast<const T*>(obj)->*member, refs);
        };
        f.copy = [member](void* dst, const void* src) {
            static_cast<T*>(dst)->*member = static_cast<const T*>(src)->*member;
        };
        if constexpr (FieldTraits<M>::HasRefs) {
            f.remap = [member](void* obj, const RemapFn& fn) { FieldTraits<M>::Remap(static_cast<T*>(obj)->*member, fn); };
        }
        fields.push_back(std::move(f));
        return *this;
    }

    // Slider range of the last field; values outside it are refused.
    TypeBuilder& Range(double lo, double hi) {
        fields.back().hasRange = true;
        fields.back().min = lo;
        fields.back().max = hi;
        return *this;
    }

    // Adds the reflected fields of a base class.
    template <typename B>
    TypeBuilder& Inherit() {
        static_assert(std::is_base_of_v<B, T>);
        std::vector<FieldInfo> base;
        std::vector<MethodInfo> baseMethods;
        TypeBuilder<B> bb(base, methods ? &baseMethods : nullptr);
        B::Reflect(bb);
        for (MethodInfo& m : baseMethods) {
            auto call = std::move(m.call);
            m.call = [call](Object* o, const MethodValue& v) { call(static_cast<B*>(static_cast<T*>(o)), v); };
            methods->push_back(std::move(m));
        }
        for (FieldInfo& f : base) {
            auto up = [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); };
            auto cup = [](const void* p) -> const void* { return static_cast<const B*>(static_cast<const T*>(p)); };
            FieldInfo g = f;
            g.read = [r = f.read, up](void* o, const Json& v, const FieldInfo& s, const RefContext& refs) { return r(up(o), v, s, refs); };
            g.write = [w = f.write, cup](const void* o, const RefContext& refs) { return w(cup(o), refs); };
            g.copy = [c = f.copy, up, cup](void* d, const void* s) { c(up(d), cup(s)); };
            if (f.remap) g.remap = [m = f.remap, up](void* o, const RemapFn& fn) { m(up(o), fn); };
            fields.push_back(std::move(g));
        }
        return *this;
    }

    static std::string Num(double v) {
        Json j = v;
        if (v == std::floor(v) && std::abs(v) < 1e15) j = static_cast<int64_t>(v);
        return j.dump();
    }

private:
    std::vector<FieldInfo>& fields;
    std::vector<MethodInfo>* methods;
};

struct ComponentTypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    uint32_t callbacks = 0;
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    const FieldInfo* FindField(std::string_view fieldName) const;
    const MethodInfo* FindMethod(std::string_view methodName) const;
};

class TypeRegistry {
public:
    template <typename T>
    static bool Register(std::string name) {
        static_assert(std::is_base_of_v<Component, T>);
        auto info = std::make_unique<ComponentTypeInfo>();
        info->name = std::move(name);
        info->type = typeid(T);
        info->callbacks = Component::CallbacksOf<T>();
        info->create = [] { return std::unique_ptr<Component>(new T()); };
        if constexpr (Reflectable<T>) {
            TypeBuilder<T> b(info->fields, &info->methods);
            T::Reflect(b);
        }
        Add(std::move(info));
        return true;
    }
    static const ComponentTypeInfo* Find(std::string_view name);
    static const ComponentTypeInfo* Find(std::type_index type);
    static std::vector<const ComponentTypeInfo*> All();

    // Adds a component of a registered type T; Awake and OnEnable run at once.
    template <typename T>
    static T* Add(GameObject& go) {
        const ComponentTypeInfo* info = Find(typeid(T));
        auto owned = std::make_unique<T>();
        T* raw = owned.get();
        World::Current()->AttachComponent(go, std::move(owned), Component::CallbacksOf<T>(), info, true);
        return raw;
    }

private:
    static void Add(std::unique_ptr<ComponentTypeInfo> info);
};

#define GRUTH_CONCAT_INNER(a, b) a##b
#define GRUTH_CONCAT(a, b) GRUTH_CONCAT_INNER(a, b)
// Registers a component type under its own name (or a given one) for scene files.
#define GRUTH_COMPONENT_NAMED(Type, Name) \
    static const bool GRUTH_CONCAT(gruthRegistered_, __COUNTER__) = ::engine::TypeRegistry::Register<Type>(Name)
#define GRUTH_COMPONENT(Type) GRUTH_COMPONENT_NAMED(Type, #Type)

// ------------------------------------------------------------------ field traits

namespace detail {
std::string Expected(const char* what, const Json& v);
// A readable name for a type: its scene-file name when registered, else its C++ name.
std::string TypeName(std::type_index type);
bool ReadFloats(const Json& v, float* out, size_t n, size_t optionalTail = 0);
}  // namespace detail

template <>
struct FieldTraits<bool> {
    static constexpr bool HasRefs = false;
    static std::string Name() { return "bool"; }
    static std::string Read(bool& out, const Json& v, const RefContext&) {
        if (!v.is_boolean()) return detail::Expected("a bool", v);
        out = v.get<bool>();
        return {};
    }
    static Json Write(bool v, const RefContext&) { return v; }
};

template <>
struct FieldTraits<int> {
    static constexpr bool HasRefs = false;
    static std::string Name() { return "int"; }
    static std::string Read(int& out, const Json& v, const RefContext&) {
        if (!v.is_number_integer()) return detail::Expected("an integer", v);
        auto n = v.get<int64_t>();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            return "value " + v.dump() + " does not fit a 32-bit integer";
        out = static_cast<int>(n);
        return {};
    }
    static Json Write(int v, const RefContext&) { return v; }
};

template <typename F>
    requires std::is_floating_point_v<F>
struct FieldTraits<F> {
    static constexpr bool HasRefs = false;
    static std::string Name() { return std::is_same_v<F, float> ? "float" : "double"; }
    static std::string Read(F& out, const Json& v, const RefContext&) {
        if (!v.is_number()) return detail::Expected("a number", v);
        // Checked as a double first: a double beyond the float range does not convert.
        double d = v.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<F>::max()))
            return "number too large for a " + Name();
        out = static_cast<F>(d);
        return {};
    }
    static Json Write(F v, const RefContext&) { return v; }
};

template <>
struct FieldTraits<std::string> {
    static constexpr bool HasRefs = false;
    static std::string Name() { return "string"; }
    static std::string Read(std::string& out, const Json& v, const RefContext&) {
        if (!v.is_string()) return detail::Expected("a string", v);
        out = v.get<std::string>();
        return {};
    }
    static Json Write(const std::string& v, const RefContext&) { return v; }
};

template <>
struct FieldTraits<AssetPath> {
    static constexpr bool HasRefs = false;
    static std::string Name() { return "asset"; }
    static std::string Read(AssetPath& out, const Json& v, const RefContext&) {
        if (!v.is_string()) return detail::Expected("an asset path", v);
        std::string p = v.get<std::string>();
        if (!IsSafeAssetPath(p)) return "asset path '" + p + "' must be relative to the assets folder";
        out.path = std::move(p);
        return {};
    }
    static Json Write(const AssetPath& v, const RefContext&) { return v.path; }
};

template <>
struct FieldTraits<Vector3> {
    static constexpr bool HasRefs = false;
    static std::string Name() { return "Vector3"; }
    static std::string Read(Vector3& out, const Json& v, const RefContext&) {
        float f[3];
        if (!detail::ReadFloats(v, f, 3)) return detail::Expected("[x, y, z]", v);
        for (float c : f)
            if (std::fabs(c) > kMaxCoordinate)
                return "coordinate beyond " + std::to_string(static_cast<int>(kMaxCoordinate)) + " (the extent of a scene)";
        out = {f[0], f[1], f[2]};
        return {};
    }
    static Json Write(Vector3 v, const RefContext&) { return Json::array({v.x, v.y, v.z}); }
};

template <>
struct FieldTraits<Vector2> {
    static constexpr bool HasRefs = false;
    static std::string Name() { return "Vector2"; }
    static std::string Read(Vector2& out, const Json& v, const RefContext&) {
        float f[2];
        if (!detail::ReadFloats(v, f, 2)) return detail::Expected("[x, y]", v);
        out = {f[0], f[1]};
        return {};
    }
    static Json Write(Vector2 v, const RefContext&) { return Json::array({v.x, v.y}); }
};

template <>
struct FieldTraits<Quaternion> {
    static constexpr bool HasRefs = false;
    static std::string Name() { return "rotation"; }
    static std::string Read(Quaternion& out, const Json& v, const RefContext&) {
        float f[3];
        if (!detail::ReadFloats(v, f, 3)) return detail::Expected("Euler degrees [x, y, z]", v);
        out = Quaternion::Euler(f[0], f[1], f[2]);
        return {};
    }
    static Json Write(Quaternion q, const RefContext&) {
        Vector3 e = q.EulerAngles();
        return Json::array({e.x, e.y, e.z});
    }
};

template <>
struct FieldTraits<Color> {
    static constexpr bool HasRefs = false;
    static std::string Name() { return "Color"; }
    static std::string Read(Color& out, const Json& v, const RefContext&) {
        float f[4] = {0, 0, 0, 1};
        if (!detail::ReadFloats(v, f, 4, 1)) return detail::Expected("[r, g, b] or [r, g, b, a]", v);
        out = {f[0], f[1], f[2], f[3]};
        return {};
    }
    static Json Write(Color c, const RefContext&) { return Json::array({c.r, c.g, c.b, c.a}); }
};

template <typename E>
    requires std::is_enum_v<E>
struct FieldTraits<E> {
    static constexpr bool HasRefs = false;
    static std::string Name() { return "enum"; }
    static std::string Read(E& out, const Json& v, const RefContext&) {
        if constexpr (HasEnumNames<E>) {
            if (v.is_string()) {
                int i = 0;
                for (const char* n : EnumNames<E>::names) {
                    if (v.get<std::string>() == n) {
                        out = static_cast<E>(i);
                        return {};
                    }
                    ++i;
                }
                return "unknown value " + JsonExcerpt(v);
            }
        }
        if (!v.is_number_integer()) return detail::Expected("an enumeration value", v);
        int64_t n = v.get<int64_t>();
        if constexpr (HasEnumNames<E>) {
            if (n < 0 || n >= static_cast<int64_t>(std::size(EnumNames<E>::names))) return "unknown value " + v.dump();
        }
        out = static_cast<E>(n);
        return {};
    }
    static Json Write(E v, const RefContext&) {
        if constexpr (HasEnumNames<E>) {
            auto i = static_cast<size_t>(v);
            if (i < std::size(EnumNames<E>::names)) return EnumNames<E>::names[i];
        }
        return static_cast<int64_t>(v);
    }
};

template <typename T>
struct FieldTraits<Handle<T>> {
    static constexpr bool HasRefs = true;
    static std::string Name() { return "reference"; }
    static std::string Read(Handle<T>& out, const Json& v, const RefContext& refs) {
        if (v.is_null()) {
            out = nullptr;
            return {};
        }
        if (!v.is_number_integer()) return detail::Expected("an object or component id", v);
        Object* o = refs.Resolve(v.get<int64_t>());
        if (!o) return "reference to nothing (id " + v.dump() + ")";
        if (T* t = dynamic_cast<T*>(o)) {
            out = t;
            return {};
        }
        if constexpr (std::is_base_of_v<Component, T>) {
            // An object id names the object's component of the wanted type.
            if (auto* go = dynamic_cast<GameObject*>(o)) {
                if (T* c = go->GetComponent<T>()) {
                    out = c;
                    return {};
                }
            }
        }
        return "id " + v.dump() + " does not name a " + detail::TypeName(typeid(T));
    }
    static Json Write(const Handle<T>& h, const RefContext& refs) {
        T* t = h.Get();
        return t ? refs.IdOf(t) : Json(nullptr);
    }
    static void Remap(Handle<T>& h, const RemapFn& fn) {
        if (T* t = h.Get()) h = static_cast<T*>(fn(t));
    }
};

template <typename S>
    requires Reflectable<S> && (!std::is_base_of_v<Component, S>)
struct FieldTraits<S> {
    static constexpr bool HasRefs = true;  // cheap to assume: remap walks the fields
    static std::string Name() { return "object"; }
    static const std::vector<FieldInfo>& Fields() {
        static const std::vector<FieldInfo> fields = [] {
            std::vector<FieldInfo> f;
            TypeBuilder<S> b(f);
            S::Reflect(b);
            return f;
        }();
        return fields;
    }
    static std::string Read(S& out, const Json& v, const RefContext& refs) {
        if (!v.is_object()) return detail::Expected("an object", v);
        for (auto it = v.begin(); it != v.end(); ++it) {
            const FieldInfo* f = nullptr;
            for (const FieldInfo& fi : Fields())
                if (fi.name == it.key()) f = &fi;
            if (!f) return "unknown field '" + it.key() + "'";
            std::string err = f->read(&out, it.value(), *f, refs);
            if (!err.empty()) return "'" + it.key() + "': " + err;
        }
        return {};
    }
    static Json Write(const S& s, const RefContext& refs) {
        Json j = Json::object();
        for (const FieldInfo& f : Fields()) j[f.name] = f.write(&s, refs);
        return j;
    }
    static void Remap(S& s, const RemapFn& fn) {
        for (const FieldInfo& f : Fields())
            if (f.remap) f.remap(&s, fn);
    }
};

template <typename T>
struct FieldTraits<std::vector<T>> {
    static constexpr bool HasRefs = FieldTraits<T>::HasRefs;
    static std::string Name() { return "list of " + FieldTraits<T>::Name(); }
    static std::string Read(std::vector<T>& out, const Json& v, const RefContext& refs) {
        if (!v.is_array()) return detail::Expected("a list", v);
        std::vector<T> items(v.size());
        for (size_t i = 0; i < v.size(); ++i) {
            std::string err = FieldTraits<T>::Read(items[i], v[i], refs);
            if (!err.empty()) return "item " + std::to_string(i) + ": " + err;
        }
        out = std::move(items);
        return {};
    }
    static Json Write(const std::vector<T>& items, const RefContext& refs) {
        Json j = Json::array();
        for (const T& t : items) j.push_back(FieldTraits<T>::Write(t, refs));
        return j;
    }
    static void Remap(std::vector<T>& items, const RemapFn& fn) {
        if constexpr (HasRefs)
            for (T& t : items) FieldTraits<T>::Remap(t, fn);
    }
};

}  // namespace engine
