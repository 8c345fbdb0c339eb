// The text of the mission levels' status, read from the store. Whatever it holds, the parse ends,
// and the text written from the result reads back as the same statuses.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/missions/LevelStatusManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::array<int, ConstantVariables::totalLevels_Constant> first{}, second{};
    LevelStatusManager::ParseInto(std::string_view(reinterpret_cast<const char*>(data), size), first);
    LevelStatusManager::levelUnlockStatus = first;
    LevelStatusManager::ParseInto(LevelStatusManager::getLevelStatusString(), second);
    if (first != second) std::abort();
    return 0;
}
