/*
 * Checks where sea objects can be hit and how they swim, on the objects of a real fishing page. A
 * collision test turns the fish's hit box into a rectangle in the container's parent space, so
 * mirroring and the container's scroll both move it. The collision call also changes state: it can
 * start a bomb's explosion or a boss's bite, so the order of the checks matters. Swimming is
 * tested by fixing the random source or by placing a fish at the edge and running its logic by
 * hand.
 */
#include "tests/game/fishing/FishingPageFixture.h"

using eng::Vec2;

TEST_F(FishingPageTest, MirroredFishHasAMirroredHitBox)
{
    ObjFish* fish = objectsOfKind(1)[0];
    eng::Node* box = fish->getHitBox();
    ASSERT_NE(box, nullptr);
    // The box lies 10 to 70 to the right of the fish's origin and 5 to 35 above it. With the fish
    // at x 300 that is 310 to 370 unmirrored, and 230 to 290 once direction 1 flips it about the
    // origin.
    box->setPosition(10, 5);
    box->setContentSize(eng::Size(60, 30));
    fish->setFishXY(300, -2000);
    eng::Node* container = page->getSeaContainer(); // at y 0 between rounds

    fish->setDirection(0);
    eng::Rect r0 = fish->getHitRect(container);
    EXPECT_FLOAT_EQ(r0.getMinX(), 310);
    EXPECT_FLOAT_EQ(r0.getMaxX(), 370);
    fish->setDirection(1);
    eng::Rect r1 = fish->getHitRect(container);
    EXPECT_FLOAT_EQ(r1.getMinX(), 300 - 70);
    EXPECT_FLOAT_EQ(r1.getMaxX(), 300 - 10);
    EXPECT_FLOAT_EQ(r1.getMinY(), -1995);
    EXPECT_FLOAT_EQ(fish->getLayout()->getScaleX(), -1.0f);

    // Edges count; the container's scroll shifts the rectangle.
    EXPECT_TRUE(fish->checkCollision(Vec2(230, -1995), container));
    // The corner opposite to the one before: 1965 is 2000 less 5 less the height of 30.
    EXPECT_TRUE(fish->checkCollision(Vec2(290, -1965), container));
    // This x is the left edge of the unmirrored box, so a hit here would mean that the flip was
    // ignored.
    EXPECT_FALSE(fish->checkCollision(Vec2(310, -1980), container));
    // The scroll lifts the rectangle from -1995..-1965 to 5..35, and 260,20 is its middle.
    container->setPositionY(2000);
    EXPECT_TRUE(fish->checkCollision(Vec2(260, 20), container));
    container->setPositionY(0);
}

TEST_F(FishingPageTest, BubblesHiddenFishAndExplodedBombsNeverCollide)
{
    eng::Node* container = page->getSeaContainer();
    // The centre lies inside the rectangle by construction, so a false result means that the
    // object itself refused the hit.
    auto hitsAtCentre = [&](ObjFish* o) {
        eng::Rect r = o->getHitRect(container);
        return o->checkCollision(Vec2(r.getMidX(), r.getMidY()), container);
    };
    EXPECT_FALSE(hitsAtCentre(objectsOfKind(ObjFish::kBubble)[0]));
    ObjFish* fish = objectsOfKind(2)[0];
    EXPECT_TRUE(hitsAtCentre(fish));
    fish->setDieExp();
    EXPECT_FALSE(hitsAtCentre(fish));

    ObjFish* bomb = objectsOfKind(ObjFish::kBomb)[0];
    // The hit is what sets the bomb off: variant goes to 1 inside the collision call, not in a
    // later frame.
    EXPECT_TRUE(hitsAtCentre(bomb));
    EXPECT_EQ(bomb->getVariant(), 1);
    step(600); // the explosion ends and the bomb is gone
    EXPECT_EQ(bomb->getVariant(), 0);
    EXPECT_TRUE(bomb->isHidden());
    EXPECT_FALSE(hitsAtCentre(bomb));

    // A boss that is eating still reports the touch, without a second start.
    ObjFish* boss = objectsOfKind(93)[0];
    EXPECT_TRUE(hitsAtCentre(boss));
    EXPECT_EQ(boss->getVariant(), 1);
    EXPECT_TRUE(hitsAtCentre(boss));
    boss->setDieExp();
    // The call that stopped the fish above from colliding leaves a boss on screen.
    EXPECT_FALSE(boss->isHidden());
}

TEST_F(FishingPageTest, SwimmersBornAtTheSidesHeadInwards)
{
    // The lowest draw puts the fish at the left end of the range, -150, and at the bottom of row
    // 2, which is -2 * 1280 = -2560. The highest draw gives the right end, 869.
    Tools::setRandomSource([] { return 0; });
    auto left = ObjFish::create(5, 0, 2);
    ASSERT_TRUE(left);
    EXPECT_FLOAT_EQ(left->getFishX(), -150);
    EXPECT_FLOAT_EQ(left->getFishY(), -2560);
    EXPECT_EQ(left->getDirection(), 1);
    Tools::setRandomSource([] { return RAND_MAX; });
    auto right = ObjFish::create(5, 0, 2);
    EXPECT_FLOAT_EQ(right->getFishX(), 869);
    EXPECT_EQ(right->getDirection(), 0);
    EXPECT_FLOAT_EQ(right->getLayout()->getScaleX(), 1.0f);
}

TEST_F(FishingPageTest, FishLeavingTheScreenReentersFromItsSide)
{
    ObjFish* fish = objectsOfKind(4)[0];
    const int row = fish->getRow();
    bool seen[2] = {false, false};
    for (int i = 0; i < 60; ++i) {
        fish->setDirection(0);
        // Heading left from here, one step of 1.2 carries the fish to -150.7, off the side of the
        // screen.
        fish->setFishXY(-149.5f, fish->getFishY());
        fish->DoLogic();
        SCOPED_TRACE(i);
        int dir = fish->getDirection();
        seen[dir] = true;
        // The new direction tells the side: a fish heading left comes in from beyond the right
        // edge, one heading right from beyond the left edge.
        if (dir == 0) {
            EXPECT_GE(fish->getFishX(), 770);
            EXPECT_LE(fish->getFishX(), 919);
        } else {
            EXPECT_LE(fish->getFishX(), -50);
            EXPECT_GE(fish->getFishX(), -199);
        }
        // Whatever height is drawn, the fish stays in its own row; for row 2 that is from -2560 up
        // to, but not including, -1280.
        EXPECT_GE(fish->getFishY(), -row * 1280.0f);
        EXPECT_LT(fish->getFishY(), -row * 1280.0f + 1280.0f);
    }
    EXPECT_TRUE(seen[0] && seen[1]);

    // Inside the limits it just swims.
    fish->setDirection(1);
    fish->setFishXY(100, fish->getFishY());
    fish->DoLogic();
    // Direction 1 adds the step of 1.2 to x, and the node's position follows in the same call.
    EXPECT_FLOAT_EQ(fish->getFishX(), 101.2f);
    EXPECT_FLOAT_EQ(fish->getPositionX(), 101.2f);
}
