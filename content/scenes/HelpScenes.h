#pragma once

// The two help scenes, each a short track with a finish: "Help_1" teaches hold and release with
// the first-run help's hints; "Help_2" the green lane, with the side of each corner announced.
void BuildHelp1Scene();
void BuildHelp2Scene();
