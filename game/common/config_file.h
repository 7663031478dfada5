#pragma once
// The desktop build's own settings: "config.json" in the documents folder, or the environment.
#include <string>

namespace game {

/// A setting of the desktop build: the environment variable `envVar` when set and not empty, else the string
/// `key` of "config.json" in the documents folder, else empty. A config file that cannot be read, is not a
/// JSON object or holds a non-string value gives one console line naming the file (never the value).
std::string configSetting(const char* envVar, const char* key);

/// The advertising service's app key: $TUMBRA_AD_APP_KEY, else "adAppKey" in "config.json" in the documents
/// folder, else empty. Never logged.
std::string adAppKey();
/// True for the form the service expects: 48 lowercase hexadecimal digits.
bool isValidAdAppKey(const std::string& key);

}  // namespace game
