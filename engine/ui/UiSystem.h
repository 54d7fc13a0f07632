#pragma once
// Lays out every canvas for the screen, keeps the list of what to draw in
// order, and turns pointer input (mouse and touch, in screen pixels with the
// origin at the upper left) into button presses and slider drags. It works the
// same with and without a window: headless it lays out for a fixed screen size.
// A pointer pressed on an on-screen joystick moves it (full deflection at the
// edge of its rectangle) until released; one dragged across a touchpad feeds
// its drag. Pointer input that lands on no UI goes to the pass-through listener.
// It also lets scripted input press buttons by name (Input::PressButton).
// Layouts are made for one aspect ratio; on another screen, touch controls,
// buttons and rows of them are moved onto the screen (and drawn smaller where
// they are larger than it), and texts wrap inside the part of their box that
// is on it. An element whose
// Transform is rotated is drawn turned about its pivot, with its children,
// and pointers hit it where it is drawn.
#include <functional>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Handle.h"
#include "engine/input/TouchControls.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiMatrix.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

class LayoutGroup;

struct UiDrawItem {
    Graphic* graphic;
    const Canvas* canvas;
    UiRect rect;  // canvas units, upright
    float scale;  // pixels per canvas unit
    UiMatrix place;  // the upright rectangle to where it is drawn: turned, or shrunk to fit the screen; identity for most
};

enum class PointerPhase { Down, Move, Up };

struct PointerEvent {
    PointerPhase phase;
    int id;      // mouse 0; touches their finger ids + 1
    float x, y;  // pixels, origin upper left
};

class UiSystem : public EngineSystem {
public:
    explicit UiSystem(int screenWidth = 1280, int screenHeight = 720);
    std::string Name() const override { return "ui"; }

    void SetScreenSize(int width, int height);
    int ScreenWidth() const { return screenW; }
    int ScreenHeight() const { return screenH; }

    // Queued and handled in the frame's input step, in order.
    void QueuePointer(PointerEvent e) { queue.push_back(e); }
    // Handles one pointer event now; returns whether the UI took it.
    bool HandlePointer(const PointerEvent& e);
    // Whether a pointer at this pixel would land on UI that catches it.
    bool IsOverUi(float x, float y);

    // What the UI does not take goes here.
    void SetPassThrough(std::function<void(const PointerEvent&)> fn) { passThrough = std::move(fn); }

    // Lays out every canvas and rebuilds the draw list (each frame before drawing, and after it).
    void UpdateLayout();
    const std::vector<UiDrawItem>& DrawList() const { return drawList; }

    void ProcessInput() override;
    void AfterLateUpdate() override { UpdateLayout(); }
    // After the frame's destruction step: the list never names a freed graphic between frames.
    void Pace() override { UpdateLayout(); }

private:
    struct Capture {
        int id;
        Handle<Selectable> target;  // null: taken by UI that does nothing with it
        float scale;
        bool ui;  // false: owned by the pass-through listener
        Handle<TouchControl> control;
        float lastX = 0, lastY = 0;
        UiMatrix toLayout;  // canvas units back into the pressed element's upright layout
    };
    void DriveControl(Capture& c, const PointerEvent& e);
    struct Frame {  // what a canvas's elements are laid out in
        const Canvas& canvas;
        UiRect screen;  // the canvas's own rectangle: the whole screen
        float scale;
    };
    void LayoutObject(GameObject& go, const UiRect& parent, const UiMatrix& parentPlace, const Frame& frame);
    // An object without a RectTransform: it takes its parent's rectangle.
    void LayoutPlain(GameObject& go, const UiRect& parent, const UiMatrix& place, const Frame& frame);
    void LayoutChildren(GameObject& go, LayoutGroup* group, const UiRect& r, const UiMatrix& place, const Frame& frame);
    // `canvasPoint` is given in the hit element's upright layout.
    const UiDrawItem* HitTest(float x, float y, Vector2& canvasPoint);
    Capture* Find(int id);
    UiRect RectOf(Selectable& s) const;
    Vector2 ToCanvas(float x, float y, float scale) const { return {x / scale, (static_cast<float>(screenH) - y) / scale}; }

    int screenW, screenH;
    std::vector<PointerEvent> queue, pending;
    std::vector<Capture> captures;
    std::vector<UiDrawItem> drawList;
    std::vector<Canvas*> sorted;
    std::vector<RectTransform*> scratchChildren;
    std::function<void(const PointerEvent&)> passThrough;
};

}  // namespace engine
