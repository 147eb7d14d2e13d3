#pragma once
// CatchPool: what a catch shows — the hooked fish, its score popup and the
// hook's sparkles — and the notice of a bite, built ahead at the start of a round, so a catch while the
// hook rises only attaches and starts what is already there and allocates
// nothing. Everything kept is fresh: never attached, run or scheduled, so a
// pooled catch looks and plays exactly like one built on the spot. What is
// not used stays for the next round; a pool that runs dry builds on the spot.
#include "engine/base/Ref.h"
#include "game/fishing/ObjFish.h"
#include "game/fishing/ObjHookFish.h"
#include "game/ui/ObjEffectExp.h"

#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Action;
class ActionTimeline;
class MoveTo;
class Node;
class ParticleSystemQuad;
class TextAtlas;
} // namespace eng

class CatchPool {
  public:
    // A score popup with its timeline and its one-second removal, none run yet.
    struct ScorePopup {
        eng::RefPtr<eng::Node> node;
        eng::RefPtr<eng::ActionTimeline> timeline;
        eng::RefPtr<eng::Action> removal;
        eng::TextAtlas* label = nullptr; // "AtlasLabel_add_score", when there is one
    };
    // The reel-in's coin label of one catch and the flight of the index-th
    // label (hidden, a wait by the index, shown, a move whose end is set on
    // the spot, removal).
    struct CoinLabel {
        eng::RefPtr<eng::Node> node;
        eng::TextAtlas* label = nullptr;
        eng::RefPtr<eng::Action> flight;
        eng::MoveTo* move = nullptr; // inside flight
    };

    static constexpr const char* kCollisionParticles = "res/lizi_fish/hook_collision.plist";
    static constexpr const char* kStarParticles = "res/lizi_fish/hook_fish_star.plist";
    static constexpr const char* kGoldStarParticles = "res/lizi_fish/hook_fishgold_star.plist";
    // The reel-in's fireworks, three a round.
    static constexpr const char* kFireworks = "res/lizi_fish/yanhua3.plist";
    static constexpr size_t kFireworksPerRound = 3;
    // Coin labels that fly from the boat at the reel-in, at most.
    static constexpr int kMaxCoinLabels = 20;

    CatchPool();
    ~CatchPool();

    // Builds what a round in `sea` can use up: one hooked fish, popup and
    // collision sparkle per catchable object (at most `maxCatches` of each
    // kind), one star of each kind, one bitten notice, the fireworks and
    // the reel-in's coin labels with their flights.
    // Returns how many catches the round can make at most.
    size_t fill(const std::vector<eng::RefPtr<ObjFish>>& sea, int maxCatches);

    // A hooked fish of kind `id`, not yet hung on a slot; null on failure.
    eng::RefPtr<ObjHookFish> takeHookFish(int id);
    // The score popup of a catch of that variant; an empty node on failure.
    ScorePopup takeScorePopup(int variant);
    // A self-removing particle system of one of the files above, scheduled
    // for updates from the next frame; null on failure.
    eng::RefPtr<eng::ParticleSystemQuad> takeParticles(std::string_view file);
    // The coin label of a catch of that grade, flying as the index-th
    // (0 … kMaxCoinLabels - 1); an empty node on failure.
    CoinLabel takeCoinLabel(int grade, int index);
    // The bitten notice (type 12), not yet started; null on failure.
    eng::RefPtr<ObjEffectExp> takeBittenNotice();

    static bool isCatchable(int id) { return id != ObjFish::kBubble && !ObjFish::isBombOrBoss(id); }
    // How many of each are waiting (for tests).
    size_t spareHookFish(int id) const;
    size_t spareScorePopups(int variant) const;
    size_t spareParticles(std::string_view file) const;

  private:
    struct ParticleSpares {
        std::string file;
        std::vector<eng::RefPtr<eng::ParticleSystemQuad>> spares;
    };
    static constexpr int kVariants = 3;
    static ScorePopup buildScorePopup(int variant);
    static CoinLabel buildCoinNode(int grade);
    static void buildCoinFlight(CoinLabel& c, int index);
    static eng::RefPtr<eng::ParticleSystemQuad> buildParticles(const std::string& file);
    ParticleSpares* particleSpares(std::string_view file);
    const ParticleSpares* particleSpares(std::string_view file) const;
    void topUpParticles(ParticleSpares& p, size_t want);

    std::vector<std::vector<eng::RefPtr<ObjHookFish>>> hookFish_; // by kind id
    std::vector<ScorePopup> popups_[kVariants];
    std::vector<CoinLabel> coinNodes_[kVariants]; // by grade, no flight
    std::vector<CoinLabel> coinFlights_;          // by index, no node (taken: empty)
    std::vector<ParticleSpares> particles_;
    eng::RefPtr<ObjEffectExp> bittenNotice_;
};
