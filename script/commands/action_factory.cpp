// readActionData: the factory of the 139 command records.
#include <array>
#include <memory>

#include "script/commands/action.h"
#include "script/commands/command_record.h"
#include "script/commands/records/all_records.h"
#include "services/core/console.h"
#include "services/core/file_stream.h"

namespace {

using RecordMaker = CommandRecord* (*)();

// Constructors have no address, so each instantiation wraps one in a plain function; all share the
// RecordMaker signature and fit in one table. The new record belongs to the caller.
template <class Record>
CommandRecord* makeRecord() {
    return new Record();
}

// Both functions expand the class list and go by each class's kOpcode, so the order in which
// AllRecords names the classes has no effect on the table.
template <class... Records>
struct RecordSet {
    // Every opcode has exactly one record class.
    static constexpr bool coversEveryOpcodeOnce() {
        // Two classes with opcode 5 and none with 6 would leave seen[5] at 2 and seen[6] at 0, and
        // either makes the result false. An opcode outside 0..138 would index past the array,
        // which a constant expression may not do, so that stops the build too.
        int seen[kCommandCount] = {};
        ((++seen[Records::kOpcode]), ...);
        for (int n : seen)
            if (n != 1) return false;
        return true;
    }
    static std::array<RecordMaker, kCommandCount> makers() {
        // Starts as null pointers, then each class fills the slot of its own opcode.
        std::array<RecordMaker, kCommandCount> table{};
        ((table[Records::kOpcode] = &makeRecord<Records>), ...);
        return table;
    }
};

using AllRecords = RecordSet<
    ActionDataUpdateMove,
    ActionDataUpdateCollideWorld,
    ActionDataUpdateCharacter,
    ActionDataGetVar,
    ActionDataUpdateCollideObject,
    ActionDataWait,
    ActionDataExecute,
    ActionDataSetCollision,
    ActionDataForeachSubVar,
    ActionDataUpdateBehaviour,
    ActionDataLogInfo,
    ActionDataSetCamera,
    ActionDataRemove,
    ActionDataUpdateFly,
    ActionDataSaveVar,
    ActionDataRotate,
    ActionDataRemoveSubVar,
    ActionDataRemoveUpdate,
    ActionDataSetAction,
    ActionDataJump,
    ActionDataMoveTo,
    ActionDataPatrol,
    ActionDataFlyTo,
    ActionDataShowParticle,
    ActionDataGuiShowParticle,
    ActionDataFlicker,
    ActionDataFade,
    ActionDataSetProcess,
    ActionDataGuiGet,
    ActionDataGuiMouseDown,
    ActionDataLog,
    ActionDataAddVar,
    ActionDataSetVar,
    ActionDataIfVar,
    ActionDataGuiScale,
    ActionDataGuiRotate,
    ActionDataLogObject,
    ActionDataTimer,
    ActionDataFlyInArea,
    ActionDataSetViewFiller,
    ActionDataMouseMoveArea,
    ActionDataFly,
    ActionDataReturn,
    ActionDataLoadVar,
    ActionDataSetAnimName,
    ActionDataGuiSet,
    ActionDataMultiplyMove,
    ActionDataProcess,
    ActionDataClear,
    ActionDataShowParticleLayer,
    ActionDataMove,
    ActionDataPlaySound,
    ActionDataSetAnim,
    ActionDataUpdateAI,
    ActionDataTurn,
    ActionDataCollideInPlace,
    ActionDataLogGlobal,
    ActionDataSetCursor,
    ActionDataGenUnique,
    ActionDataGroup,
    ActionDataGetDistance,
    ActionDataWaitVar,
    ActionDataPlaySoundObject,
    ActionDataGuiLogos,
    ActionDataSetTimer,
    ActionDataGetSubVar,
    ActionDataGetSubVarCount,
    ActionDataClearObject,
    ActionDataWaitEndAnim,
    ActionDataUpdateFollow,
    ActionDataGetSubVarAt,
    ActionDataGuiSetParticle,
    ActionDataAnyKeyDown,
    ActionDataAddSubVar,
    ActionDataUpdateBoring,
    ActionDataSetAudio,
    ActionDataSetWindow,
    ActionDataControlInput,
    ActionDataLogSet,
    ActionDataControlJump,
    ActionDataControlMove,
    ActionDataControlLadder,
    ActionDataControlCreeper,
    ActionDataControlPush,
    ActionDataRemoveVar,
    ActionDataGuiMove,
    ActionDataGuiExecute,
    ActionDataSetSoundObject,
    ActionDataPlayMusic,
    ActionDataControlUseObject,
    ActionDataControlUseItem,
    ActionDataInput,
    ActionDataLevelInput,
    ActionDataLoadingData,
    ActionDataSetParticle,
    ActionDataLogVar,
    ActionDataWaitFrame,
    ActionDataCreate,
    ActionDataUpdateInput,
    ActionDataGuiFade,
    ActionDataGuiFlicker,
    ActionDataCopyVar,
    ActionDataSortVar,
    ActionDataSetGame,
    ActionDataGet,
    ActionDataGetLoadingData,
    ActionDataUpdateMoving,
    ActionDataFire,
    ActionDataDo,
    ActionDataRandom,
    ActionDataMoveRoad,
    ActionDataControlLookAround,
    ActionDataSetMoveRoad,
    ActionDataAttach,
    ActionDataDettach,
    ActionDataSet,
    ActionDataExecuteSwitch,
    ActionDataGuiExecuteSwitch,
    ActionDataRandomEnum,
    ActionDataRandomSubVar,
    ActionDataAddSubVarBuffer,
    ActionDataMath,
    ActionDataGetVarObject,
    ActionDataGetVarName,
    ActionDataFor,
    ActionDataExecuteWait,
    ActionDataIfVars,
    ActionDataGuiPressInput,
    ActionDataUpdateCharacterOrtho,
    ActionDataExistVar,
    ActionDataGetSetPoint,
    ActionDataSetLevel,
    ActionDataCollide,
    ActionDataLayerSort,
    ActionDataSetLayer,
    ActionDataConvert,
    ActionDataSetSound,
    ActionDataCheckWindowSize,
    ActionDataVarUnicode>;

// A class left out of AllRecords or listed twice fails here at build time, so the lookup by opcode
// needs no null test at run time.
static_assert(AllRecords::coversEveryOpcodeOnce(), "every opcode needs exactly one record class");

const std::array<RecordMaker, kCommandCount>& recordMakers() {
    // Built on the first call and kept for the rest of the run.
    static const std::array<RecordMaker, kCommandCount> makers = AllRecords::makers();
    return makers;
}

}  // namespace

