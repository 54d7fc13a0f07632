/*
 * Reads, checks, calls and writes the listeners a scene file names. ReadBinding parses one and
 * hands it to CheckBinding, which may change its target and argument into the form CallBinding
 * expects. CallBinding reports nothing: whatever does not fit at that point is skipped.
 * "SetActive" on a game object is handled apart from the registered methods throughout.
 */
#include "engine/ui/EventList.h"

#include <typeindex>

#include "engine/core/GameObject.h"

namespace engine {
namespace detail {
namespace {

// Prefers the type info the component carries and falls back to a registry lookup by its runtime
// type. Anything that is not a component, a GameObject included, gives null.
const ComponentTypeInfo* InfoOf(const Object& o) {
    if (auto* c = dynamic_cast<const Component*>(&o)) {
        if (c->TypeInfo()) return c->TypeInfo();
        return TypeRegistry::Find(std::type_index(typeid(*c)));
    }
    return nullptr;
}

const MethodInfo* MethodOf(const Object& o, const std::string& name) {
    const ComponentTypeInfo* info = InfoOf(o);
    return info ? info->FindMethod(name) : nullptr;
}

bool IsSetActive(const Object& o, const std::string& method) {
    return dynamic_cast<const GameObject*>(&o) && method == "SetActive";
}

// The numbers are positions in the MethodValue variant, so reordering its alternatives means
// changing them here too.
MethodArg KindOf(const MethodValue& v) {
    switch (v.index()) {
        case 1: return MethodArg::Bool;
        case 2: return MethodArg::Int;
        case 3: return MethodArg::Float;
        case 4: return MethodArg::String;
        default: return MethodArg::None;
    }
}

const char* ArgName(MethodArg a) {
    switch (a) {
        case MethodArg::Bool: return "a bool";
        case MethodArg::Int: return "an integer";
        case MethodArg::Float: return "a number";
        case MethodArg::String: return "a string";
        default: return "nothing";
    }
}

std::string CheckArgument(MethodArg wanted, MethodValue& given, bool dynamicFloat, const std::string& method) {
    MethodArg have = KindOf(given);
    // Whole numbers in JSON may feed a float method.
    if (wanted == MethodArg::Float && have == MethodArg::Int) {
        // Converted in place because CallBinding compares kinds exactly: a 3 left as an int would
        // never reach a float method.
        given = static_cast<float>(std::get<int>(given));
        return {};
    }
    if (wanted == have) return {};
    // A missing argument is fine here, as the event supplies the float when it fires.
    if (have == MethodArg::None && wanted == MethodArg::Float && dynamicFloat) return {};
    if (have == MethodArg::None) return "method '" + method + "' needs an argument: " + ArgName(wanted);
    return "method '" + method + "' takes " + ArgName(wanted) + ", the listener gives " + ArgName(have);
}

}  // namespace

std::string CheckBinding(EventBinding& b, bool dynamicFloat) {
    Object* target = b.Target.Get();
    if (!target) return "the target is missing";
    if (IsSetActive(*target, b.Method)) return CheckArgument(MethodArg::Bool, b.Argument, dynamicFloat, b.Method);
    if (const MethodInfo* m = MethodOf(*target, b.Method))
        return CheckArgument(m->arg, b.Argument, dynamicFloat, b.Method);
    if (auto* go = dynamic_cast<GameObject*>(target)) {
        // The first component with the method decides, even if its argument then turns out not to
        // match; later components are not tried.
        for (auto& c : go->Components()) {
            if (const MethodInfo* m = MethodOf(*c, b.Method)) {
                // From here on the binding points at the component itself. CallBinding relies on
                // this, since it does not search a game object's components, and WriteBinding will
                // save the component's id.
                b.Target = c.get();
                return CheckArgument(m->arg, b.Argument, dynamicFloat, b.Method);
            }
        }
        return "object '" + go->Name() + "' has no component with a method '" + b.Method + "'";
    }
    const ComponentTypeInfo* info = InfoOf(*target);
    return "component '" + (info ? info->name : std::string("?")) + "' has no method '" + b.Method + "'";
}

void CallBinding(const EventBinding& b, const MethodValue* dynamicValue) {
    Object* target = b.Target.Get();
    if (!target || target->IsDestroying()) return;
    // A fixed argument wins over the event's value: with 0.2 set in the scene, a slider moved to
    // 0.7 still passes 0.2.
    const MethodValue& value = b.Argument.index() == 0 && dynamicValue ? *dynamicValue : b.Argument;
    if (IsSetActive(*target, b.Method)) {
        if (const bool* on = std::get_if<bool>(&value)) static_cast<GameObject*>(target)->SetActive(*on);
        return;
    }
    const MethodInfo* m = MethodOf(*target, b.Method);
    if (!m) return;
    // A method without an argument gets an empty value, even when the event hands out a float.
    if (m->arg == MethodArg::None) m->call(target, MethodValue{});
    else if (KindOf(value) == m->arg) m->call(target, value);
}

std::string ReadBinding(EventBinding& out, const Json& v, const RefContext& refs, bool dynamicFloat) {
    if (!v.is_object()) return Expected("{\"target\": id, \"method\": name}", v);
    // Unknown keys are refused so that a misspelt "argument" is reported instead of silently
    // dropped.
    for (auto it = v.begin(); it != v.end(); ++it)
        if (it.key() != "target" && it.key() != "method" && it.key() != "argument")
            return "unknown key '" + it.key() + "'";
    if (!v.contains("target") || !v["target"].is_number_integer()) return "'target' must be an object or component id";
    if (!v.contains("method") || !v["method"].is_string()) return "'method' must be a method name";
    Object* target = refs.Resolve(v["target"].get<int64_t>());
    if (!target) return "reference to nothing (id " + v["target"].dump() + ")";
    out.Target = target;
    out.Method = v["method"].get<std::string>();
    out.Argument = std::monostate{};
    if (v.contains("argument")) {
        const Json& a = v["argument"];
        // Integers are tested before numbers in general, because an integer also counts as a
        // number and would otherwise be read as a float.
        if (a.is_boolean()) out.Argument = a.get<bool>();
        else if (a.is_number_integer()) {
            int n = 0;
            if (std::string err = FieldTraits<int>::Read(n, a, refs); !err.empty()) return err;
            out.Argument = n;
        } else if (a.is_number()) {
            float f = 0;
            if (std::string err = FieldTraits<float>::Read(f, a, refs); !err.empty()) return err;
            out.Argument = f;
        } else if (a.is_string()) out.Argument = a.get<std::string>();
        else return Expected("a bool, number or string argument", a);
    }
    // Comes last because it needs the target, method and argument all filled in.
    return CheckBinding(out, dynamicFloat);
}

Json WriteBinding(const EventBinding& b, const RefContext& refs) {
    Json j = Json::object();
    Object* t = b.Target.Get();
    j["target"] = t ? refs.IdOf(t) : Json(nullptr);
    j["method"] = b.Method;
    std::visit(
        [&j](const auto& a) {
            // With no argument given the key is left out, which ReadBinding takes back as none
            // given.
            if constexpr (!std::is_same_v<std::decay_t<decltype(a)>, std::monostate>) j["argument"] = a;
        },
        b.Argument);
    return j;
}

}  // namespace detail
}  // namespace engine
