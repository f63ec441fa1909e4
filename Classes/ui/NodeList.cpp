/*
 * Stacks child nodes end to end along one axis and sizes itself to fit them. The add, insert and
 * remove methods keep contents_, the stacking order, in step with the widget's children; this
 * order is separate from the z-order. With automatic reset on, each such change runs
 * resetDisplay(), which first works out the size and then places the nodes. A custom size switches
 * the fitting off, and a smallest size sets a floor under it.
 */
#include "ui/NodeList.h"

#include <algorithm>
#include <new>

#include "ui/RefReleaser.h"

namespace {

// The room a node takes up includes its scale: 100 by 40 at scale 0.5 fills a slot of 50 by 20.
engine::Size slotSize(const engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    return engine::Size(size.width * node->getScaleX(), size.height * node->getScaleY());
}

}  // namespace

std::shared_ptr<NodeList> NodeList::Create(Direction direction) {
    NodeList* list = new (std::nothrow) NodeList();
    if (list == nullptr)
        return std::shared_ptr<NodeList>();
    // Held from here on, so the early return below releases the list through RefReleaser.
    std::shared_ptr<NodeList> held(list, RefReleaser);
    if (!list->init() || !list->setUp(direction))
        return std::shared_ptr<NodeList>();
    return held;
}

NodeList::~NodeList() {
    contents_.clear();
}

bool NodeList::setUp(Direction direction) {
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    setBeginDirection(direction);
    return true;
}

// Also sets the matching axis, so the two settings agree. The nodes do not move until the next
// resetDisplay().
void NodeList::setBeginDirection(Direction direction) {
    beginDirection_ = direction;
    if (direction == FromTop || direction == FromBottom)
        listDirection_ = Vertical;
    else if (direction == FromLeft || direction == FromRight)
        listDirection_ = Horizontal;
}

// A start side on the new axis is kept, so FromBottom survives a switch to Vertical; otherwise the
// start falls back to FromLeft or FromTop.
void NodeList::setListDirection(ListDirection listDirection) {
    listDirection_ = listDirection;
    const bool vertical = beginDirection_ == FromTop || beginDirection_ == FromBottom;
    if (listDirection == Horizontal && vertical)
        beginDirection_ = FromLeft;
    else if (listDirection == Vertical && !vertical)
        beginDirection_ = FromTop;
}

// ---------------------------------------------------------------- children

void NodeList::addChild(engine::Node* child) {
    addChild(child, child != nullptr ? child->getLocalZOrder() : 0);
}

void NodeList::addChild(engine::Node* child, int localZOrder) {
    Widget::addChild(child, localZOrder);
    // A refused child (null, or already elsewhere) must not enter the stacking order.
    if (child != nullptr && child->getParent() == this)
        addToContents(child);
}

void NodeList::addChild(engine::Node* child, int localZOrder, int tag) {
    Widget::addChild(child, localZOrder, tag);
    if (child != nullptr && child->getParent() == this)
        addToContents(child);
}

void NodeList::addChild(engine::Node* child, int localZOrder, const std::string& name) {
    Widget::addChild(child, localZOrder, name);
    if (child != nullptr && child->getParent() == this)
        addToContents(child);
}

void NodeList::insertBeforeNode(engine::Node* child, engine::Node* before, int localZOrder) {
    Widget::addChild(child, localZOrder);
    if (child == nullptr || child->getParent() != this)
        return;
    // When before is not in the list, find() gives the end and the child is appended.
    contents_.insert(std::find(contents_.begin(), contents_.end(), before), child);
    restackIfAuto();
}

void NodeList::removeChild(engine::Node* child, bool cleanup) {
    Widget::removeChild(child, cleanup);
    removeFromContents(child);
}

void NodeList::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

void NodeList::removeAllChildrenWithCleanup(bool cleanup) {
    clearContents();
    // Each removal comes back through removeChild; nothing is left to stack, and the size stays.
    const bool autoReset = autoReset_;
    autoReset_ = false;
    Widget::removeAllChildrenWithCleanup(cleanup);
    // The saved value is put back, so a list with automatic reset off keeps it off.
    autoReset_ = autoReset;
}

void NodeList::addToContents(engine::Node* node) {
    contents_.push_back(node);
    restackIfAuto();
}

void NodeList::removeFromContents(engine::Node* node) {
    contents_.erase(std::remove(contents_.begin(), contents_.end(), node), contents_.end());
    restackIfAuto();
}

void NodeList::restackIfAuto() {
    if (autoReset_)
        resetDisplay();
}

void NodeList::setAutoResetChildPosition(bool on) {
    // Turning it on catches up at once with changes made while it was off; turning it off moves
    // nothing.
    if (!autoReset_ && on)
        resetDisplay();
    autoReset_ = on;
}

// ---------------------------------------------------------------- size and stacking

void NodeList::setCustomContentSize(const engine::Size& size) {
    // Makes resetDisplay() keep this size until resetContentSize() clears the flag.
    customSize_ = true;
    setContentSize(size);
}

void NodeList::setSmallestSize(const engine::Size& size, bool enable) {
    smallestSize_ = size;
    enableSmallestSize(enable);
}

void NodeList::enableSmallestSize(bool enable) {
    smallestSizeEnabled_ = enable;
    if (enable)
        resetDisplay();
}

// The floor works on each side separately: with a smallest size of 100 by 50, a request for 80 by
// 60 becomes 100 by 60.
void NodeList::setContentSize(const engine::Size& size) {
    engine::Size s = size;
    if (smallestSizeEnabled_) {
        s.width = std::max(s.width, smallestSize_.width);
        s.height = std::max(s.height, smallestSize_.height);
    }
    Widget::setContentSize(s);
}

// Adds up the slots along the axis and takes the widest across it: vertical slots of 50 by 20 and
// 80 by 30 give 80 by 50. An empty list gives zero, or the smallest size if enabled.
void NodeList::resetContentSize() {
    customSize_ = false;
    float along = 0;
    float across = 0;
    const bool vertical = listDirection_ == Vertical;
    for (const engine::Node* node : contents_) {
        const engine::Size slot = slotSize(node);
        along += vertical ? slot.height : slot.width;
        across = std::max(across, vertical ? slot.width : slot.height);
    }
    setContentSize(vertical ? engine::Size(across, along) : engine::Size(along, across));
}

void NodeList::resetDisplay() {
    if (!customSize_)
        resetContentSize();
    // Read back after the fitting, because the smallest size may have enlarged it; the spare room
    // ends up at the far end of the stack.
    const engine::Size size = getContentSize();
    if (listDirection_ == Vertical) {
        const bool up = beginDirection_ == FromBottom;
        // The running value is the edge where the next slot starts, and half a slot further is its
        // centre. With height 50 and slots of 20 and 30, FromTop gives y = 40 and 15, FromBottom
        // 10 and 35.
        float running = up ? 0 : size.height;
        for (engine::Node* node : contents_) {
            const float h = slotSize(node).height;
            node->setPosition(size.width * 0.5f, up ? running + h / 2 : running - h / 2);
            running += up ? h : -h;
        }
    } else {
        const bool right = beginDirection_ == FromLeft;
        // The same walk sideways: FromLeft starts at 0 and grows, FromRight starts at the full
        // width and shrinks.
        float running = right ? 0 : size.width;
        for (engine::Node* node : contents_) {
            const float w = slotSize(node).width;
            node->setPosition(right ? running + w / 2 : running - w / 2, size.height * 0.5f);
            running += right ? w : -w;
        }
    }
}