// Reads one record and, through readOperands and readCommands, comes back here for the records in
// its command lists. The opcode is read first because it chooses the class, whose table entry
// tells how the bytes after it are laid out.
ActionData* readActionDataNested(FileStream& stream, int depth) {
    const int32_t opcode = stream.readI32();
    // The unsigned comparison covers both ends of the range: -1 becomes 4294967295 and is refused
    // by the same test as 139. It must come before the table lookup, which checks nothing.
    if (static_cast<uint32_t>(opcode) >= static_cast<uint32_t>(kCommandCount))
        gConsole->fatal("Can't create action with index[%d]!", opcode);
    // The outermost record has depth 0 and each list around a record adds one, so depth 256 is
    // still read and 257 is fatal. Testing before the record is made bounds the recursion.
    if (depth > kMaxCommandNesting)
        gConsole->fatal("Command lists nested too deeply at offset %d in [%s]!", stream.tell(),
                        stream.pathAnsi().c_str());
    // Held by a unique_ptr while reading, so that a fatal error that does not
    // end the process (a test or fuzz hook) leaves nothing behind.
    std::unique_ptr<CommandRecord> record(recordMakers()[opcode]());
    record->readOperands(stream, depth);
    // From here the caller must delete the record; a nested one goes to the list that readCommands
    // fills, and freeCommands deletes it.
    return record.release();
}

ActionData* readActionData(FileStream& stream) { return readActionDataNested(stream, 0); }

// Out of line: the runners then call an entry's update without first testing
// for this one.
bool Action::update() { return false; }
