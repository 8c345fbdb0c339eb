// The vehicles.json roster reader: a bad table is a TableError naming the field, never another
// exception or a crash.
#include <cstdint>
#include <string_view>

#include "content/progression/VehicleRoster.h"
#include "content/track/TrackTables.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        VehicleRoster::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const TrackTables::TableError&) {}
    return 0;
}
