/*
 * Keeps the login flag in memory and in a state file: the constructor reads it back, and each
 * login or logout saves it at once.
 */
#include "javaside/Account.h"

#include <utility>

#include "data/JsonRead.h"
#include "javaside/StateFile.h"

namespace javaside {

Account::Account(std::string file) : file_(std::move(file)) {
    loggedIn_ = JsonRead::Reply::isTrue(readStateFile(file_).asValueMap(), "loggedIn");
}

const Identity& Account::sampleIdentity() {
    // Built on the first call; the reference stays valid for later callers.
    static const Identity identity{"1000001", "Robin Fairweather", "Robin", "robin@example.invalid",
                                   "female"};
    return identity;
}

void Account::logIn() {
    loggedIn_ = true;
    save();
}

void Account::logOut() {
    loggedIn_ = false;
    save();
}

void Account::save() const {
    writeStateFile(file_, engine::Value(engine::ValueMap{{"loggedIn", engine::Value(loggedIn_)}}));
}

}  // namespace javaside
