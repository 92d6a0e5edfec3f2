// Level objects placed straight into a test level's item layer, without
// content: box 10 either side, 20 up and 0 down (so the box bottom is y), no
// picture, a variable %tag and the given handlers; registered in slot id.
#pragma once
#include <cstdint>
#include <vector>

#include "support/command_writer.h"

class LayerItem;
class Level;
class Object;

Object* placeTestObject(Level* level, LayerItem* layer, int32_t id, float x, float y,
                        const std::vector<GroupSpec>& groups, const char* tag = "");
