/*
 * Lets tests read and write registry values in one call, each with its own TRegistry, so no open
 * key or root carries over between calls.
 */
#include "tests/support/registry_values.h"

#include <gtest/gtest.h>

#include "platform/rtl.h"

namespace zt::test {

std::string RegistryValue(HKEY root, const std::string& key, const std::string& name) {
  TRegistry reg;
  reg.SetRootKey(root);
  if (!reg.OpenKeyReadOnly(key) || !reg.ValueExists(name)) return "<none>";
  if (reg.GetDataType(name) == TRegDataType::rdInteger) return IntToStr(reg.ReadInteger(name));
  return reg.ReadString(name);
}

bool RegistryKeyExists(HKEY root, const std::string& key) {
  TRegistry reg;
  reg.SetRootKey(root);
  return reg.KeyExists(key);
}

void SetRegistryValue(HKEY root, const std::string& key, const std::string& name,
                      const std::string& value) {
  TRegistry reg;
  reg.SetRootKey(root);
  // A fatal assertion leaves only this function; the calling test runs on, already marked as
  // failed.
  ASSERT_TRUE(reg.OpenKey(key, true)) << key;
  reg.WriteString(name, value);
}

std::string RegistryValueNames(HKEY root, const std::string& key) {
  TRegistry reg;
  reg.SetRootKey(root);
  if (!reg.OpenKeyReadOnly(key)) return "<no key>";
  TStringList names;
  reg.GetValueNames(names);
  std::string text;
  // Values a and b give "a,b". A key without values gives an empty text, which differs from "<no
  // key>".
  for (int i = 0; i < names.Count(); ++i)
    text += (i ? "," : "") + names[i];
  return text;
}

}  // namespace zt::test
