// The camera's five modes as numbers over frames, its bounds with the
// slow-down margin, goals, shifts and its weak hold on the target.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/system.h"
#include "platform/video.h"
#include "script/app/game.h"
#include "support/render_support.h"
#include "world/camera.h"
#include "world/object.h"

namespace {

// Moves a camera over frames of fixed length and compares its position, speeds and edge codes with
// numbers worked out by hand. Tests set the mode, the target or a goal, call update() and read the
// fields back. The frame time comes from the global game, so gGame has to point at the fixture's
// game before any update. The usable range is the level's bounds less half the 1024 x 768 view.
class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        gGame = &game;
        // Expected steps are distance times rate times this value; at rate 2 that is 4 percent of
        // the distance per frame.
        game.frameDelta = 0.02f;
        // Bounds of a 2000 x 1000 level: usable x -488 .. 488, y -116 .. 116.
        camera.setBounds(-1000, 1000, -500, 500);
    }
    // The game is a member and dies with the fixture, so the global pointer must not outlive it.
    void TearDown() override { gGame = nullptr; }

    Game game;
    Camera camera;
    Object target;
};

// The default view is 1024 x 768 around the origin. Later tests rely on the starting speeds, 2
// across and 1 down, and on the margin of 140.
TEST_F(CameraTest, NewCameraInTheDefaultDesignView) {
    Camera c;
    EXPECT_EQ(c.viewLeft, -512.0f);
    EXPECT_EQ(c.viewRight, 512.0f);
    EXPECT_EQ(c.viewTop, -384.0f);
    EXPECT_EQ(c.viewBottom, 384.0f);
    EXPECT_EQ(c.mode, Camera::kPlatform);
    EXPECT_EQ(c.speedX, 2.0f);
    EXPECT_EQ(c.speedY, 1.0f);
    EXPECT_EQ(c.minX, -5000);
    EXPECT_EQ(c.edgeMargin, 140);
    EXPECT_TRUE(c.verticalFollow);
}

// On the right, the margin starts at 488 - 140 = 348. A move that ends short of it is taken whole.
// One that ends past it is cut to the remaining distance times speed times frame time: from 300
// that is 188 * 2 * 0.02 = 7.52, so 100 becomes 7.52. A move that ends exactly on 348 is dropped.
TEST_F(CameraTest, MoveByIsFreeInsideAndSlowsDownInTheMargin) {
    struct Case {
        float from, dx, expected;
        int32_t edge;
    } cases[] = {
        {0.0f, 100.0f, 100.0f, 0},                 // free
        {300.0f, 100.0f, 300.0f + 188.0f * 2.0f * 0.02f, 0},  // step = min(100, 7.52)
        {300.0f, 1.0f, 301.0f, 0},                 // short of the margin: free
        {480.0f, 100.0f, 480.0f + 8.0f * 0.04f, 0},
        {488.0f, 5.0f, 488.0f, 2},                 // at the bound
        {-300.0f, -100.0f, -300.0f - 188.0f * 0.04f, 0},
        {-488.0f, -1.0f, -488.0f, 1},
        {600.0f, 0.0f, 600.0f, 0},                 // outside, no move: stays outside
        {208.0f, 140.0f, 208.0f, 0},               // n exactly at hi - margin: no change
    };
    for (const Case& c : cases) {
        camera.x = c.from;
        // Cleared for each row, so the code read below comes from this move and not from an
        // earlier one.
        camera.edgeX = 0;
        camera.moveBy(c.dx, 0.0f);
        EXPECT_FLOAT_EQ(camera.x, c.expected) << c.from << " " << c.dx;
        EXPECT_EQ(camera.edgeX, c.edge) << c.from << " " << c.dx;
    }
    // The y axis has its own codes.
    camera.y = 110.0f;
    camera.moveBy(0.0f, 50.0f);
    camera.y = 116.0f;
    camera.moveBy(0.0f, 1.0f);
    // Edge codes are 1 left, 2 right, 3 top and 4 bottom; x and y keep theirs in separate fields.
    EXPECT_EQ(camera.edgeY, 4);
    camera.y = -116.0f;
    camera.moveBy(0.0f, -1.0f);
    EXPECT_EQ(camera.edgeY, 3);
}

