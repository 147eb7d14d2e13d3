// LayerFishing: the sea — a depth ruler every 10 metres, nine fish and a
// bubble per line level, the fixed bombs and bosses, and the treasure box
// of a cast. Every object is created once; rounds only re-place them.
#include "engine/layout/LayoutLoader.h"
#include "engine/ui/TextAtlas.h"
#include "game/fishing/LayerFishing.h"
#include "game/state/uiData.h"
#include "game/ui/Tools.h"
#include "game/ui/uiTools.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kSeaZ = 4;
constexpr int kRulerZ = 8;
constexpr int kLastFishKind = 53;

struct FixedRows {
    int id;
    int first, step, count;
};
// Bombs every third row from 5, then the three bosses every second row.
constexpr FixedRows kSkillTools[] = {
    {92, 5, 3, 10},
    {93, 10, 2, 6},
    {94, 21, 2, 6},
    {95, 30, 2, 6},
};

} // namespace

void LayerFishing::addSeaObject(int id, int variant, int row)
{
    auto obj = ObjFish::create(id, variant, row);
    if (!obj) return;
    container_->addChild(obj.get(), kSeaZ);
    seaObjects_.push_back(obj);
}

void LayerFishing::LoadSeaMap(int)
{
    int levels = uiData::fishLineM;
    // Reserve the whole sea a long line can hold, so growing never moves it.
    seaObjects_.reserve(static_cast<size_t>(std::max(levels, 0) + 1) * 10 + 29);
    atHookHeight_.reserve(seaObjects_.capacity());
    for (int i = 0; i <= levels; ++i) {
        addLineRuler(i);
        addFishLine(i);
        addBubble(i);
    }
    AddAllSkillTools();
}

void LayerFishing::addLineRuler(int level)
{
    if (level < 1) return;
    auto ruler = eng::LayoutLoader::createNode("Node_line_ruler.csb");
    if (!ruler) return;
    if (auto* m = dynamic_cast<eng::TextAtlas*>(uiTools::seekNodeByName(ruler.get(), "AtlasLabel_m"))) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%d", level * 10);
        m->setString(buf);
    }
    container_->addChild(ruler.get(), kRulerZ);
    ruler->setPosition(720, -level * 1280.0f);
    // A ruler does not move or animate: off screen, it is not walked.
    ruler->setCullRadius(ruler->measureSubtreeRadius() + 1.0f);
}

void LayerFishing::addFishLine(int level)
{
    int id = level + 1 < kLastFishKind ? level + 1 : kLastFishKind;
    for (int k = 0; k < 9; ++k) {
        bool deeper = Tools::isHappened(30);
        bool special = Tools::isHappened(5);
        addSeaObject(id, special ? 1 : 0, deeper ? level + 2 : level + 1);
    }
}

void LayerFishing::addBubble(int level)
{
    addSeaObject(ObjFish::kBubble, 0, level + 1);
}

void LayerFishing::AddAllSkillTools()
{
    for (const FixedRows& f : kSkillTools)
        for (int k = 0; k < f.count; ++k)
            addSeaObject(f.id, 0, f.first + k * f.step);
}

void LayerFishing::addFishBox()
{
    if (Tools::isHappened(85)) return;
    int row = Tools::isHappened(50) ? uiData::fishLineM - 1 : uiData::fishLineM;
    addSeaObject(ObjFish::kBox, 0, row);
}
