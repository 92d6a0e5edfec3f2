// A fixture base for objects in a written level, in frames of a fixed delta:
// a fresh headless video with the identity world matrix, the fixture's game
// as gGame and the script registers reset. Each test loads its content into
// `session` and its level into `level`; both go in TearDown, with the
// objects retired meanwhile, before gGame is cleared.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "script/app/game.h"
#include "support/content_writer_session.h"
#include "support/temp_dir.h"
#include "world/level.h"

class LevelFixture : public ::testing::Test {
protected:
    explicit LevelFixture(float frameDelta) : frameDelta_(frameDelta) {}
    void SetUp() override;
    void TearDown() override;

    TempDir dir;
    Game game;
    std::unique_ptr<ContentSession> session;
    std::unique_ptr<Level> level;

private:
    float frameDelta_;
};
