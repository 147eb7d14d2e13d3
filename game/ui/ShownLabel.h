#pragma once
// Label refreshes that run every frame. Each touches its label only when
// what it shows changed, so a quiet frame formats and allocates nothing.
#include "game/ui/ShownValues.h"

namespace eng {
class TextAtlas;
}

namespace ShownLabel {

// Sets the text when it differs from the label's.
void showText(eng::TextAtlas* label, const char* text);
// The number in the game's short form (12.3K), formatted only when n moved.
void showNumK(eng::TextAtlas* label, ShownValues& shown, int n);
// The number in full, formatted only when n moved.
void showInt(eng::TextAtlas* label, ShownValues& shown, int n);

// The lives count and the refill timer beside it, shown while lives are
// missing.
struct Lives {
    ShownValues values;
    bool timerVisible = false;
};
void showLives(eng::TextAtlas* count, eng::TextAtlas* timer, Lives& shown);

} // namespace ShownLabel
