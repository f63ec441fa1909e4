#pragma once
#include <memory>
#include <vector>

#include "engine/scene/Node.h"
#include "social/ArenaRankingList.h"
#include "ui/UiKit.h"

class ArenaRankingListItemUI;
class ButtonQM;
class NodeList;
class ScrollViewQM;
struct ArenaSeasonData;

// One season's arena ranking as a scrolling list of rows; the current season switches between all
// players (Global) and friends (Local). Touching a row opens that player's profile.
class ArenaRankingListUI : public engine::Node {
public:
    enum SeasonTime { Current = 0, Previous = 1 };

    static constexpr const char* kLayoutFile = "csb/ArenaRankingListUI.csb";
    static constexpr const char* kEventClose = "ARENA_RANKING_LIST_UI_CLOSE";
    static constexpr const char* kEventOpenProfile = "ARENA_RANKING_LIST_UI_ITEM_OPEN_PROFILE";
    static constexpr int kProfileZ = 10;

    // Deleter RefReleaser; empty when the screen cannot be set up.
    static std::shared_ptr<ArenaRankingListUI> Create(SeasonTime time);

    bool setUp(SeasonTime time);
    void openGlobalList();
    void openLocalList();
    void drawList(const std::shared_ptr<ArenaRankingList::Rows>& rows);
    // Drops the shown list.
    void cleanLocalGlobal();

    SeasonTime getSeasonTime() const { return time_; }
    engine::Node* getLayout() const { return layout_.get(); }
    ButtonQM* getCloseButton() const { return close_.get(); }
    ButtonQM* getGlobalButton() const { return global_.get(); }
    ButtonQM* getLocalButton() const { return local_.get(); }
    ScrollViewQM* getScrollView() const { return scrollView_.get(); }
    NodeList* getContent() const { return content_.get(); }
    // The shown rows, in list order.
    const std::vector<std::shared_ptr<ArenaRankingListItemUI>>& getItems() const { return items_; }

private:
    // Disables the pressed one of Global/Local and brings the other back.
    void showList(ButtonQM* pressed, ButtonQM* other, const std::shared_ptr<ArenaRankingList>& list);
    void openProfile(void* item);

    UiKit::Listeners listeners_;
    std::shared_ptr<engine::Node> layout_;
    std::shared_ptr<ButtonQM> close_;
    std::shared_ptr<ButtonQM> global_;
    std::shared_ptr<ButtonQM> local_;
    std::shared_ptr<ArenaSeasonData> season_;
    SeasonTime time_ = Current;
    std::shared_ptr<ScrollViewQM> scrollView_;
    std::shared_ptr<NodeList> content_;
    std::vector<std::shared_ptr<ArenaRankingListItemUI>> items_;
};
