#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {
// How much `r` must shrink, keeping its shape, to fit in `bounds`; 1 when it fits.
float FitScale(const UiRect& r, const UiRect& bounds) {
    float sx = r.width > bounds.width ? bounds.width / r.width : 1.0f;
    float sy = r.height > bounds.height ? bounds.height / r.height : 1.0f;
    return std::min(sx, sy);
}

// `r` moved the least way that puts it inside `bounds` (where it fits).
UiRect MoveInside(UiRect r, const UiRect& bounds) {
    // The far edge first: a rounding error in a shrink then still leaves the near edge inside.
    r.x = std::max(bounds.x, std::min(r.x, bounds.XMax() - r.width));
    r.y = std::max(bounds.y, std::min(r.y, bounds.YMax() - r.height));
    return r;
}

// The part of `r` inside `bounds`; `r` itself when they do not meet (something parked off screen).
UiRect ClipInside(const UiRect& r, const UiRect& bounds) {
    float x0 = std::max(r.x, bounds.x), y0 = std::max(r.y, bounds.y);
    float x1 = std::min(r.XMax(), bounds.XMax()), y1 = std::min(r.YMax(), bounds.YMax());
    if (x1 <= x0 || y1 <= y0) return r;
    return {x0, y0, x1 - x0, y1 - y0};
}

// Where an element goes when the screen's aspect ratio differs from the one the layout was made
// for. Whatever a thumb must reach (touch controls, buttons, sliders, and rows or grids of them:
// `fitsWhole`) is moved onto the screen whole; one too large for it is drawn smaller, with all it
// holds, through `place` (its layout stays as it was, so a row keeps its cells' sizes). A text
// wraps inside the part of its box that is on the screen; the rest stays as laid out.
void FitOnScreen(bool fitsWhole, bool text, UiRect& r, UiMatrix& place, const UiRect& screen) {
    if (fitsWhole) {
        float s = FitScale(r, screen);
        if (s >= 1) {
            r = MoveInside(r, screen);
            return;
        }
        Vector2 c = r.Center();
        UiRect small{c.x - r.width * s * 0.5f, c.y - r.height * s * 0.5f, r.width * s, r.height * s};
        place = place * UiMatrix::Mapping(r, MoveInside(small, screen));
    } else if (text) {
        r = ClipInside(r, screen);
    }
}
}  // namespace

UiSystem::UiSystem(int w, int h) : screenW(std::max(1, w)), screenH(std::max(1, h)) {
    Input::SetButtonPresser([](const std::string& name) { return Button::PressByName(name); });
}

void UiSystem::SetScreenSize(int w, int h) {
    screenW = std::max(1, w);
    screenH = std::max(1, h);
}

void UiSystem::UpdateLayout() {
    drawList.clear();
    sorted.clear();
    for (Canvas* c : Canvas::All()) {
        // A canvas under another canvas is part of that one's tree.
        Transform* parent = c->GetTransform().Parent();
        if (parent && parent->Owner().GetComponentInParent<Canvas>()) continue;
        if (c->IsActiveAndEnabled() && !c->IsDestroying()) sorted.push_back(c);
    }
    // A stable insertion sort: there are few canvases, and std::stable_sort allocates every frame.
    for (size_t i = 1; i < sorted.size(); ++i)
        for (size_t j = i; j > 0 && sorted[j - 1]->SortOrder > sorted[j]->SortOrder; --j) std::swap(sorted[j - 1], sorted[j]);
    float w = static_cast<float>(screenW), h = static_cast<float>(screenH);
    for (Canvas* c : sorted) {
        Frame frame{*c, c->RootRect(w, h), c->ScaleFactor(w, h)};
        LayoutObject(c->Owner(), frame.screen, UiMatrix::Identity(), frame);
    }
}

void UiSystem::LayoutObject(GameObject& go, const UiRect& parent, const UiMatrix& parentPlace, const Frame& frame) {
    if (!go.ActiveInHierarchy() || go.IsDestroying()) return;
    // UI elements carry a RectTransform, which keeps what the layout needs of the object's other
    // components; anything else in a canvas's tree (rare) is looked at afresh.
    auto* rt = go.GetComponent<RectTransform>();
    if (!rt) {
        LayoutPlain(go, parent, parentPlace, frame);
        return;
    }
    const RectTransform::LayoutParts& parts = rt->Parts();
    const Canvas& canvas = frame.canvas;
    UiRect r = parent;
    UiMatrix place = parentPlace;
    bool isCanvasRoot = &go == &canvas.Owner();
    if (!isCanvasRoot && parts.canvas && !parts.canvas->Enabled()) return;
    // A hidden touch control is not drawn either.
    if (parts.control && !parts.control->Visible) return;
    if (!isCanvasRoot) {
        r = rt->Compute(parent);
        if (parentPlace.IsIdentity()) FitOnScreen(parts.fitsWhole, parts.text, r, place, frame.screen);
        Quaternion q = go.GetTransform().LocalRotation();
        if (q != Quaternion::Identity())
            place = place * UiMatrix::RotationAbout({r.x + r.width * rt->Pivot.x, r.y + r.height * rt->Pivot.y}, q);
    }
    rt->SetComputedRect(r);
    for (Graphic* g : parts.graphics)
        if (g->Enabled()) drawList.push_back({g, &canvas, r, frame.scale, place});
    LayoutGroup* group = nullptr;
    for (LayoutGroup* g : parts.groups)
        if (g->Enabled()) {
            group = g;
            break;
        }
    LayoutChildren(go, group, r, place, frame);
}

