#pragma once
// A switchable screen: opening shows its object and fires the open event;
// closing hides it, fires the close event and runs the one-shot action the
// last opener left behind (that is how a menu learns that the settings or
// shop screen it opened was closed by the screen's own close button).
#include <functional>

#include "engine/core/Reflection.h"
#include "engine/ui/EventList.h"

class UiPanel : public engine::Component {
public:
    engine::EventList<> openEvent;
    engine::EventList<> closeEvent;

    // `action` (may be empty) runs at the next Close; an earlier one never run is dropped.
    void Open(std::function<void()> action);
    void Open() { Open(nullptr); }
    void Close();

    bool IsOpen() const { return isOpen; }
    void SetIsOpen(bool value) { isOpen = value; }

    static void Reflect(engine::TypeBuilder<UiPanel>& t);

private:
    std::function<void()> closeAction;
    bool isOpen = false;
};