// Unlike moveBy with a zero step, which leaves a camera outside at 600, clamp() pulls it to the
// nearest limit and sets the edge code.
TEST_F(CameraTest, ClampBringsTheCameraBackAfterTheBoundsShrank) {
    camera.x = 600.0f;
    camera.y = -300.0f;
    camera.clamp();
    EXPECT_EQ(camera.x, 488.0f);
    EXPECT_EQ(camera.edgeX, 2);
    EXPECT_EQ(camera.y, -116.0f);
    EXPECT_EQ(camera.edgeY, 3);
    camera.x = 0.0f;
    camera.clamp();
    // The code is recomputed on each clamp, so it goes back to 0 once the camera is inside.
    EXPECT_EQ(camera.edgeX, 0);
}

// Both axes close in at rate 2, although speedY is 1 by default. The first frame moves 100 * 2 *
// 0.02 = 4 across and 2 down.
TEST_F(CameraTest, DirectFollowEasesTowardTheTargetFrameByFrame) {
    camera.mode = Camera::kDirect;
    camera.target = &target;
    target.x = 100.0f;
    target.y = 50.0f;
    float x = 0.0f, y = 0.0f;
    for (int frame = 0; frame < 5; ++frame) {
        camera.update();
        float dx = (100.0f - x) * 2.0f * 0.02f, dy = (50.0f - y) * 2.0f * 0.02f;
        x += dx;
        y += dy;
        EXPECT_FLOAT_EQ(camera.x, x) << frame;
        EXPECT_FLOAT_EQ(camera.y, y) << frame;
        // Holds this frame's step, not the sum of the steps so far.
        EXPECT_FLOAT_EQ(camera.lastMoveX, dx);
        EXPECT_FLOAT_EQ(camera.viewLeft, x - 512.0f);
        EXPECT_FLOAT_EQ(camera.viewBottom, y + 384.0f);
    }
    // Each frame leaves 96 percent of the distance, so after five frames the camera stands at
    // about 18.46.
    EXPECT_NEAR(camera.x, 100.0f * (1.0f - std::pow(0.96f, 5.0f)), 1e-3);
}

// Includes 9, which is none of the five modes. The last moves start at 3 so that a reset to 0 can
// be seen.
TEST_F(CameraTest, NoTargetNoMove) {
    for (int32_t mode : {0, 1, 2, 4, 9}) {
        Camera c;
        c.mode = mode;
        c.x = 5.0f;
        c.lastMoveX = 3.0f;
        c.lastMoveY = 3.0f;
        c.update();
        EXPECT_EQ(c.x, 5.0f);
        EXPECT_EQ(c.lastMoveX, 0.0f);
        EXPECT_EQ(c.lastMoveY, 0.0f);
        // The view rectangle stays where it was.
        EXPECT_EQ(c.viewLeft, -512.0f);
    }
}

// The look-ahead covers a share of the remaining way equal to the frame time: at 0.25 it goes
// 62.5, then 109.375, toward 250. After the turn the same rule heads for -250.
TEST_F(CameraTest, PlatformLookAheadSwingsAtRateDtAndNeverPassesTheLimit) {
    camera.target = &target;
    target.onGround = true;
    target.dirX = 1;
    game.frameDelta = 0.25f;
    float look = 0.0f;
    for (int frame = 0; frame < 40; ++frame) {
        camera.update();
        look = look + (250.0f - look) * 0.25f;
        EXPECT_FLOAT_EQ(camera.lookX, look);
        EXPECT_LE(camera.lookX, 250.0f);
    }
    target.dirX = -1;
    for (int frame = 0; frame < 3; ++frame) {
        camera.update();
        look = look - (250.0f + look) * 0.25f;
        EXPECT_FLOAT_EQ(camera.lookX, look);
    }
    // A delta above 1 would overshoot: the limit holds it.
    game.frameDelta = 3.0f;
    // From about -39 the step would be 211 * 3 = 633 and end near -672, so the limit has to cut
    // it.
    camera.update();
    EXPECT_EQ(camera.lookX, -250.0f);
    target.dirX = 1;
    camera.update();
    EXPECT_EQ(camera.lookX, 250.0f);
}

