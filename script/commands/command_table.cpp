/*
 * Holds the layout of each script command as constant data and answers lookups in it by opcode or
 * by name. A record's constructor fetches its row once through commandInfo and keeps the pointer;
 * from then on operandCount and operandKind, applied to that row, steer its reading, cloning and
 * freeing. The row order and the layout lengths are proved while compiling, so the lookups do not
 * check them again.
 */
#include "script/commands/command_table.h"

#include <cstring>

namespace {

constexpr RecordUse kNone = RecordUse::None;

// Indexed by opcode.
constexpr CommandInfo kCommands[kCommandCount] = {
    {0, "UpdateMove", "S", 0, kNone, -1},
    {1, "UpdateCollideWorld", "SI", 1, kNone, -1},
    {2, "UpdateCharacter", "S", 2, kNone, -1},
    {3, "GetVar", "IL", -1, kNone, -1},
    {4, "UpdateCollideObject", "S", 4, kNone, -1},
    {5, "Wait", "S", -1, kNone, -1},
    {6, "Execute", "SSL", -1, kNone, -1},
    {7, "SetCollision", "SI", -1, kNone, -1},
    {8, "ForeachSubVar", "ILC", -1, kNone, -1},
    {9, "UpdateBehaviour", "S", 9, kNone, -1},
    {10, "LogInfo", "SS", -1, kNone, -1},
    {11, "SetCamera", "IL", -1, kNone, -1},
    {12, "Remove", "S", -1, kNone, -1},
    {13, "UpdateFly", "S", 13, kNone, -1},
    {14, "SaveVar", "SI", -1, kNone, -1},
    {15, "Rotate", "SBSSIS", -1, kNone, -1},
    {16, "RemoveSubVar", "LIS", -1, kNone, -1},
    {17, "RemoveUpdate", "SI", -1, kNone, -1},
    {18, "SetAction", "SI", -1, kNone, -1},
    {19, "Jump", "SI", -1, kNone, -1},
    {20, "MoveTo", "SSII", -1, kNone, -1},
    {21, "Patrol", "SSSBBB", -1, kNone, -1},
    {22, "FlyTo", "SILBS", -1, kNone, -1},
    {23, "ShowParticle", "SIIXXBS", -1, RecordUse::Particle, 1},
    {24, "GuiShowParticle", "SISSS", -1, RecordUse::Particle, 1},
    {25, "Flicker", "SBMMFF", -1, kNone, -1},
    {26, "Fade", "SBMFF", -1, kNone, -1},
    {27, "SetProcess", "SIS", -1, kNone, -1},
    {28, "GuiGet", "SIS", -1, kNone, -1},
    {29, "GuiMouseDown", "SS", -1, kNone, -1},
    {30, "Log", "III", -1, kNone, -1},
    {31, "AddVar", "SS", -1, kNone, -1},
    {32, "SetVar", "LIL", -1, kNone, -1},
    {33, "IfVar", "LISCC", -1, kNone, -1},
    {34, "GuiScale", "SBMFFS", -1, kNone, -1},
    {35, "GuiRotate", "SBSSIS", -1, kNone, -1},
    {36, "LogObject", "SII", -1, kNone, -1},
    {37, "Timer", "IBSS", 37, kNone, -1},
    {38, "FlyInArea", "SSIBB", -1, kNone, -1},
    {39, "SetViewFiller", "SBMS", -1, kNone, -1},
    {40, "MouseMoveArea", "", -1, kNone, -1},
    {41, "Fly", "SS", -1, kNone, -1},
    {42, "Return", "", -1, kNone, -1},
    {43, "LoadVar", "S", -1, kNone, -1},
    {44, "SetAnimName", "SIS", -1, kNone, -1},
    {45, "GuiSet", "SIL", -1, kNone, -1},
    {46, "MultiplyMove", "SFF", -1, kNone, -1},
    {47, "Process", "ISS", 47, kNone, -1},
    {48, "Clear", "I", -1, kNone, -1},
    {49, "ShowParticleLayer", "SISXXS", -1, RecordUse::Particle, 1},
    {50, "Move", "SMIIIIS", -1, kNone, -1},
    {51, "PlaySound", "IBS", -1, RecordUse::Sound, 0},
    {52, "SetAnim", "SI", -1, kNone, -1},
    {53, "UpdateAI", "SISMMM", 53, kNone, -1},
    {54, "Turn", "SI", -1, kNone, -1},
    {55, "CollideInPlace", "SIIIIS", -1, kNone, -1},
    {56, "LogGlobal", "SS", -1, kNone, -1},
    {57, "SetCursor", "IL", -1, RecordUse::Cursor, 1},
    {58, "GenUnique", "S", -1, kNone, -1},
    {59, "Group", "SII", -1, kNone, -1},
    {60, "GetDistance", "SSS", -1, kNone, -1},
    {61, "WaitVar", "SS", -1, kNone, -1},
    {62, "PlaySoundObject", "SIBS", -1, RecordUse::Sound, 1},
    // The logo sequence is the one instance outside the searched kinds that
    // still carries its opcode as its kind.
    {63, "GuiLogos", "MMSSBS", 63, kNone, -1},
    {64, "SetTimer", "IIS", -1, kNone, -1},
    {65, "GetSubVar", "IIL", -1, kNone, -1},
    {66, "GetSubVarCount", "IL", -1, kNone, -1},
    {67, "ClearObject", "SI", -1, kNone, -1},
    {68, "WaitEndAnim", "S", -1, kNone, -1},
    {69, "UpdateFollow", "SSIMX", 69, kNone, -1},
    {70, "GetSubVarAt", "ILL", -1, kNone, -1},
    {71, "GuiSetParticle", "SIL", -1, kNone, -1},
    {72, "AnyKeyDown", "S", -1, kNone, -1},
    {73, "AddSubVar", "LL", -1, kNone, -1},
    {74, "UpdateBoring", "SM", 74, kNone, -1},
    {75, "SetAudio", "IL", -1, kNone, -1},
    {76, "SetWindow", "IL", -1, kNone, -1},
    {77, "ControlInput", "SSS", -1, kNone, -1},
    {78, "LogSet", "IL", -1, kNone, -1},
    {79, "ControlJump", "SSIF", -1, kNone, -1},
    {80, "ControlMove", "SSS", -1, kNone, -1},
    {81, "ControlLadder", "SIIIISSSS", -1, kNone, -1},
    {82, "ControlCreeper", "SIISSS", -1, kNone, -1},
    {83, "ControlPush", "SIIIFSSS", -1, kNone, -1},
    {84, "RemoveVar", "S", -1, kNone, -1},
    {85, "GuiMove", "SBMISSS", -1, kNone, -1},
    {86, "GuiExecute", "SL", -1, kNone, -1},
    {87, "SetSoundObject", "SI", -1, kNone, -1},
    {88, "PlayMusic", "I", -1, RecordUse::Sound, 0},
    {89, "ControlUseObject", "SISS", -1, kNone, -1},
    {90, "ControlUseItem", "SIISSS", -1, kNone, -1},
    {91, "Input", "SS", -1, kNone, -1},
    {92, "LevelInput", "S", -1, kNone, -1},
    {93, "LoadingData", "SS", -1, kNone, -1},
    {94, "SetParticle", "SIL", -1, kNone, -1},
    {95, "LogVar", "SBIIS", -1, kNone, -1},
    {96, "WaitFrame", "", -1, kNone, -1},
    {97, "Create", "SSSSSS", -1, kNone, -1},
    {98, "UpdateInput", "SSIB", 98, kNone, -1},
    {99, "GuiFade", "SBMFS", -1, kNone, -1},
    {100, "GuiFlicker", "SMMFF", -1, kNone, -1},
    {101, "CopyVar", "SL", -1, kNone, -1},
    {102, "SortVar", "S", -1, kNone, -1},
    {103, "SetGame", "IL", -1, kNone, -1},
    {104, "Get", "SIS", -1, kNone, -1},
    {105, "GetLoadingData", "S", -1, kNone, -1},
    {106, "UpdateMoving", "S", 106, kNone, -1},
    {107, "Fire", "SSIIXXI", -1, RecordUse::ObjectType, 2},
    {108, "Do", "SIL", -1, kNone, -1},
    {109, "Random", "LLL", -1, kNone, -1},
    {110, "MoveRoad", "SIIS", -1, kNone, -1},
    {111, "ControlLookAround", "SSISSSSS", 111, kNone, -1},
    {112, "SetMoveRoad", "SIL", -1, kNone, -1},
    {113, "Attach", "SSXX", -1, kNone, -1},
    {114, "Dettach", "SS", -1, kNone, -1},
    {115, "Set", "SIL", -1, kNone, -1},
    {116, "ExecuteSwitch", "SSLS", -1, kNone, -1},
    {117, "GuiExecuteSwitch", "SLS", -1, kNone, -1},
    {118, "RandomEnum", "SLB", -1, kNone, -1},
    {119, "RandomSubVar", "ILS", -1, kNone, -1},
    {120, "AddSubVarBuffer", "ILSS", -1, kNone, -1},
    {121, "Math", "SIL", -1, kNone, -1},
    {122, "GetVarObject", "ISS", -1, kNone, -1},
    {123, "GetVarName", "LL", -1, kNone, -1},
    {124, "For", "LC", -1, kNone, -1},
    {125, "ExecuteWait", "SSSBL", -1, kNone, -1},
    {126, "IfVars", "LISILISCC", -1, kNone, -1},
    {127, "GuiPressInput", "IS", -1, kNone, -1},
    {128, "UpdateCharacterOrtho", "S", 128, kNone, -1},
    {129, "ExistVar", "ILS", -1, kNone, -1},
    {130, "GetSetPoint", "SIISS", -1, kNone, -1},
    {131, "SetLevel", "IL", -1, kNone, -1},
    {132, "Collide", "SSI", -1, kNone, -1},
    {133, "LayerSort", "SI", -1, kNone, -1},
    {134, "SetLayer", "SIL", -1, kNone, -1},
    {135, "Convert", "SIL", -1, kNone, -1},
    {136, "SetSound", "SI", -1, kNone, -1},
    {137, "CheckWindowSize", "ISS", -1, kNone, -1},
    {138, "VarUnicode", "IL", -1, kNone, -1},
};

// Compares each row's opcode with its position. Two swapped rows fail at the first of them. A row
// left out shifts the ones after it, and the unfilled last row has opcode 0 instead of 138, so an
// omission is caught even at the end of the table.
constexpr bool tableIsInOpcodeOrder() {
    for (int32_t i = 0; i < kCommandCount; ++i)
        if (kCommands[i].opcode != i) return false;
    return true;
}
static_assert(tableIsInOpcodeOrder(), "command table rows must be in opcode order");

// Counts by hand because std::strlen cannot be relied on in a constant expression. An empty
// layout, such as that of Return, gives 0.
constexpr int layoutLength(const char* s) {
    int n = 0;
    while (s[n]) ++n;
    return n;
}
// CommandRecord keeps its operands in an array of kMaxCommandOperands slots and loops up to the
// layout's length without a further check, so a layout of ten letters would run past the array.
// The constant has to be raised along with such a layout.
constexpr bool layoutsFit() {
    for (const CommandInfo& c : kCommands)
        if (layoutLength(c.layout) > kMaxCommandOperands) return false;
    return true;
}
static_assert(layoutsFit(), "a layout has more operands than kMaxCommandOperands");

}  // namespace

const CommandInfo* commandInfo(int32_t opcode) {
    // Opcode 138 is the last with a row; 139 and -1 give null, which the constructor of
    // CommandRecord asserts against.
    if (opcode < 0 || opcode >= kCommandCount) return nullptr;
    // Points into the constant table, so the result stays valid for the whole run and must not be
    // freed.
    return &kCommands[opcode];
}

const CommandInfo* findCommandInfo(const char* name) {
    if (!name) return nullptr;
    // Goes through the rows one after another, and letter case counts: Wait is found, wait is not.
    for (const CommandInfo& c : kCommands)
        if (std::strcmp(c.name, name) == 0) return &c;
    return nullptr;
}

// One letter is one operand, so SBMFS gives 5. The length is counted again at each call;
// CommandRecord asks once and keeps the result.
int operandCount(const CommandInfo& info) { return static_cast<int>(std::strlen(info.layout)); }

OperandKind operandKind(const CommandInfo& info, int index) {
    // The enumerators have the layout letters as values, so the cast is the whole lookup: index 2
    // of SBMFS is M, which is Millis. The index must lie from 0 to below operandCount, since the
    // position after the last letter holds the terminating zero, which is no OperandKind.
    return static_cast<OperandKind>(info.layout[index]);
}
