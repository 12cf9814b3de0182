#pragma once

namespace zt {

// The maker's web site, where newer versions of the product are offered.
inline constexpr const char* SZentypWebsite = "https://www.quenderwick.example/zentyp/";

}  // namespace zt
