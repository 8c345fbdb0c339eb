#pragma once

// A lit road with a corner and a car driving round it, smoke, a label and a button that plays a
// sound: shows that drawing, sound and input work end to end.
void BuildShowcaseScene();
