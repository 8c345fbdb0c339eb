#include "game/ui/FinishScreenUpdateScore.h"

#include <string>

#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/missions/MissionValueHolder.h"

namespace {
struct ChallengeCount {
    int hit = 0;
    int total = 0;
};

// The mission's count fields come with the mission module; until then the panel reads 0/0.
template <class Values = MissionValueHolder>
ChallengeCount CountOf(const Values& v) {
    ChallengeCount c;
    if constexpr (requires {
                      v.coneHitScore;
                      v.TotalCones;
                  }) {
        c.hit = static_cast<int>(v.coneHitScore);
        c.total = static_cast<int>(v.TotalCones);
    }
    return c;
}
}  // namespace

void FinishScreenUpdateScore::Start() {
    const MissionValueHolder* values = MissionValueHolder::instance.get();
    const ChallengeCount count = values ? CountOf(*values) : ChallengeCount{};
    if (total_Objects) total_Objects->text.clear();
    if (hitted_Objects)
        hitted_Objects->text =
            "     Objects Hit count " + std::to_string(count.hit) + "/" + std::to_string(count.total);
    missed_Objects = count.total - count.hit;
    if (missed_objects)
        missed_objects->text = "to complete Challenge hit \n" + std::to_string(missed_Objects) + " Objects More";
    if (values) {
        if (object_Icon_One) object_Icon_One->texture = values->score_Unit_Icon;
        if (object_Icon_two) object_Icon_two->texture = values->score_Unit_Icon;
    }
}