// The speeds are eased by the frame time as well. While the target moves sideways speedX heads for
// 8, giving 2.12 after one frame; when it stops, speedX heads back to 2.
TEST_F(CameraTest, PlatformSpeedsEaseWithTheTargetsMotion) {
    camera.target = &target;
    target.onGround = true;
    target.movedX = true;
    camera.update();
    EXPECT_FLOAT_EQ(camera.speedX, 2.0f + 6.0f * 0.02f);
    EXPECT_FLOAT_EQ(camera.speedY, 1.0f);
    target.movedX = false;
    camera.update();
    EXPECT_FLOAT_EQ(camera.speedX, 2.12f + (2.0f - 2.12f) * 0.02f);

    // Falling below the band in the air: toward the fall rate.
    Camera c;
    // Tall bounds keep a target at 300 or -300 well inside the vertical limits. A new camera for
    // each case starts again from speed 1.
    c.setBounds(-1000, 1000, -5000, 5000);
    c.target = &target;
    target.onGround = false;
    target.movedY = true;
    target.frameDeltaY = 5.0f;
    target.y = 300.0f;
    c.update();
    // The fall rate is 24, so one frame gives 1 + 23 * 0.02 = 1.46; the rise rate checked below is
    // 3, giving 1.04.
    EXPECT_FLOAT_EQ(c.speedY, 1.0f + 23.0f * 0.02f);
    // Rising above it: toward the rise rate.
    Camera r;
    r.setBounds(-1000, 1000, -5000, 5000);
    r.target = &target;
    target.frameDeltaY = -5.0f;
    target.y = -300.0f;
    r.update();
    EXPECT_FLOAT_EQ(r.speedY, 1.0f + 2.0f * 0.02f);
    // Without vertical follow: toward the climb rate while moving vertically.
    Camera v;
    v.target = &target;
    // The target is still rising at -300, but with vertical follow off the speed heads for 2
    // instead of 3.
    v.verticalFollow = false;
    v.update();
    EXPECT_FLOAT_EQ(v.speedY, 1.0f + 1.0f * 0.02f);
}

// In the air the camera holds its height while the target stays within the band, so small jumps
// don't shake the picture.
TEST_F(CameraTest, PlatformWaitsVerticallyWhileTheTargetJumpsInsideTheBand) {
    // With the fixture's bounds, y 0 would lie inside the slow-down margin, where moveBy would cut
    // the landing step of 4 to about 2.3.
    camera.setBounds(-1000, 1000, -5000, 5000);
    camera.target = &target;
    target.onGround = false;
    target.movedY = true;
    target.frameDeltaY = -3.0f;
    for (float ty : {-20.0f, -60.0f, -100.0f}) {
        target.y = ty;
        camera.update();
        EXPECT_EQ(camera.y, 0.0f);
        EXPECT_EQ(camera.lastMoveY, 0.0f);
    }
    // Landed: the direct rate follows.
    target.onGround = true;
    camera.update();
    EXPECT_FLOAT_EQ(camera.y, -100.0f * 2.0f * 0.02f);
}

// The vertical look offset is added, so y becomes 40 + 10 = 50. The jump goes straight into the
// margin without slowing down; only the bounds stop it.
TEST_F(CameraTest, LockedSnapsOntoTheTargetInsideTheBounds) {
    camera.mode = Camera::kLocked;
    camera.target = &target;
    camera.lookY = 10.0f;
    target.x = 300.0f;
    target.y = 40.0f;
    camera.update();
    EXPECT_EQ(camera.x, 300.0f);
    EXPECT_EQ(camera.y, 50.0f);
    EXPECT_EQ(camera.lastMoveX, 300.0f);
    target.x = 2000.0f;
    camera.update();
    EXPECT_EQ(camera.x, 488.0f);
    EXPECT_EQ(camera.edgeX, 2);
}

