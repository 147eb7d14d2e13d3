/*
 * Keeps stocks of ready-made catch visuals and hands them out one at a time. fill counts what the
 * sea holds and tops each stock up to that need, so leftovers from an earlier round reduce what is
 * built. The take methods move an item out of its stock and fall back to the same build helpers
 * when nothing is left. A coin label is stored in two halves, the node by grade and the flight by
 * index, which takeCoinLabel joins.
 */
#include "game/fishing/CatchPool.h"

#include "engine/action/Actions.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/particle/ParticleSystemQuad.h"
#include "engine/timeline/ActionTimeline.h"
#include "engine/ui/TextAtlas.h"
#include "game/ui/uiTools.h"

#include <algorithm>
#include <cstdio>

namespace {
// Kind ids index hookFish_ directly, so there is one slot for each id from 0 to kBossLast; fill
// leaves the slots of uncatchable kinds empty.
constexpr int kKinds = ObjFish::kBossLast + 1;
}

CatchPool::CatchPool() : hookFish_(kKinds)
{
    // fill dereferences the result of particleSpares for these four files without a null check, so
    // a file it tops up must be listed here.
    for (const char* file : {kCollisionParticles, kStarParticles, kGoldStarParticles, kFireworks})
        particles_.push_back({file, {}});
}

// Defined here, where the engine types that the header only forward-declares are included.
CatchPool::~CatchPool() = default;

size_t CatchPool::fill(const std::vector<eng::RefPtr<ObjFish>>& sea, int maxCatches)
{
    // A negative limit becomes 0 before the cast; otherwise it would wrap to a huge unsigned
    // count.
    const size_t most = static_cast<size_t>(std::max(0, maxCatches));
    std::vector<size_t> perKind(kKinds, 0);
    size_t perVariant[kVariants] = {};
    size_t catchable = 0;
    for (const auto& obj : sea) {
        const int id = obj->getFishID();
        if (!isCatchable(id) || id < 0 || id >= kKinds) continue;
        ++perKind[static_cast<size_t>(id)];
        const int v = obj->getVariant();
        if (v >= 0 && v < kVariants) ++perVariant[v];
        ++catchable;
    }
    for (size_t id = 0; id < perKind.size(); ++id) {
        auto& spares = hookFish_[id];
        // The limit applies to each kind, because which fish will bite is not known yet. With
        // maxCatches 5, seven fish of one kind and three of another give 5 + 3 = 8 spares, while
        // fill returns 5.
        const size_t want = std::min(perKind[id], most);
        while (spares.size() < want) {
            auto fish = ObjHookFish::build(static_cast<int>(id));
            // A failed build would never raise the size, so the loop has to stop here; the take
            // method tries the build again when the item is needed.
            if (!fish) break;
            spares.push_back(fish);
        }
    }
    for (int v = 0; v < kVariants; ++v) {
        const size_t want = std::min(perVariant[v], most);
        while (popups_[v].size() < want) {
            ScorePopup p = buildScorePopup(v);
            if (!p.node) break;
            popups_[v].push_back(p);
        }
    }
    topUpParticles(*particleSpares(kCollisionParticles), std::min(catchable, most));
    topUpParticles(*particleSpares(kStarParticles), 1);
    topUpParticles(*particleSpares(kGoldStarParticles), 1);
    topUpParticles(*particleSpares(kFireworks), kFireworksPerRound);
    // Coin labels: any catch may count as special (the gold hook).
    const size_t labels = std::min({catchable, most, static_cast<size_t>(kMaxCoinLabels)});
    // Only grades 0 and 1 are stocked. A label of grade 2 is built when it is taken.
    for (int g = 0; g < 2; ++g) {
        while (coinNodes_[g].size() < labels) {
            CoinLabel c = buildCoinNode(g);
            if (!c.node) break;
            coinNodes_[g].push_back(c);
        }
    }
    // A flight runs on one label at a time: the ones taken are built anew.
    coinFlights_.resize(std::max(coinFlights_.size(), labels));
    for (size_t i = 0; i < labels; ++i)
        if (!coinFlights_[i].flight) buildCoinFlight(coinFlights_[i], static_cast<int>(i));
    // Null before the first fill and again after takeBittenNotice has moved the notice out.
    if (!bittenNotice_) bittenNotice_ = ObjEffectExp::build(ObjEffectExp::kHookBitten);
    return std::min(catchable, most);
}

eng::RefPtr<ObjHookFish> CatchPool::takeHookFish(int id)
{
    // The range check comes first because the id is used as an index. An id outside the table goes
    // straight to build, which decides the result.
    if (id >= 0 && id < kKinds && !hookFish_[static_cast<size_t>(id)].empty()) {
        auto& spares = hookFish_[static_cast<size_t>(id)];
        eng::RefPtr<ObjHookFish> fish = std::move(spares.back());
        spares.pop_back();
        return fish;
    }
    return ObjHookFish::build(id);
}

CatchPool::ScorePopup CatchPool::takeScorePopup(int variant)
{
    if (variant >= 0 && variant < kVariants && !popups_[variant].empty()) {
        ScorePopup p = std::move(popups_[variant].back());
        popups_[variant].pop_back();
        return p;
    }
    return buildScorePopup(variant);
}

