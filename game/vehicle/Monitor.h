#pragma once

// The published turn side of the current drift: +1 right, -1 left, 0 running straight.
struct Monitor {
    static int direction;
};
