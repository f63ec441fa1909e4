/*
 * Turns the game's Facebook requests into named messages with a map of arguments and sends them
 * over the Java bridge. Nothing is returned to the caller; where a callback prefix is given, it
 * travels in the message. Sharing a pet also needs a link, which is put together from the pet id,
 * the app version and the analytics id and signed with an MD5 digest.
 */
#include "social/FacebookHelper.h"

#include <openssl/evp.h>

#include <cstdio>

#include "BuildSettings.h"
#include "data/PetMember.h"
#include "engine/base/Log.h"
#include "engine/bridge/JavaBridge.h"
#include "utils/TrackingManager.h"

namespace {

// An empty input gives an empty list, and the requests are still sent with it.
engine::Value idList(const std::vector<std::string>& ids) {
    engine::ValueVector list;
    list.reserve(ids.size());
    for (const std::string& id : ids)
        list.emplace_back(id);
    return engine::Value(std::move(list));
}

// RFC 3986: every byte but the unreserved ones as %XX.
std::string percentEncoded(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    // The bytes must be unsigned: as a signed char, a byte above 0x7F would be negative and index
    // kHex out of bounds. Byte 0xC3 gives entries 12 and 3, so "%C3".
    for (const unsigned char c : text) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

}  // namespace

void FacebookHelper::inviteFriend(const std::string& callbackPrefix) {
    engine::JavaBridge::getInstance()->send(
        "inviteFriend", engine::Value(engine::ValueMap{{"Callback", engine::Value(callbackPrefix)}}));
}

void FacebookHelper::fbShareNewPet(std::shared_ptr<PetMember> pet, const std::string& callbackPrefix) {
    // A refused pet sends no message, so the caller gets no reply under its prefix.
    if (!pet || !pet->isValid()) {
        engine::logLine("FacebookHelper::fbShareNewPet() no pet to share");
        return;
    }
    // The prefix goes under "CallbackName" here but under "Callback" in inviteFriend; the two keys
    // are not interchangeable.
    engine::JavaBridge::getInstance()->send(
        "fbShareNewPet",
        engine::Value(engine::ValueMap{{"URL", engine::Value(getShareNewPetLink(pet->getPetID()))},
                                       {"CallbackName", engine::Value(callbackPrefix)}}));
}

void FacebookHelper::askFriendForKey(const std::vector<std::string>& friendIds, const std::string& area) {
    engine::JavaBridge::getInstance()->send(
        "askFriendForKey",
        engine::Value(engine::ValueMap{{"Area", engine::Value(area)}, {"FriendIds", idList(friendIds)}}));
}

void FacebookHelper::askFriendForLife(const std::vector<std::string>& friendIds) {
    engine::JavaBridge::getInstance()->send(
        "askFriendForLife", engine::Value(engine::ValueMap{{"FriendIds", idList(friendIds)}}));
}

std::string FacebookHelper::getShareNewPetLink(int petId) {
    const TrackingManager* tracking = TrackingManager::getInstance();
    // Without a tracking manager the link is still built and signed, with an empty analytics id.
    return getShareNewPetLink(petId, tracking != nullptr ? tracking->getFlurryId() : std::string(),
                              BuildSettings::kLinkHost, BuildSettings::kLinkSigningWord);
}

std::string FacebookHelper::getShareNewPetLink(int petId, const std::string& analyticsId,
                                               const std::string& host, const std::string& signingWord) {
    const std::string pet = std::to_string(petId);
    // The literals "c" and "7" and kAppVersion must equal t, cv and av in the link below, so
    // change both places together. For pet 12 and analytics id "a b" the signed text is the
    // signing word, "12c7", the version and "a b", while the query carries fid=a%20b.
    const std::string signature = md5Hex(signingWord + pet + "c" + "7" + kAppVersion + analyticsId);
    std::string link = host + "index.php/petget?p=" + pet + "&t=c&cv=7&av=" + kAppVersion +
                       "&fid=" + percentEncoded(analyticsId) + "&s=" + signature;
    // Added after the signature, which does not cover the language.
    link += "&lang=en";
    return link;
}

std::string FacebookHelper::md5Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr) != 1 || length != 16) {
        engine::logLine("FacebookHelper::md5Hex() the digest failed");
        return std::string();
    }
    std::string hex;
    hex.reserve(32);
    // Two digits and the terminating null. The width in "%02x" keeps leading zeros, so byte 0x0A
    // gives "0a" and 16 bytes give 32 digits.
    char pair[3];
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}
