// Fuzzes readActionData: any byte sequence either reads as command records
// (which then clone, create their instances and free cleanly) or ends in the
// fatal path. The fatal path throws here instead of ending the process, so the
// fuzzer goes on and the sanitizers see every leak a damaged stream leaves.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "fuzz/fuzz_scratch.h"
#include "platform/headless/headless_system.h"
#include "platform/system.h"
#include "script/commands/action.h"
#include "services/core/file_stream.h"
#include "support/command_writer.h"

namespace {

struct FatalExit {
    int code;
};

class ThrowingSystem : public platform::HeadlessSystem {
public:
    void messageBox(const std::string&, const std::string&, platform::MessageIcon) override {}
    [[noreturn]] void exitProcess(int code) override { throw FatalExit{code}; }
};

const std::string& inputPath() {
    static const std::string path = fuzz::scratchFolder("action_data_fuzz") + "/input.mv";
    return path;
}

void readRecords() {
    std::unique_ptr<FileStream> stream(openStream(inputPath(), "rb"));
    // A bound on the records per input keeps each run short.
    for (int i = 0; i < 64 && stream->remaining() > 0; ++i) {
        std::unique_ptr<ActionData> record(readActionData(*stream));
        std::unique_ptr<ActionData> copy(record->clone());
        record.reset();
        std::unique_ptr<Action> action(copy->createAction(nullptr));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static ThrowingSystem system;
    platform::installSystem(&system);
    inputPath();  // the scratch folder now, so that leftovers go before the first run
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(inputPath().c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    try {
        readRecords();
    } catch (const FatalExit&) {
        // Damaged input: the engine would have ended with status 1 here.
    }
    return 0;
}