eng::RefPtr<eng::ParticleSystemQuad> CatchPool::takeParticles(std::string_view file)
{
    eng::RefPtr<eng::ParticleSystemQuad> ps;
    ParticleSpares* p = particleSpares(file);
    if (p && !p->spares.empty()) {
        ps = std::move(p->spares.back());
        p->spares.pop_back();
    } else {
        ps = buildParticles(std::string(file));
    }
    // Undoes the unscheduling in buildParticles, for a spare and for one built just now alike.
    if (ps) ps->scheduleUpdate();
    return ps;
}

CatchPool::CoinLabel CatchPool::takeCoinLabel(int grade, int index)
{
    CoinLabel c;
    if (grade >= 0 && grade < kVariants && !coinNodes_[grade].empty()) {
        c = std::move(coinNodes_[grade].back());
        coinNodes_[grade].pop_back();
    } else {
        c = buildCoinNode(grade);
    }
    // Leaves before the flight is touched, so a label that cannot be built does not use up the
    // flight of its index.
    if (!c.node) return c;
    if (index >= 0 && static_cast<size_t>(index) < coinFlights_.size() &&
        coinFlights_[static_cast<size_t>(index)].flight) {
        CoinLabel& f = coinFlights_[static_cast<size_t>(index)];
        c.flight = std::move(f.flight);
        c.move = f.move;
        // The move belongs to the flight just handed over, so the stored entry must not keep a
        // pointer to it. The empty flight tells fill to rebuild this entry.
        f.move = nullptr;
    } else {
        buildCoinFlight(c, index);
    }
    return c;
}

CatchPool::CoinLabel CatchPool::buildCoinNode(int grade)
{
    CoinLabel c;
    char file[48];
    // The 48 bytes hold the name for any int: 26 fixed characters, at most 11 for the number and
    // the terminator make 38.
    std::snprintf(file, sizeof file, "res/Node_Add_FishCoin_%d.csb", grade);
    c.node = eng::LayoutLoader::createNode(file);
    if (c.node) c.label = dynamic_cast<eng::TextAtlas*>(uiTools::seekNodeByName(c.node.get(), "AtlasLabel_add_score"));
    return c;
}

// The wait grows by 0.1 s per index, so labels leave one after another: index 3 stays hidden for
// 0.8 s, moves for 0.6 s and is removed at about 1.4 s. The move's end is a placeholder that must
// be set through c.move before the flight runs.
void CatchPool::buildCoinFlight(CoinLabel& c, int index)
{
    eng::RefPtr<eng::MoveTo> move = eng::MoveTo::create(0.6f, eng::Vec2());
    c.move = move.get();
    c.flight =
        eng::RefPtr<eng::Action>(eng::Sequence::create(eng::Hide::create(), eng::DelayTime::create(0.5f + index * 0.1f),
                                                       eng::Show::create(), move, eng::RemoveSelf::create()));
}

eng::RefPtr<ObjEffectExp> CatchPool::takeBittenNotice()
{
    if (bittenNotice_) return std::move(bittenNotice_);
    return ObjEffectExp::build(ObjEffectExp::kHookBitten);
}

CatchPool::ScorePopup CatchPool::buildScorePopup(int variant)
{
    ScorePopup p;
    const std::string file = uiTools::addScoreLayout(variant);
    p.node = eng::LayoutLoader::createNode(file);
    // Only a missing node makes the popup a failure; the timeline and the label may be null in a
    // popup that is returned.
    if (!p.node) return p;
    p.timeline = eng::LayoutLoader::createTimeline(file);
    p.label = dynamic_cast<eng::TextAtlas*>(uiTools::seekNodeByName(p.node.get(), "AtlasLabel_add_score"));
    p.removal =
        eng::RefPtr<eng::Action>(eng::Sequence::create(eng::DelayTime::create(1.0f), eng::RemoveSelf::create()));
    return p;
}

eng::RefPtr<eng::ParticleSystemQuad> CatchPool::buildParticles(const std::string& file)
{
    eng::RefPtr<eng::ParticleSystemQuad> ps = eng::ParticleSystemQuad::create(file);
    if (!ps) return nullptr;
    ps->setAutoRemoveOnFinish(true);
    // A spare must not tick before it is shown: taking it schedules it again.
    ps->unscheduleUpdate();
    return ps;
}

void CatchPool::topUpParticles(ParticleSpares& p, size_t want)
{
    while (p.spares.size() < want) {
        auto ps = buildParticles(p.file);
        if (!ps) break;
        p.spares.push_back(ps);
    }
}

// The returned pointer leads into particles_, which is filled in the constructor and not resized
// afterwards, so it stays valid while spares are added and taken. An unlisted file gives null, and
// takeParticles then builds the system without a stock.
CatchPool::ParticleSpares* CatchPool::particleSpares(std::string_view file)
{
    for (auto& p : particles_)
        if (p.file == file) return &p;
    return nullptr;
}

const CatchPool::ParticleSpares* CatchPool::particleSpares(std::string_view file) const
{
    for (const auto& p : particles_)
        if (p.file == file) return &p;
    return nullptr;
}

size_t CatchPool::spareHookFish(int id) const
{
    return id >= 0 && id < kKinds ? hookFish_[static_cast<size_t>(id)].size() : 0;
}

size_t CatchPool::spareScorePopups(int variant) const
{
    return variant >= 0 && variant < kVariants ? popups_[variant].size() : 0;
}

size_t CatchPool::spareParticles(std::string_view file) const
{
    const ParticleSpares* p = particleSpares(file);
    return p ? p->spares.size() : 0;
}
