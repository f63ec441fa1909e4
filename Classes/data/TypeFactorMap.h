#pragma once
#include <map>
#include <string>

// Colour factors of "typefactor.json", added to the damage of a hit in both directions: pet type
// (decimal) -> enemy kind's "Type" -> factor.
class TypeFactorMap {
public:
    static TypeFactorMap* getInstance();
    // Tests: the next getInstance() reads the table again.
    static void resetInstance();

    // 0 for a pair the table lacks.
    float getValue(const std::string& petType, const std::string& enemyType) const;

private:
    TypeFactorMap();

    std::map<std::string, std::map<std::string, float>> factors_;
};
