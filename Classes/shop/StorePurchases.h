#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "data/PetMember.h"

// What the store's answers have left behind, saved in "purchases.json" so it outlives the run: the
// order ids already credited (so a repeated or redelivered answer credits nothing), the welcome
// bundle's pets still to be shown by the draw scene, and its pets that found no room in the box.
//
// {"entry": [{"orderIds": [s, ...], "bundleShow": [pet kind id, ...], "waitingPets": [pet record, ...]}]}
class StorePurchases {
public:
    static constexpr const char* kFile = "purchases.json";
    // The oldest ids are forgotten past this many; the store never redelivers an order that old.
    static constexpr size_t kMaxOrderIds = 1000;
    // A longer id is no store's order id: it is treated as none.
    static constexpr size_t kMaxOrderIdLength = 256;
    static constexpr int kBundleGemDraws = 10;

    static StorePurchases* getInstance();
    // Between runs only, while nothing holds the pointer: the next getInstance() reads the file again.
    static void resetInstance();
    // Forgets the run's state and reads the file again (a restart).
    void reset();

    // Empty, or longer than kMaxOrderIdLength: no usable id.
    static bool isUsableOrderId(const std::string& orderId);
    bool isCredited(const std::string& orderId) const;
    // Kept in memory; save() writes it.
    void addCredited(const std::string& orderId);

    // Draws the bundle's pets (ten from the gem table, the last from the godly list) and queues them
    // for the show. Those the box has room for go into it, which is saved; the rest wait here. Call
    // save() afterwards. False when the pet box could not be saved.
    bool creditWelcomeBundle();
    // Moves waiting pets into the box while it has room, saving the box first and this record after.
    // True when a pet moved.
    bool settleWaitingPets();

    bool hasPendingShow() const { return !bundleShow_.empty(); }
    // The pets to reveal, in draw order; the list is emptied and saved.
    std::vector<PetMember> takePendingShow();
    const std::vector<uint16_t>& getPendingShow() const { return bundleShow_; }
    const std::vector<PetMember>& getWaitingPets() const { return waitingPets_; }
    const std::vector<std::string>& getCreditedOrderIds() const { return orderIds_; }

    bool save() const;

private:
    StorePurchases();
    void load();
    // As many of the pets as the box has room for go into it; the others are appended to the waiting
    // pets. True when the box took one.
    bool placeInBox(std::vector<PetMember> pets);

    std::vector<std::string> orderIds_;
    std::vector<uint16_t> bundleShow_;
    std::vector<PetMember> waitingPets_;
};
