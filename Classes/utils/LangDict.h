#pragma once
#include <map>
#include <string>

// The dictionary of shown texts, from "lang.json" (the asset folder's copy, refreshed into the
// writable folder at every start). A key without a text shows as itself. It also picks the TrueType
// font of the shipped language.
class LangDict {
public:
    static constexpr const char* kFontLatin = "FontsTT/Roboto-Bold.ttf";
    static constexpr const char* kFontSimplifiedChinese = "FontsTT/SourceHanSansSC-Light.otf";

    // Null only when the allocation fails. Built once; a language change needs a restart.
    static LangDict* Instance();
    // The next Instance() reads the texts again.
    static void resetInstance();

    // False, reading nothing, when the asset folder's or the writable copy is missing.
    bool loadJson();
    // The key itself when it has no text (logged only when the dictionary was loaded).
    std::string getLocalizedString(const std::string& key) const;
    // The simplified-Chinese font when the asset folder holds "sc_CN.json", else the Latin one.
    std::string getLocalizedFontsTT() const;
    // fontName when the "FontsTT" folder beside the asset folder holds it, else fallback.
    std::string getLocalizedFontsTT(const std::string& fontName, const std::string& fallback) const;

private:
    LangDict();

    std::map<std::string, std::string> dictionary_;
    bool loaded_ = false;
    bool simplifiedChinese_ = false;
};

// The path of a bitmap font: "fonts/<fileName>".
std::string GFFONT(const std::string& fileName);
