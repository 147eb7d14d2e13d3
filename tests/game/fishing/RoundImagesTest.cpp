// Images are decoded when first drawn; a drawn round decodes every image its
// sea's animations can show when it starts, so no frame of the round
// decodes one. Headless (no renderer) nothing of the sea is decoded.
#include "engine/backend/headless/SoftwareRenderer.h"
#include "engine/render/Texture.h"
#include "engine/timeline/ActionTimeline.h"
#include "tests/game/fishing/FishingPageFixture.h"

#include <set>
#include <string>

namespace {

struct RoundImagesTest : FishingPageTest {
    size_t images = 0;
    // How many of the round's sea images have their pixels once a round
    // started, drawn or headless, from a cache that has decoded nothing.
    size_t decodedAtTheRoundsStart(eng::Renderer* renderer)
    {
        eng::TextureCache* cache = eng::TextureCache::getInstance();
        cache->removeAll();
        eng::Director::getInstance()->setRenderer(renderer);
        startRise();
        eng::Director::getInstance()->setRenderer(nullptr);
        std::set<std::string> names;
        for (auto& o : page->getSeaObjects())
            if (eng::ActionTimeline* timeline = o->getTimeline())
                names.insert(timeline->getImageNames().begin(), timeline->getImageNames().end());
        images = names.size();
        size_t decoded = 0;
        for (const std::string& name : names)
            if (eng::Texture* t = cache->addImage(name)) decoded += t->hasPixels();
        return decoded;
    }
};

} // namespace

// A boss's bite is on no sprite before it happens: only the round's start
// can have decoded it.
TEST_F(RoundImagesTest, ADrawnRoundDecodesItsSeaImagesWhenItStarts)
{
    // Small: what is decoded is the question, not the picture.
    eng::SoftwareRenderer renderer(72, 128, 0.1f, 0.1f);
    EXPECT_EQ(decodedAtTheRoundsStart(&renderer), images);
    EXPECT_GT(images, 3u);
}

TEST_F(RoundImagesTest, AHeadlessRoundDecodesNoSeaImage)
{
    EXPECT_EQ(decodedAtTheRoundsStart(nullptr), 0u);
    EXPECT_GT(images, 3u);
}
