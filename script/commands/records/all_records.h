// Every command record class.
#pragma once
#include "script/commands/records/behaviour_records.h"
#include "script/commands/records/control_records.h"
#include "script/commands/records/effect_records.h"
#include "script/commands/records/engine_records.h"
#include "script/commands/records/flow_records.h"
#include "script/commands/records/gui_records.h"
#include "script/commands/records/movement_records.h"
#include "script/commands/records/object_records.h"
#include "script/commands/records/value_records.h"
#include "script/commands/records/variable_records.h"
