#pragma once

#include <string>

#include "platform/registry/registry.h"

namespace zt::test {

// A value as text (a number in decimal), "<none>" when the key or the value is missing.
std::string RegistryValue(HKEY root, const std::string& key, const std::string& name);
bool RegistryKeyExists(HKEY root, const std::string& key);
// Writes a string value, creating the key; fails the test when the key cannot be made.
void SetRegistryValue(HKEY root, const std::string& key, const std::string& name,
                      const std::string& value);
// The names of the values of a key in creation order, joined by ","; "<no key>" without it.
std::string RegistryValueNames(HKEY root, const std::string& key);

}  // namespace zt::test
