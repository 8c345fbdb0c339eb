// The recording parser, which reads files from anywhere. What it accepts must write back to a
// text it reads again as the very same recording.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "app/Recording.h"

namespace {

// NaN is unequal to itself, so two NaNs count as the same here, whatever bits they hold. Other
// values are compared bit for bit, which also tells 0.0 from -0.0.
bool SameFloat(float a, float b) { return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0; }

bool Same(const Recording& a, const Recording& b) {
    // The list sizes are settled here first, because the loops below index b by a's length.
    if (a.version != b.version || a.seed != b.seed || !SameFloat(a.step, b.step) || a.gameVersion != b.gameVersion ||
        a.width != b.width || a.height != b.height || a.scene != b.scene || a.date != b.date || a.frames != b.frames ||
        a.store.size() != b.store.size() || a.events.size() != b.events.size())
        return false;
    for (std::size_t i = 0; i < a.store.size(); ++i) {
        const StoredValue &x = a.store[i], &y = b.store[i];
        if (x.kind != y.kind || x.key != y.key || x.number != y.number || !SameFloat(x.real, y.real) ||
            x.text != y.text)
            return false;
    }
    for (std::size_t i = 0; i < a.events.size(); ++i) {
        const RecordedEvent &x = a.events[i], &y = b.events[i];
        if (x.frame != y.frame || x.kind != y.kind || x.a != y.a || x.b != y.b || !SameFloat(x.v.x, y.v.x) ||
            !SameFloat(x.v.y, y.v.y) || !SameFloat(x.v.z, y.v.z))
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    Recording first;
    std::string error;
    if (!ParseRecording(in, first, error)) {
        // A refused text ends the run normally, but only with a message of 1 to 400 characters.
        if (error.empty() || error.size() > 400) std::abort();  // every refusal says why, briefly
        return 0;
    }
    // Header, events in their stored order, then the end line with the frame count: the parser
    // gets a whole recording again, not a copy of the input, which may have been spelled
    // differently.
    std::string text = HeaderText(first);
    for (const RecordedEvent& e : first.events) text += EventLine(e);
    text += EndLine(first.frames);
    std::istringstream again(text);
    Recording second;
    // A failed second parse aborts before Same looks at a half-filled result.
    if (!ParseRecording(again, second, error) || !Same(first, second)) std::abort();
    return 0;
}
