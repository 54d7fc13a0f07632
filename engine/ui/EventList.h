#pragma once
// A list of listeners set in a scene file and in code. Scene listeners name a
// target (an object or component id) and a method registered with
// TypeBuilder::Method, with an optional fixed argument:
//
//   "OnClick": [{"target": 12, "method": "Restart"},
//               {"target": 30, "method": "SetActive", "argument": false}]
//
// An object id names the object itself for "SetActive", otherwise the first of
// its components that has the method. For EventList<float> (a slider's
// value-changed event) a float method without a fixed argument receives the
// new value. Scene listeners run first, in file order, then those added in code.
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Reflection.h"

namespace engine {

struct EventBinding {
    Handle<Object> Target;
    std::string Method;
    MethodValue Argument;  // monostate: none given
};

namespace detail {
// Finds what `binding` calls and checks its argument; returns "" or the reason.
// `dynamicFloat`: the event itself hands a float to methods without an argument.
std::string CheckBinding(EventBinding& binding, bool dynamicFloat);
// Calls the binding's method; quietly skips a target that is gone.
void CallBinding(const EventBinding& binding, const MethodValue* dynamicValue);
std::string ReadBinding(EventBinding& out, const Json& v, const RefContext& refs, bool dynamicFloat);
Json WriteBinding(const EventBinding& b, const RefContext& refs);
}  // namespace detail

template <typename... Args>
class EventList {
    static_assert(sizeof...(Args) == 0 || (sizeof...(Args) == 1 && (std::is_same_v<Args, float> && ...)),
                  "an event list hands nothing or a float to its listeners");

public:
    static constexpr bool HandsFloat = sizeof...(Args) == 1;

    std::vector<EventBinding> Bindings;

    int AddListener(std::function<void(Args...)> fn) { return listeners.Add(std::move(fn)); }
    // The listener is dropped once `owner` is gone.
    int AddListener(Object* owner, std::function<void(Args...)> fn) { return listeners.Add(owner, std::move(fn)); }
    void RemoveListener(int id) { listeners.Remove(id); }
    void RemoveAllListeners() { listeners.Clear(); }
    size_t ListenerCount() const { return Bindings.size() + listeners.Count(); }

    void Invoke(Args... args) {
        if constexpr (HandsFloat) {
            MethodValue v = (static_cast<float>(args), ...);
            for (const EventBinding& b : Bindings) detail::CallBinding(b, &v);
        } else {
            for (const EventBinding& b : Bindings) detail::CallBinding(b, nullptr);
        }
        listeners.Invoke(args...);
    }

    // Bindings are scene data and copy with the component; code listeners do not.
    EventList() = default;
    EventList(const EventList& o) : Bindings(o.Bindings) {}
    EventList& operator=(const EventList& o) {
        Bindings = o.Bindings;
        return *this;
    }

private:
    Event<Args...> listeners;
};

template <typename... Args>
struct FieldTraits<EventList<Args...>> {
    static constexpr bool HasRefs = true;
    static std::string Name() { return "event list"; }
    static std::string Read(EventList<Args...>& out, const Json& v, const RefContext& refs) {
        if (!v.is_array()) return detail::Expected("a list of {\"target\", \"method\"}", v);
        std::vector<EventBinding> items(v.size());
        for (size_t i = 0; i < v.size(); ++i) {
            std::string err = detail::ReadBinding(items[i], v[i], refs, EventList<Args...>::HandsFloat);
            if (!err.empty()) return "listener " + std::to_string(i) + ": " + err;
        }
        out.Bindings = std::move(items);
        return {};
    }
    static Json Write(const EventList<Args...>& e, const RefContext& refs) {
        Json j = Json::array();
        for (const EventBinding& b : e.Bindings) j.push_back(detail::WriteBinding(b, refs));
        return j;
    }
    static void Remap(EventList<Args...>& e, const RemapFn& fn) {
        for (EventBinding& b : e.Bindings)
            if (Object* t = b.Target.Get()) b.Target = fn(t);
    }
};

}  // namespace engine
