/*
 * Registers the text settings by name; the private string appears as Text, and SetText and
 * SetEnabled can be called.
 */
#include "engine/ui/Text.h"

namespace engine {

void Text::Reflect(TypeBuilder<Text>& t) {
    t.Inherit<Graphic>();
    t.Field("Text", &Text::text);
    t.Field("FontSize", &Text::FontSize).Range(1, 400);
    t.Field("Alignment", &Text::Alignment);
    t.Field("Font", &Text::Font);
    t.Method("SetText", &Text::SetText);
    t.Method("SetEnabled", &Text::SetEnabled);
}

GRUTH_COMPONENT(Text);

}  // namespace engine
