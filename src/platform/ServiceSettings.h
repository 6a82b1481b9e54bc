#pragma once
// Addresses and keys of the outside services, from the settings file. The program ships no key: a
// value that is missing stops the action with a message naming the file and the key.
#include <QString>

namespace ServiceSettings {
// The value of key ("section/name"); throws AppError naming the settings file and the key when it is
// empty or missing.
QString required(const QString& key);
// A service's base address (key "<service>/base_url"), without a trailing "/".
QString baseUrl(const QString& service);
}  // namespace ServiceSettings
