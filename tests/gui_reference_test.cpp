// Widget references in script tokens: "i" + number on the level's interface
// screen, "p" for an object's own GUI, "t" for self, anything else resolved
// and read as a widget number of self's screen.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "script/app/game.h"
#include "script/runtime/var.h"
#include "services/core/data.h"
#include "support/content_writer.h"
#include "support/content_writer_session.h"
#include "support/gui_writer.h"
#include "support/temp_dir.h"
#include "ui/gui.h"
#include "ui/gui_item.h"
#include "ui/gui_reference.h"
#include "world/level.h"
#include "world/object.h"

namespace {

// Widgets 0 (root), 1, 2 and 4 of a table of 6 (3 and 5 empty).
GuiWidgetSpec tree() {
    return guiPanelSpec(0, {guiPlainSpec(1, 0, 0, 1, 1, 0), guiPanelSpec(2, {guiPlainSpec(4, 0, 0, 1, 1, 0)})});
}

class GuiReferenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        gGame = &game;
        ContentWriter w;
        w.levelHandlers = noHandlers();
        w.guis = {{"Menu.mv", guiScreen({}, 6, tree())}, {"Interface.mv", guiScreen({}, 6, tree())}};
        w.write();
        session = std::make_unique<ContentSession>();
        menu = std::make_unique<Gui>();
        menu->load("Menu.mv");
    }
    void TearDown() override {
        menu.reset();
        delete level;
        level = nullptr;
        session.reset();
        gGame = nullptr;
    }

    TempDir dir;
    Game game;
    std::unique_ptr<ContentSession> session;
    std::unique_ptr<Gui> menu;
    Level* level = nullptr;
};

TEST_F(GuiReferenceTest, NumbersNameWidgetsOfSelfsScreen) {
    GuiItem* self = menu->itemAt(4);
    Var* var = new Var();
    var->set("%w", "2");
    self->variables.pushBack(var);
    struct Case {
        const char* token;
        int32_t id;  // -1: none
    };
    const Case cases[] = {
        {"0", 0}, {"1", 1}, {"4", 4}, {"%w", 2},  // a variable holding the number
        {"3", -1},                                  // an empty entry
        {"6", -1}, {"-1", -1}, {"99999999999", -1}, // outside the table
        {"1a", -1}, {"", -1}, {"%missing", -1},      // not a number
    };
    for (const Case& c : cases) {
        GuiItem* want = c.id < 0 ? nullptr : menu->itemAt(c.id);
        EXPECT_EQ(resolveGuiItem(c.token, self), want) << c.token;
        EXPECT_EQ(resolveGuiItem(c.token, menu.get()), c.token[0] == '%' ? nullptr : want) << "screen " << c.token;
    }
    EXPECT_EQ(resolveGuiItem("t", self), self);
    EXPECT_EQ(resolveGuiItem("t", menu.get()), nullptr);  // a screen is no widget
    EXPECT_EQ(resolveGuiItem("p", self), nullptr);        // a widget has no own GUI
    EXPECT_EQ(resolveGuiItem("1", &game), nullptr);       // neither screen nor widget
    EXPECT_EQ(resolveGuiItem("1", nullptr), nullptr);
    EXPECT_EQ(resolveGuiItem(nullptr, self), nullptr);
    // Scope '&' of a widget is its screen.
    Var* shared = new Var();
    shared->set("&n", "1");
    menu->variables.pushBack(shared);
    EXPECT_EQ(resolveGuiItem("&n", self), menu->itemAt(1));
}

TEST_F(GuiReferenceTest, InterfaceReferencesNeedTheLevelsInterface) {
    GuiItem* self = menu->itemAt(1);
    EXPECT_EQ(resolveGuiItem("i1", self), nullptr);  // no level
    level = new Level();
    EXPECT_EQ(resolveGuiItem("i1", self), nullptr);  // the level's "onInit": no interface yet
    level->gui = new Gui();
    asGui(level->gui)->load(Level::kInterfaceScreen);
    Gui* ui = asGui(level->gui);
    EXPECT_EQ(resolveGuiItem("i1", self), ui->itemAt(1));  // from another screen
    EXPECT_EQ(resolveGuiItem("i4", nullptr), ui->itemAt(4));
    EXPECT_EQ(resolveGuiItem("i0", &game), ui->root);
    EXPECT_EQ(resolveGuiItem("i3", self), nullptr);
    EXPECT_EQ(resolveGuiItem("i6", self), nullptr);
    EXPECT_EQ(resolveGuiItem("i", self), nullptr);
    EXPECT_EQ(resolveGuiItem("i1x", self), nullptr);
    EXPECT_EQ(resolveGuiItem("i-1", self), nullptr);
}

TEST_F(GuiReferenceTest, OwnGuiOfALevelObject) {
    Object object;
    EXPECT_EQ(resolveGuiItem("p", &object), nullptr);
    object.gui = Gui::createForObject(menu->itemAt(2));
    ASSERT_NE(object.gui, nullptr);
    EXPECT_EQ(resolveGuiItem("p", &object), asGui(object.gui)->root);
    EXPECT_EQ(resolveGuiItem("t", &object), nullptr);
    EXPECT_EQ(resolveGuiItem("4", &object), nullptr);  // an object is no screen
    EXPECT_EQ(resolveGuiItem("4", asGui(object.gui)->root), asGui(object.gui)->itemAt(4));
}

}  // namespace
