/*
 * Picks a sentence by the stage's objective number, localises it and fills in the stage's numbers.
 * The English sentence is itself the dictionary key, so the numbers can go in only after the
 * lookup.
 */
#include "data/LevelZoneObjectiveString.h"

#include "utils/LangDict.h"

namespace {

// The search resumes behind the inserted number, so inserted text is not scanned again. The
// placeholder must not be empty, or the loop would not end.
void replaceAll(std::string& text, const std::string& placeholder, int value) {
    const std::string number = std::to_string(value);
    for (size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + number.size()))
        text.replace(at, placeholder.size(), number);
}

}  // namespace

std::string LevelZoneObjectiveString::getString(const LevelZone::StageInfo& s) {
    const char* key = nullptr;
    int first = 0;
    int second = 0;
    switch (s.objective) {
        case 0:
            key = s.bosslevel ? "Defeat the Boss in ${1} moves!" : "Error: unknown objective!";
            first = s.moves;
            break;
        case 1:
            key = "Clear all Dark Sludge in ${1} moves!";
            first = s.moves;
            break;
        case 2:
            key = "Free Duskfang";
            break;
        case 8:
            key = "Reach ${1} score in ${2} moves!";
            first = s.objectivescore;
            second = s.moves;
            break;
        // Objectives 9 and 10 show seconds, matching StageInfo::isTimeMode().
        case 9:
            key = "Reach ${1} score in ${2} seconds!";
            first = s.objectivescore;
            second = s.timeseconds;
            break;
        case 10:
            key = "Clear all Dark Sludge in ${1} seconds!";
            first = s.timeseconds;
            break;
        case 11:
            key = "Defeat the Boss in ${1} moves!";
            first = s.moves;
            break;
        case 12:
            key = "Defeat all Enemies in ${1} moves!";
            first = s.moves;
            break;
        default:
            return "";
    }
    const LangDict* dict = LangDict::Instance();
    std::string text = dict != nullptr ? dict->getLocalizedString(key) : std::string(key);
    // Objective 8 with score 5000 and 20 moves reads "Reach 5000 score in 20 moves!" in English. A
    // sentence without a mark is left unchanged.
    replaceAll(text, "${1}", first);
    replaceAll(text, "${2}", second);
    return text;
}
