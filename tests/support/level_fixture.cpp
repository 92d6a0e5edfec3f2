/*
 * Sets up and unwinds the global state of a level test; the level is destroyed before its session,
 * and gGame outlives both.
 */
#include "support/level_fixture.h"

#include "platform/matrix.h"
#include "platform/video.h"
#include "script/runtime/registers.h"
#include "services/core/lifetime.h"
#include "support/render_support.h"

void LevelFixture::SetUp() {
    rendertest::freshVideo();
    platform::video().setWorld(platform::identityMatrix());
    gGame = &game;
    game.frameDelta = frameDelta_;
    resetAllRegisters();
}

void LevelFixture::TearDown() {
    level.reset();
    deleteRetired();
    session.reset();
    gGame = nullptr;
}
