#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Widget.h"

// A widget that stacks its children one after another in one direction, sizes itself to them and
// re-stacks when children come and go. The inner content of the game's scrolling lists.
//
// A child's slot is its content size times its scale; children are placed at the centres of their
// slots (so children anchored at their centre fill them), with no spacing. When the list is larger
// than its children need (custom or smallest size) the free space stays at the far end.
class NodeList : public engine::ui::Widget {
public:
    enum ListDirection { Horizontal = 0, Vertical = 1 };
    enum Direction { FromTop = 1, FromBottom = 2, FromLeft = 3, FromRight = 4 };

    // Deleter RefReleaser; empty when the widget cannot be set up.
    static std::shared_ptr<NodeList> Create(Direction direction);
    ~NodeList() override;

    bool setUp(Direction direction);

    // The two directions always agree: a vertical begin direction makes the list vertical and a
    // horizontal one horizontal; a list direction that contradicts the begin direction resets it to
    // FromLeft (horizontal) or FromTop (vertical).
    void setBeginDirection(Direction direction);
    void setListDirection(ListDirection listDirection);
    Direction getBeginDirection() const { return beginDirection_; }
    ListDirection getListDirection() const { return listDirection_; }

    // Every form adds the child, then appends it to the stacking order.
    void addChild(engine::Node* child) override;
    void addChild(engine::Node* child, int localZOrder) override;
    void addChild(engine::Node* child, int localZOrder, int tag) override;
    void addChild(engine::Node* child, int localZOrder, const std::string& name) override;
    // Adds the child and stacks it just before `before` (at the end when that is not in the list).
    void insertBeforeNode(engine::Node* child, engine::Node* before, int localZOrder);
    void removeChild(engine::Node* child, bool cleanup = true) override;
    // Empties the stacking order without re-stacking; the content size stays.
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    void addToContents(engine::Node* node);
    void removeFromContents(engine::Node* node);
    void clearContents() { contents_.clear(); }
    const std::vector<engine::Node*>& getContents() const { return contents_; }

    // On (the default): re-stack on every add and remove. Switching it on re-stacks at once.
    void setAutoResetChildPosition(bool on);
    bool isAutoResetChildPosition() const { return autoReset_; }

    // Fixes the content size until resetContentSize().
    void setCustomContentSize(const engine::Size& size);
    void setSmallestSize(const engine::Size& size, bool enable);
    // Switching it on re-stacks (even when it was on).
    void enableSmallestSize(bool enable);
    const engine::Size& getSmallestSize() const { return smallestSize_; }
    // Raised to the smallest size while that is enabled.
    void setContentSize(const engine::Size& size) override;
    // From the children: vertical = widest × sum of heights, horizontal = sum of widths × tallest.
    // Clears the custom-size flag.
    void resetContentSize();
    // Sizes (unless custom) and places every child in stacking order.
    void resetDisplay();

private:
    void restackIfAuto();

    ListDirection listDirection_ = Vertical;
    Direction beginDirection_ = FromTop;
    std::vector<engine::Node*> contents_;  // not owning: the child list owns them
    bool autoReset_ = true;
    bool customSize_ = false;
    bool smallestSizeEnabled_ = false;
    engine::Size smallestSize_;
};