void UiSystem::LayoutPlain(GameObject& go, const UiRect& parent, const UiMatrix& place, const Frame& frame) {
    const Canvas& canvas = frame.canvas;
    if (&go != &canvas.Owner())
        if (auto* nested = go.GetComponent<Canvas>(); nested && !nested->Enabled()) return;
    auto* control = go.GetComponent<TouchControl>();
    if (control && !control->Visible) return;
    LayoutGroup* group = nullptr;
    for (auto& comp : go.Components()) {
        auto* g = dynamic_cast<Graphic*>(comp.get());
        if (g && g->Enabled()) drawList.push_back({g, &canvas, parent, frame.scale, place});
        if (auto* lg = dynamic_cast<LayoutGroup*>(comp.get()); lg && lg->Enabled() && !group) group = lg;
    }
    LayoutChildren(go, group, parent, place, frame);
}

void UiSystem::LayoutChildren(GameObject& go, LayoutGroup* group, const UiRect& r, const UiMatrix& place,
                              const Frame& frame) {
    Transform& t = go.GetTransform();
    if (group) {
        std::vector<RectTransform*>& kids = scratchChildren;
        kids.clear();
        for (int i = 0; i < t.ChildCount(); ++i) {
            GameObject& child = t.GetChild(i)->Owner();
            if (!child.ActiveSelf()) continue;
            if (auto* crt = child.GetComponent<RectTransform>()) kids.push_back(crt);
        }
        group->Arrange(r, kids);
    }
    for (int i = 0; i < t.ChildCount(); ++i) LayoutObject(t.GetChild(i)->Owner(), r, place, frame);
}

const UiDrawItem* UiSystem::HitTest(float x, float y, Vector2& canvasPoint) {
    for (auto it = drawList.rbegin(); it != drawList.rend(); ++it) {
        if (!it->graphic->RaycastTarget) continue;
        Vector2 p = ToCanvas(x, y, it->scale);
        if (!it->place.IsIdentity()) p = it->place.Inverse().Apply(p);
        if (it->rect.Contains(p)) {
            canvasPoint = p;
            return &*it;
        }
    }
    return nullptr;
}

bool UiSystem::IsOverUi(float x, float y) {
    Vector2 p;
    return HitTest(x, y, p) != nullptr;
}

UiSystem::Capture* UiSystem::Find(int id) {
    for (Capture& c : captures)
        if (c.id == id) return &c;
    return nullptr;
}

UiRect UiSystem::RectOf(Selectable& s) const {
    if (auto* rt = s.GetComponent<RectTransform>()) return rt->Rect();
    if (Graphic* g = s.TargetGraphic.Get())
        if (auto* rt = g->GetComponent<RectTransform>()) return rt->Rect();
    return {};
}

bool UiSystem::HandlePointer(const PointerEvent& e) {
    Capture* cap = Find(e.id);
    if (e.phase == PointerPhase::Down) {
        if (cap) {  // a down without its up (a lost window focus): end the old press first
            PointerEvent up{PointerPhase::Up, e.id, e.x, e.y};
            HandlePointer(up);
        }
        Vector2 p;
        const UiDrawItem* hit = HitTest(e.x, e.y, p);
        if (!hit) {
            captures.push_back({e.id, nullptr, 1, false});
            if (passThrough) passThrough(e);
            return false;
        }
        Selectable* sel = hit->graphic->Owner().GetComponentInParent<Selectable>();
        TouchControl* control = sel ? nullptr : hit->graphic->Owner().GetComponentInParent<TouchControl>();
        if (sel && !sel->Usable()) sel = nullptr;
        if (control && !control->GivesInput()) control = nullptr;
        captures.push_back({e.id, sel, hit->scale, true, control, e.x, e.y, hit->place.Inverse()});
        if (sel) sel->PointerDown(p, RectOf(*sel));
        if (control) DriveControl(captures.back(), e);
        return true;
    }
    if (!cap) return false;  // moves of a pointer that is not down (mouse hover)
    bool ui = cap->ui;
    if (!ui) {
        if (passThrough) passThrough(e);
    } else if (cap->control) {
        DriveControl(*cap, e);
    } else if (Selectable* sel = cap->target.Get()) {
        Vector2 p = cap->toLayout.Apply(ToCanvas(e.x, e.y, cap->scale));
        UiRect r = RectOf(*sel);
        if (e.phase == PointerPhase::Move) sel->PointerDrag(p, r);
        else sel->PointerUp(p, r, r.Contains(p) && sel->Usable());
    }
    if (e.phase == PointerPhase::Up) std::erase_if(captures, [&e](const Capture& c) { return c.id == e.id; });
    return ui;
}

void UiSystem::DriveControl(Capture& c, const PointerEvent& e) {
    TouchControl* control = c.control.Get();
    if (!control) return;
    if (dynamic_cast<Joystick*>(control)) {
        Vector2 v;
        if (e.phase != PointerPhase::Up) {
            auto* rt = control->GetComponent<RectTransform>();
            UiRect r = rt ? rt->Rect() : UiRect{};
            float radius = std::max(1.0f, std::min(r.width, r.height) * 0.5f);
            v = (c.toLayout.Apply(ToCanvas(e.x, e.y, c.scale)) - r.Center()) * (1.0f / radius);
        }
        Input::FeedAxis(control->Name(), v);  // let go: back to the centre
    } else if (e.phase == PointerPhase::Move) {
        Input::FeedDragPixels(control->Name(), e.x - c.lastX, e.y - c.lastY);
    }
    c.lastX = e.x;
    c.lastY = e.y;
}

void UiSystem::ProcessInput() {
    // Listeners may queue more input; handle what was there at the start.
    pending.swap(queue);
    for (const PointerEvent& e : pending) {
        // A press may have opened or closed a panel: lay out again before the next one lands.
        if (e.phase == PointerPhase::Down) UpdateLayout();
        HandlePointer(e);
    }
    pending.clear();
}

}  // namespace engine
