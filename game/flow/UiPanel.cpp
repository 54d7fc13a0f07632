#include "game/flow/UiPanel.h"

#include <utility>

using namespace engine;

void UiPanel::Reflect(TypeBuilder<UiPanel>& t) {
    t.Field("openEvent", &UiPanel::openEvent);
    t.Field("closeEvent", &UiPanel::closeEvent);
    t.Method("Open", static_cast<void (UiPanel::*)()>(&UiPanel::Open));
    t.Method("Close", &UiPanel::Close);
}

void UiPanel::Open(std::function<void()> action) {
    Owner().SetActive(true);
    openEvent.Invoke();
    closeAction = std::move(action);
    isOpen = true;
}

void UiPanel::Close() {
    Owner().SetActive(false);
    closeEvent.Invoke();
    // Taken out before it runs: the action may open this panel again and leave a new one.
    if (std::function<void()> action = std::exchange(closeAction, nullptr)) action();
    isOpen = false;
}

GRUTH_COMPONENT(UiPanel);
