#include "script/commands/values/value_commands.h"

#include <cmath>
#include <string>
#include <vector>

#include "platform/system.h"
#include "script/app/game.h"
#include "script/runtime/registers.h"
#include "script/runtime/values.h"
#include "script/runtime/var.h"
#include "services/core/text.h"
#include "services/render/window.h"

namespace {

// A path's value as a copy; false when the list is empty or a longer path
// finds no variable (it has no text then).
bool pathText(const TokenList& path, Script* self, Script* other, std::string& out) {
    if (path.empty()) return false;
    const char* text = findPathValue(path.items, path.count, self, other);
    if (!text) return false;
    out = text;
    return true;
}

bool pathNumber(const TokenList& path, Script* self, Script* other, int32_t* out) {
    std::string text;
    if (!pathText(path, self, other, text)) return false;
    *out = parseInt(text.c_str());
    return true;
}

// Double to integer without undefined results: NaN is 0, the rest saturates.
// The counter's seconds stay double: a float would lose whole seconds.
int32_t saturate(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(v);
}

double counterSeconds() {
    if (gGame && gGame->counterFrequency > 0) return gGame->nowSeconds();
    int64_t frequency = platform::sys().counterFrequency();
    if (frequency <= 0) return 0.0;
    return static_cast<double>(platform::sys().counter()) / static_cast<double>(frequency);
}

}  // namespace

bool mathFunction(int32_t function, int32_t xNumber, int32_t pNumber, int32_t* result) {
    // The operands are floats, but the value is worked out in double and
    // rounded to float once, before it becomes an integer: rounding each step
    // would make 3 as a percentage of 10 come out as 31.
    double x = static_cast<float>(xNumber);
    double p = static_cast<float>(pNumber);
    double value = 0.0;
    bool up = false;
    switch (function) {
    case 0: value = p * x / 100.0; break;
    case 1: value = p * x / 100.0; up = true; break;
    case 2: value = x + p * x / 100.0; break;
    case 3: value = x + p * x / 100.0; up = true; break;
    case 4: value = x / (p == 0.0 ? 1.0 : p) * 100.0; up = true; break;
    case 5: value = x - p * x / 100.0; break;
    default: return false;
    }
    float rounded = static_cast<float>(value);
    *result = truncToInt(up ? std::ceil(rounded) : rounded);
    return true;
}

ActionRunCode ActionConvert::execute(Script* self) {
    if (record->mode() != 0) return kRunDone;
    Script* o = other.get();
    std::string source;
    if (!pathText(record->sourcePath(), self, o, source)) return kRunDone;
    // Grouped in a buffer the whole text fits, then cut to the grouped text's size.
    std::vector<char> grouped(source.size() * 2 + 2);
    groupDigits(grouped.data(), source.c_str());
    char text[kGroupedTextSize];
    copyTextBounded(text, grouped.data(), kGroupedTextSize);
    if (record->target()) assignValue(record->target(), text, self, o);
    return kRunDone;
}

ActionRunCode ActionCheckWindowSize::execute(Script* self) {
    int32_t height = resolveInt(record->height(), self, self);
    int32_t width = resolveInt(record->width(), self, self);
    // No screen is this large: the answer is the same, and the sum with the
    // window frame cannot overflow.
    constexpr int32_t kLimit = 1 << 24;
    width = width > kLimit ? kLimit : width < -kLimit ? -kLimit : width;
    height = height > kLimit ? kLimit : height < -kLimit ? -kLimit : height;
    bool fits = gWindow && gWindow->fitsDesktop(width, height);
    const char* answer = setValueRegisterText(kScratchSlot, fits ? "1" : "0");
    int32_t slot = record->registerSlot();
    if (slot >= 0 && slot <= kStatusSlot) setValueRegisterText(slot, answer);
    return kRunDone;
}

ActionRunCode ActionGenUnique::execute(Script* self) {
    assignNumber(record->target(), saturate(std::trunc(counterSeconds())), self, other.get());
    return kRunDone;
}

ActionRunCode ActionRandom::execute(Script* self) {
    Script* o = other.get();
    int32_t minimum = 0, maximum = 0;
    if (!pathNumber(record->minimum(), self, o, &minimum)) return kRunDone;
    if (!pathNumber(record->maximum(), self, o, &maximum)) return kRunDone;
    // A maximum below the minimum gives the minimum.
    int32_t drawn = randomRange(minimum, maximum);
    const TokenList& target = record->target();
    if (target.count == 1) {
        assignNumber(target.first(), drawn, self, o);
    } else if (target.count > 1) {
        if (Var* var = resolveVarPath(target.items, target.count, self, o)) var->setValueInt(drawn);
    }
    return kRunDone;
}

ActionRunCode ActionRandomEnum::execute(Script* self) {
    const TokenList& choices = record->choices();
    const char* target = record->target();
    if (choices.count <= 0 || !target) return kRunDone;
    Script* o = other.get();
    std::string current = resolveValue(target, self, o);
    int32_t index = -1;
    if (record->differ()) {
        index = drawAcceptedIndex(choices.count, [&](int32_t i) { return !strEquals(choices.at(i), current.c_str()); });
    }
    // Without the flag, or when every choice is the current text, one plain draw.
    if (index < 0) index = randomRange(0, choices.count - 1);
    assignValue(target, choices.at(index), self, o);
    return kRunDone;
}

ActionRunCode ActionMath::execute(Script* self) {
    const TokenList& operands = record->operands();
    if (operands.count != 2) return kRunDone;
    Script* o = other.get();
    int32_t x = resolveInt(operands.at(0), self, o);
    int32_t p = resolveInt(operands.at(1), self, o);
    int32_t result = 0;
    if (mathFunction(record->function(), x, p, &result)) assignNumber(record->target(), result, self, o);
    return kRunDone;
}

Action* ActionDataConvert::makeAction(Script* other) const { return new ActionConvert(this, other); }
Action* ActionDataCheckWindowSize::makeAction(Script*) const { return new ActionCheckWindowSize(this); }
Action* ActionDataGenUnique::makeAction(Script* other) const { return new ActionGenUnique(this, other); }
Action* ActionDataRandom::makeAction(Script* other) const { return new ActionRandom(this, other); }
Action* ActionDataRandomEnum::makeAction(Script* other) const { return new ActionRandomEnum(this, other); }
Action* ActionDataMath::makeAction(Script* other) const { return new ActionMath(this, other); }
