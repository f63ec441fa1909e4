#pragma once
#include <rapidjson/document.h>

#include <string>

// Which sources are encrypted tables, and the checks a table must pass before it ships.
namespace assetrules {

// Every JSON file under databases/ is a table or a default save file.
bool isEncryptedTable(const std::string& relativePath);

// lang.json: every text keeps its key's conversion specifiers, in order.
bool checkTable(const std::string& relativePath, const rapidjson::Document& doc, std::string& problem);

// The layout derived from "hd/csb/<Name>.csb" is "sd/csb/<Name>.csb"; any other path gives "".
std::string sdLayoutFor(const std::string& relativePath);

// Turns an "hd" layout into its "sd" variant: "x", "y", "width", "height", "innerWidth" and
// "innerHeight" of every node are halved (the pixel values the game divides by its scale factor);
// everything else, "fontSize" included, stays. False, with the problem, when it is not a layout.
bool halveLayout(rapidjson::Document& doc, std::string& problem);

}  // namespace assetrules
