#pragma once
#include <rapidjson/document.h>

#include <string>

// Which sources are encrypted tables, and the checks a table must pass before it ships.
namespace assetrules {

// Every JSON file under databases/ is a table or a default save file.
bool isEncryptedTable(const std::string& relativePath);

// lang.json: every text keeps its key's conversion specifiers, in order.
bool checkTable(const std::string& relativePath, const rapidjson::Document& doc, std::string& problem);

}  // namespace assetrules
