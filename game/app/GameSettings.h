#pragma once
// Fixed settings of the game that are not in the price table.
namespace GameSettings {

// The maker's web site and the two pages the privacy popup opens.
inline constexpr const char* kMakerSite = "https://hookly.example";
inline constexpr const char* kPrivacyPolicyUrl = "https://hookly.example/index.php/privacy-policy";
inline constexpr const char* kTermsOfUseUrl = "https://hookly.example/index.php/terms-of-use";

} // namespace GameSettings
