#pragma once

// Puts every static of the game back to the value it has when the program starts: the live
// instances, the run's flags and counters, the help's state and the main screen's flags. Call it
// between whole runs in one process (a test, a benchmark repetition) after the world is reset,
// so nothing of one run leaks into the next. A new static of game/ is reset here too.
void ResetGameStatics();
