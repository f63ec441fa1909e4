/*
 * Builds the mail screen first and fills it later. Setting up lays out the title, the scroll view
 * and the bars, then starts a repeating action that asks the inbox whether its download has ended.
 * Once it has, the action is stopped, the inbox filters itself and each remaining message becomes
 * a row in a new list inside the scroll view. The loaded flag keeps a later poll from loading
 * again.
 */
#include "social/MessageBoxUI.h"

#include <new>

#include "engine/actions/actions.h"
#include "engine/base/Log.h"
#include "engine/bridge/JavaBridge.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Layout.h"
#include "social/MessageBox.h"
#include "social/MessageItemUI.h"
#include "ui/HeaderBar.h"
#include "ui/MenuBar.h"
#include "ui/NodeList.h"
#include "ui/NodeUtils.h"
#include "ui/RefReleaser.h"
#include "ui/ScrollViewQM.h"
#include "ui/UiKit.h"
#include "utils/LangDict.h"
#include "utils/TrackingManager.h"

namespace {

// The list is added without an order of its own, so the header bar lies above it and the menu bar
// above both.
constexpr int kHeaderBarZ = 3;
constexpr int kMenuBarZ = 4;
constexpr float kBottomMargin = 100;

void sendEmpty(const char* message) {
    engine::JavaBridge::getInstance()->send(message, engine::Value(engine::ValueMap{}));
}

}  // namespace

engine::Scene* MessageBoxUI::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (scene == nullptr)
        return nullptr;
    scene->setName("MessageBoxUI scene");
    // The scene keeps its own reference to the layer, so the layer outlives this local pointer.
    if (std::shared_ptr<MessageBoxUI> layer = Create())
        scene->addChild(layer.get());
    return scene;
}

std::shared_ptr<MessageBoxUI> MessageBoxUI::Create() {
    MessageBoxUI* layer = new (std::nothrow) MessageBoxUI();
    if (layer == nullptr)
        return nullptr;
    // Wrapped straight after new, so a failed init() or setUp() below releases the layer through
    // RefReleaser.
    std::shared_ptr<MessageBoxUI> held(layer, RefReleaser);
    if (!layer->init() || !layer->setUp())
        return nullptr;
    return held;
}

MessageBoxUI::~MessageBoxUI() {
    // During shutdown the director may be gone already; asking this way does not create a new one.
    if (engine::Director* director = engine::Director::getInstanceIfExists()) {
        for (const auto& listener : listeners_)
            director->getEventDispatcher()->removeEventListener(listener.get());
    }
}

bool MessageBoxUI::setUp() {
    setName("MessageBoxUI layer");
    TrackingManager::logEvent("Scene Message Box");
    loaded_ = false;

    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    for (const char* atlas : {"msgBoxUI.plist", "worldobjects.plist", "PetAtlas/pbpets1.plist"})
        frames->addSpriteFramesWithFile(atlas);

    const engine::Size win = engine::Director::getInstance()->getWinSize();
    layout_ = UiKit::addLayout(this, kLayout, "MessageBoxUI");
    // The layout and the scroll view are required, and without either Create() returns empty. The
    // named nodes, the title and the bars are optional and simply left out.
    if (!layout_)
        return false;
    if (engine::Node* background = seekNodeByName(layout_.get(), "background"))
        background->setContentSize(win);
    if (engine::Node* slot = seekNodeByName(layout_.get(), "titleTextSlot")) {
        if (engine::Label* title = engine::Label::createWithBMFont(
                GFFONT("font_maintopheader.fnt"), LangDict::Instance()->getLocalizedString("Messages"))) {
            title->setName("title");
            slot->addChild(title);
        }
    }
    // Stays 0 when the layout has no such panel, and the list then takes the whole window height.
    float headHeight = 0;
    if (engine::Node* head = seekNodeByName(layout_.get(), "topHeadPanel"))
        headHeight = head->getContentSize().height;

    scrollView_ = ScrollViewQM::Create();
    if (!scrollView_)
        return false;
    scrollView_->setName("messageList");
    scrollView_->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    scrollView_->setAnchorPoint(engine::Vec2(0, 0));
    scrollView_->setPosition(engine::Vec2(0, 0));
    // The list fills the window below the head panel: a window 1000 high with a panel of 120
    // leaves 880.
    scrollView_->setContentSize(engine::Size(win.width, win.height - headHeight));
    addChild(scrollView_.get());

    if (HeaderBar* header = HeaderBar::create())
        addChild(header, kHeaderBarZ);
    if (MenuBar* menuBar = MenuBar::create())
        addChild(menuBar, kMenuBarZ);

    // The check comes before the delay, so the first one does not wait half a second when no
    // download is running.
    engine::RepeatForever* poll = engine::RepeatForever::create(
        engine::Sequence::create({engine::CallFunc::create([this] { loadMessageWhenFinishDownload(); }),
                                  engine::DelayTime::create(kPollSeconds)}));
    // Kept so that the poll can be stopped later; isPolling() also reads it.
    pollAction_ = WrapRetained(poll, false);
    if (pollAction_)
        runAction(pollAction_.get());
    return true;
}

void MessageBoxUI::loadMessageWhenFinishDownload() {
    MessageBox* inbox = MessageBox::Instance();
    // Without an inbox the poll simply goes on and tries again next time.
    if (inbox == nullptr || inbox->isDownloadingMessage())
        return;
    if (pollAction_) {
        // Held until this call returns: the action is the caller.
        std::shared_ptr<engine::RepeatForever> poll = std::move(pollAction_);
        // The move above has emptied pollAction_, so a further call finds nothing to stop.
        stopAction(poll.get());
    }
    if (!loaded_)
        loadMessages();
}

void MessageBoxUI::loadMessages() {
    // Set before the work, so a poll that comes in while the inbox is being filtered does not load
    // a second time.
    loaded_ = true;
    sendEmpty("showProgressingUI");
    // Must come before drawing, because the rows are made from what the filter leaves in the
    // container.
    if (MessageBox* inbox = MessageBox::Instance())
        inbox->filterContent();
    drawMessages();
}

void MessageBoxUI::drawMessages() {
    // Comes before the early return below, so the progress display goes away even when no list can
    // be made.
    sendEmpty("removeProgressingUI");
    list_ = NodeList::Create(NodeList::FromTop);
    if (!list_ || !scrollView_)
        return;
    list_->setName("messageNodeList");
    // Placing is off while rows are added and on again after the last child, so the list is not
    // laid out anew for each row.
    list_->setAutoResetChildPosition(false);
    rows_->clear();
    MessageBox* inbox = MessageBox::Instance();
    const auto messages = inbox != nullptr ? inbox->getContainer() : nullptr;
    if (messages) {
        for (const auto& item : *messages) {
            std::shared_ptr<MessageItemUI> row = MessageItemUI::Create(item.second);
            // A message whose row cannot be built is skipped; it stays in the inbox.
            if (!row)
                continue;
            rows_->push_back(row);
            list_->addChild(row.get());
        }
    }
    // The empty strip below the last row is added only when there is mail; an empty inbox gives an
    // empty list.
    if (messages && !messages->empty()) {
        if (engine::ui::Layout* margin = engine::ui::Layout::create()) {
            margin->setName("bottomMargin");
            margin->setContentSize(
                engine::Size(engine::Director::getInstance()->getWinSize().width, kBottomMargin));
            list_->addChild(margin);
        }
    }
    list_->setAutoResetChildPosition(true);
    scrollView_->setInnerContent(list_);
    // Only after the content is set, since the top position depends on its height.
    scrollView_->jumpToTop();
}
