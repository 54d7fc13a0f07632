#pragma once
// The services' configuration files under the assets folder's config/: each a
// JSON object of strings (advert identifiers, the connectivity probe's address).
#include <string>
#include <utility>
#include <vector>

// Fills each field from the key of the same name in `file` (a path under the
// assets folder). Returns "" when every key was there as a string, else the
// reason; on a problem no field is changed.
std::string ReadConfigStrings(const char* file, const std::vector<std::pair<const char*, std::string*>>& fields);

// The same, for text already read (tests).
std::string ParseConfigStrings(const std::string& text, const std::vector<std::pair<const char*, std::string*>>& fields);
