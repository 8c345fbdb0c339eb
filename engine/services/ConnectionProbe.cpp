/*
 * Holds the installed probe as a plain pointer, with a static null probe standing in.
 */
#include "engine/services/ConnectionProbe.h"

namespace {
ConnectionProbe* gInstalled = nullptr;
}

ConnectionProbe& ConnectionProbe::Get() {
    static NullConnectionProbe none;
    return gInstalled ? *gInstalled : none;
}

void ConnectionProbe::Install(ConnectionProbe* probe) { gInstalled = probe; }
