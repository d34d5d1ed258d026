/*
 * Supplies the fallback for a setting without a stored value; folder keys get an empty string.
 */
#include "platform/Settings.h"

namespace kx5 {

std::string defaultSetting(std::string_view key) {
  if (key == setting::kAccessPassword) return "9137";
  if (key == setting::kSimPin) return "9137";
  if (key == setting::kVerifyWrites) return "1";
  return {};
}

}  // namespace kx5
