#pragma once

#include <string>
#include <vector>

namespace zt {

class RegistryStore;

// Fills a newly made store with what a fresh Windows XP holds that the program reads. Runs
// inside the store's set-up transaction, once per store.
void SeedRegistry(RegistryStore& store);
// The keys a store of the first layout lacks: the two Fonts keys (without them every font
// install finds the font information corrupt). Runs in the store's upgrade transaction.
void SeedSecondLayout(RegistryStore& store);

// The "Layout File" names of the seeded layouts, each once: the files a Windows with those
// layouts has in its system folder.
std::vector<std::string> SeedLayoutFiles();

}  // namespace zt