TEST_F(CameraTest, PanMovesTowardTheGoalAndEasesItsRates) {
    camera.mode = Camera::kPan;
    // Movement uses the fixed rate 2, not this speed, which only eases back toward 2: 8 becomes
    // 7.88. The first step is therefore 4, not 16.
    camera.speedX = 8.0f;
    camera.setGoalX(100.0f);
    camera.setGoalY(-20.0f);
    camera.update();
    EXPECT_FLOAT_EQ(camera.x, 2.0f * 100.0f * 0.02f);
    EXPECT_FLOAT_EQ(camera.y, 2.0f * -20.0f * 0.02f);
    EXPECT_FLOAT_EQ(camera.speedX, 8.0f + (2.0f - 8.0f) * 0.02f);
    camera.update();
    EXPECT_FLOAT_EQ(camera.x, 4.0f + 2.0f * 96.0f * 0.02f);
}

// setGoalX adds the look-ahead before it applies the limits, so 3 with a look of 7 gives 10.
TEST_F(CameraTest, GoalsAreLimitedByTheBoundsAndTheLowerLimitWins) {
    camera.lookX = 7.0f;
    camera.setGoalX(-10000.0f);
    EXPECT_EQ(camera.goalX, -1000.0f + 512.0f);
    camera.setGoalX(10000.0f);
    EXPECT_EQ(camera.goalX, 1000.0f - 512.0f);
    camera.setGoalX(3.0f);
    EXPECT_EQ(camera.goalX, 10.0f);
    // Bounds narrower than the view: both limits apply, the lower one last.
    camera.setBounds(-100, 100, -100, 100);
    // The upper limit is 100 - 384 = -284 and the lower -100 + 384 = 284. Taking the upper first
    // and the lower last turns 50 into -284 and then 284.
    camera.setGoalY(50.0f);
    EXPECT_EQ(camera.goalY, -100.0f + 384.0f);
}

// The shift is used up by the update that applies it, so the next update stands still.
TEST_F(CameraTest, OneShotShiftMovesOnceThenStands) {
    camera.mode = Camera::kShift;
    camera.shiftX = 30.0f;
    camera.update();
    EXPECT_EQ(camera.x, 30.0f);
    EXPECT_EQ(camera.shiftX, 0.0f);
    EXPECT_EQ(camera.lastMoveX, 30.0f);
    camera.update();
    EXPECT_EQ(camera.x, 30.0f);
    EXPECT_EQ(camera.lastMoveX, 0.0f);
    camera.shiftX = 1000.0f;
    camera.update();
    EXPECT_EQ(camera.x, 488.0f);
    // The move that really happened, 488 - 30, not the 1000 asked for.
    EXPECT_EQ(camera.lastMoveX, 458.0f);
}

// The world moves against the camera, so x 12 gives -12. Game y has the opposite sign to world y,
// so the two negations cancel and -7 stays -7.
TEST_F(CameraTest, ApplySetsTheWorldTransformWithGameYNegated) {
    rendertest::freshVideo();
    camera.x = 12.0f;
    camera.y = -7.0f;
    camera.apply();
    const platform::Matrix& m = platform::video().world();
    EXPECT_EQ(m.m[3][0], -12.0f);
    EXPECT_EQ(m.m[3][1], -7.0f);
    EXPECT_EQ(m.m[0][0], 1.0f);
}

// The camera doesn't own its target. After the delete the hold reads as null, and the update acts
// as with no target: x stays at 40 and the last move is 0.
TEST_F(CameraTest, TheTargetReadsAsNoneOnceDeleted) {
    auto* object = new Object();
    camera.target = object;
    camera.mode = Camera::kLocked;
    object->x = 40.0f;
    camera.update();
    EXPECT_EQ(camera.x, 40.0f);
    delete object;
    EXPECT_EQ(camera.target.get(), nullptr);
    camera.update();
    EXPECT_EQ(camera.x, 40.0f);
    EXPECT_EQ(camera.lastMoveX, 0.0f);
}

}  // namespace
