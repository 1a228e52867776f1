#pragma once
// The product identity compiled into the program.
#include <string_view>

namespace hourloom::identity {

inline constexpr std::string_view product_name = "Hourloom";
inline constexpr std::string_view version = HOURLOOM_VERSION;
inline constexpr std::string_view bundle_identifier = "com.user.hourloom";

}  // namespace hourloom::identity
