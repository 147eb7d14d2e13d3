/*
 * Writes numbers and texts into atlas labels through two filters: ShownValues skips formatting
 * while the numbers stand still, and showText() skips setString() when the text comes out the
 * same.
 */
#include "game/ui/ShownLabel.h"

#include "engine/ui/TextAtlas.h"
#include "game/state/LifeRules.h"
#include "game/state/uiData.h"

#include <cstdio>

namespace ShownLabel {

void showText(eng::TextAtlas* label, const char* text)
{
    if (label && label->getString() != text) label->setString(text);
}

void showNumK(eng::TextAtlas* label, ShownValues& shown, int n)
{
    // The label is tested first, so a number is not remembered as shown while there is no label to
    // show it.
    if (label && shown.changed(n)) showText(label, uiData::getDataNumK(n).c_str());
}

void showInt(eng::TextAtlas* label, ShownValues& shown, int n)
{
    if (!label || !shown.changed(n)) return;
    char text[16];
    std::snprintf(text, sizeof text, "%d", n);
    showText(label, text);
}

void showLives(eng::TextAtlas* count, eng::TextAtlas* timer, Lives& shown)
{
    if (shown.values.changed(uiData::fishLifeNum, LifeRules::timerShown())) {
        LifeRules::LivesView lives;
        LifeRules::livesDisplay(lives);
        showText(count, lives.lives);
        showText(timer, lives.timer);
        shown.timerVisible = lives.timerVisible;
    }
    // Applied on every call from the remembered flag, even when the texts were left alone.
    if (timer) timer->setVisible(shown.timerVisible);
}

} // namespace ShownLabel
