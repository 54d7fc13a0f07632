#pragma once
// A string drawn from a TrueType font (UTF-8; lines wrap at the rectangle's
// width and break at '\n'), with a size in canvas units, a colour and an
// alignment inside its rectangle. Unlike pictures it lets the pointer through
// unless RaycastTarget is set, so a HUD text never blocks a look drag.
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

class Text : public Graphic {
public:
    static constexpr const char* DefaultFont = "fonts/DejaVuSans.ttf";

    Text() { RaycastTarget = false; }

    int FontSize = 24;
    TextAnchor Alignment = TextAnchor::UpperLeft;
    AssetPath Font{DefaultFont};

    const std::string& GetText() const { return text; }
    void SetText(std::string value) { text = std::move(value); }

    static void Reflect(TypeBuilder<Text>& t);

private:
    std::string text;
};

}  // namespace engine
