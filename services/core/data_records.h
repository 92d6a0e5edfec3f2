// The record kinds of the content manager's tables. The content manager owns
// every table, levels, screens and object types among them, so it alone of
// its floor knows the world's and the GUI's record types; nothing else below
// them includes these.
#pragma once
#include "ui/gui_data.h"
#include "world/collision_data.h"
#include "world/level_data.h"
#include "world/object_data.h"
#include "world/particle_data.h"
#include "world/tile_data.h"
