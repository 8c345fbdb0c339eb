#pragma once
// The saved progress a run starts from, so a replay can start from the same place.
#include <vector>

#include "app/Recording.h"

// Every value the open store holds, in key order.
std::vector<StoredValue> ReadStore();
// Puts the values into the open preference store.
void RestoreStore(const std::vector<StoredValue>& values);
// The purchases and scores kept beside the store, into a recording's header and back.
void ReadLocalTables(Recording& header);
void RestoreLocalTables(const Recording& recording);
