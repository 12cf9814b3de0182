#pragma once

namespace zt {

class RegistryStore;

// Fills a newly made store with what a fresh Windows XP holds that the program reads. Runs
// inside the store's set-up transaction, once per store.
void SeedRegistry(RegistryStore& store);

}  // namespace zt
