#pragma once
// Addresses and keys of the outside services, from the settings file. The program ships no key: a
// value that is missing stops the action with a message naming the file and the key.
#include <QString>

namespace ServiceSettings {
// "설정 파일 <file>에 [section] name 값이 없습니다." for key "section/name" of the settings file in force.
QString MissingText(const QString& key);
// The value of key ("section/name"); throws AppError naming the settings file and the key when it is
// empty or missing.
QString required(const QString& key);
// A service's base address (key "<service>/base_url"), without a trailing "/".
QString baseUrl(const QString& service);
}  // namespace ServiceSettings
