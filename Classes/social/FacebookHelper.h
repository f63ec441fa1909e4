#pragma once
#include <memory>
#include <string>
#include <vector>

class PetMember;

// The Facebook requests of the game over the Java bridge: invites, key and life requests and the
// share of a new pet. Each operation sends one message; the replies go to the caller's handlers.
class FacebookHelper {
public:
    static constexpr const char* kAppVersion = "2017052901";

    // "inviteFriend" with {"Callback": prefix}; replies: prefix + "DidComplete" / "DidCancel" / "DidFail".
    static void inviteFriend(const std::string& callbackPrefix);
    // "fbShareNewPet" with {"URL": the signed share link, "CallbackName": prefix}.
    static void fbShareNewPet(std::shared_ptr<PetMember> pet, const std::string& callbackPrefix);
    // "askFriendForKey" with {"Area": the zone's file name, "FriendIds": [ids]}.
    static void askFriendForKey(const std::vector<std::string>& friendIds, const std::string& area);
    // "askFriendForLife" with {"FriendIds": [ids]}.
    static void askFriendForLife(const std::vector<std::string>& friendIds);

    // The share link of the build's link host and signing word, for the player's analytics id.
    static std::string getShareNewPetLink(int petId);
    // host + "index.php/petget?p=..&t=c&cv=7&av=..&fid=..&s=..&lang=en", where s is the MD5 of the
    // signing word, the pet id, "c", 7, the app version and the analytics id, concatenated. The id
    // is percent-encoded in the query (the signature covers it as it is).
    static std::string getShareNewPetLink(int petId, const std::string& analyticsId, const std::string& host,
                                          const std::string& signingWord);
    // 32 lower-case hexadecimal digits; empty when the digest cannot run.
    static std::string md5Hex(const std::string& text);
};
