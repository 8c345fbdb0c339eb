/*
 * Writes the mission's hit count, the number still missing and the unit icon into whichever panel
 * widgets are assigned.
 */
#include "game/ui/FinishScreenUpdateScore.h"

#include <string>

#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/missions/MissionValueHolder.h"

void FinishScreenUpdateScore::Start() {
    const MissionValueHolder* values = MissionValueHolder::instance.get();
    // Without a value holder both counts are 0 and the icons stay as they were.
    const int hit = values ? values->coneHitScore : 0;
    const int total = values ? values->TotalCones : 0;
    if (total_Objects) total_Objects->text.clear();
    if (hitted_Objects)
        hitted_Objects->text = "     Objects Hit count " + std::to_string(hit) + "/" + std::to_string(total);
    // With 7 of 10 hit, 3 are left.
    missed_Objects = total - hit;
    if (missed_objects)
        missed_objects->text = "to complete Challenge hit \n" + std::to_string(missed_Objects) + " Objects More";
    if (values) {
        if (object_Icon_One) object_Icon_One->texture = values->score_Unit_Icon;
        if (object_Icon_two) object_Icon_two->texture = values->score_Unit_Icon;
    }
}
