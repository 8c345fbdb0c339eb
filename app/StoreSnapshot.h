#pragma once
// The saved progress a run starts from, so a replay can start from the same place.
#include <filesystem>
#include <vector>

#include "app/Recording.h"

// Every value of the store file, read-only, in key order. Empty when there is no readable store.
std::vector<StoredValue> ReadStore(const std::filesystem::path& file);
// Puts the values into the open preference store.
void RestoreStore(const std::vector<StoredValue>& values);
