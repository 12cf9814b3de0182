#pragma once

#include <string>
#include <vector>

namespace zt {

class RegistryStore;

// Fills a newly made store with what a fresh Windows XP holds that the program reads. Runs
// inside the store's set-up transaction, once per store.
void SeedRegistry(RegistryStore& store);

// The "Layout File" names of the seeded layouts, each once: the files a Windows with those
// layouts has in its system folder.
std::vector<std::string> SeedLayoutFiles();

}  // namespace zt
