/*
 * Reads the desktop control bindings from JSON and checks them strictly: an unknown key, a wrong
 * type or a number out of range fails the whole text with a message saying where. Load fetches the
 * file's text and hands it to Parse, which walks the top-level sections and passes key lists,
 * numbers and button entries to the helpers. The helpers share one convention: they return false
 * with the error text set, and the caller returns at once.
 */
#include "engine/platform/ControlBindings.h"

#include <SDL_gamecontroller.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/GuardedFile.h"
#include "engine/core/JsonText.h"

namespace engine {
namespace {
using Json = nlohmann::json;

// Appends to the list in file order and stops at the first bad name. A non-string entry takes the
// same path as an unknown name, so both give the same message.
bool Keys(const Json& j, const char* where, std::vector<Key>& out, std::string& error) {
    if (!j.is_array()) return error = std::string(where) + " must be a list of key names", false;
    for (const Json& k : j) {
        auto key = k.is_string() ? KeyFromName(k.get<std::string>()) : std::nullopt;
        if (!key) return error = std::string(where) + ": unknown key " + JsonExcerpt(k), false;
        out.push_back(*key);
    }
    return true;
}

bool Number(const Json& obj, const char* key, float lo, float hi, float& out, std::string& error) {
    // A missing key is not an error: the output keeps the default it came with.
    if (!obj.contains(key)) return true;
    const Json& v = obj[key];
    if (!v.is_number() || !(v.get<double>() >= lo && v.get<double>() <= hi))
        return error = std::string("'") + key + "' must be a number from " + std::to_string(lo) + " to " + std::to_string(hi), false;
    out = v.get<float>();
    return true;
}

bool ReadButton(const Json& j, ButtonBinding& b, std::string& error) {
    // The name is checked before the other members, because every later message quotes it.
    if (!j.is_object() || !j.contains("button") || !j["button"].is_string() || j["button"].get<std::string>().empty())
        return error = "a button binding needs a 'button' name", false;
    b.button = j["button"].get<std::string>();
    std::string where = "button '" + b.button + "'";
    // Walks the members present instead of asking for the known ones, so a misspelled key is
    // reported and not silently skipped.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        const Json& v = it.value();
        if (k == "button") continue;
        if (k == "keys") {
            if (!Keys(v, (where + " keys").c_str(), b.keys, error)) return false;
        } else if (k == "mouse") {
            // A JSON value of another type also compares unequal to the string, so this one test
            // covers wrong types too.
            if (v != "Left") return error = where + ": 'mouse' can only be \"Left\"", false;
            b.mouseLeft = true;
        } else if (k == "controller") {
            auto c = v.is_string() ? SDL_GameControllerGetButtonFromString(v.get<std::string>().c_str()) : SDL_CONTROLLER_BUTTON_INVALID;
            if (c == SDL_CONTROLLER_BUTTON_INVALID) return error = where + ": unknown controller button " + JsonExcerpt(v), false;
            b.controllerButton = static_cast<int>(c);
        } else if (k == "hint") {
            if (!v.is_string()) return error = where + ": 'hint' must be a string", false;
            b.hint = v.get<std::string>();
        } else {
            return error = where + ": unknown key '" + k + "'", false;
        }
    }
    return true;
}

}  // namespace

std::string ControlBindings::DefaultFile() { return Assets::Root() + "/config/controls.json"; }

bool ControlBindings::Parse(const std::string& text, ControlBindings& out, std::string& error) {
    // Malformed text is turned away here with a fixed message, before the guarded parse sees it.
    if (!Json::accept(text)) return error = "not a JSON object", false;
    Json doc;
    if (!ParseGuardedJson(text, FileKind::Config, doc, error)) return false;
    if (!doc.is_object()) return error = "not a JSON object", false;
    // Filled from the struct's defaults and moved to the caller only at the end. Sections left out
    // of the text therefore get defaults, not whatever the caller's object held before.
    ControlBindings b;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& k = it.key();
        const Json& v = it.value();
        // The sections below look members up by name, which needs an object; only 'buttons' is a
        // list. This runs before the unknown key check, so an unknown key with a plain value gets
        // this message.
        if (!v.is_object() && k != "buttons") return error = "'" + k + "' must be an object", false;
        if (k == "move") {
            // A control that is not a string becomes empty and fails the check below, while a
            // missing one keeps its default name and passes.
            if (v.contains("control")) b.moveControl = v["control"].is_string() ? v["control"].get<std::string>() : "";
            for (auto [name, list] : {std::pair{"up", &b.up}, {"down", &b.down}, {"left", &b.left}, {"right", &b.right}})
                if (v.contains(name) && !Keys(v[name], (std::string("move ") + name).c_str(), *list, error)) return false;
            if (b.moveControl.empty()) return error = "move: 'control' must name a joystick", false;
        } else if (k == "look") {
            if (v.contains("control")) b.lookControl = v["control"].is_string() ? v["control"].get<std::string>() : "";
            if (b.lookControl.empty()) return error = "look: 'control' must name a touchpad", false;
            if (!Number(v, "mouseSensitivity", 0.01f, 100, b.mouseSensitivity, error)) return false;
            if (v.contains("invertY")) {
                if (!v["invertY"].is_boolean()) return error = "look: 'invertY' must be a bool", false;
                b.invertY = v["invertY"].get<bool>();
            }
        } else if (k == "controller") {
            // The dead zone must stay below 1, because the stick scaling in DesktopControls
            // divides by 1 minus it.
            if (!Number(v, "deadZone", 0, 0.95f, b.deadZone, error) || !Number(v, "lookSpeed", 0, 1000, b.lookSpeed, error)) return false;
        } else if (k == "buttons") {
            if (!v.is_array()) return error = "'buttons' must be a list", false;
            for (const Json& j : v) {
                ButtonBinding bb;
                if (!ReadButton(j, bb, error)) return false;
                b.buttons.push_back(std::move(bb));
            }
        } else {
            return error = "unknown key '" + k + "'", false;
        }
    }
    out = std::move(b);
    return true;
}

bool ControlBindings::Load(const std::string& file, ControlBindings& out, std::string& error) {
    std::string text;
    if (!ReadGuarded(file, FileKind::Config, text, error)) return false;
    // The right-hand side is built before the assignment, so Parse's message survives behind the
    // file name.
    if (!Parse(text, out, error)) return error = file + ": " + error, false;
    return true;
}

}  // namespace engine
