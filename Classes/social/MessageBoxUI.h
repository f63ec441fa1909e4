#pragma once
#include <memory>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Layer.h"

namespace engine {
class RepeatForever;
class Scene;
}  // namespace engine
class MessageItemUI;
class NodeList;
class ScrollViewQM;

// The mail screen: the inbox as one row per message, each answered on its own. It downloads nothing:
// it polls until the inbox's download has ended, has the inbox filtered once and draws what remains.
// The list is not redrawn while the screen lives, so an answered row keeps its status.
class MessageBoxUI : public engine::Layer {
public:
    static constexpr float kPollSeconds = 0.5f;
    static constexpr const char* kLayout = "csb/MessageBoxUI.csb";

    // A new scene named "MessageBoxUI scene" holding the layer of Create(); the layer is left out
    // when it cannot be set up.
    static engine::Scene* createScene();
    // Deleter RefReleaser; empty when the layer cannot be set up.
    static std::shared_ptr<MessageBoxUI> Create();
    ~MessageBoxUI() override;

    bool setUp();
    // Waits while the inbox downloads; then stops polling and loads the list.
    void loadMessageWhenFinishDownload();
    void loadMessages();
    void drawMessages();
    void createMessageItem() {}

    bool isLoaded() const { return loaded_; }
    bool isPolling() const { return static_cast<bool>(pollAction_); }
    ScrollViewQM* getScrollView() const { return scrollView_.get(); }
    NodeList* getList() const { return list_.get(); }
    const std::vector<std::shared_ptr<MessageItemUI>>& getRows() const { return *rows_; }
    engine::Node* getLayout() const { return layout_.get(); }

private:
    bool loaded_ = false;
    std::vector<engine::RefPtr<engine::CustomListener>> listeners_;
    std::shared_ptr<engine::Node> layout_;
    std::shared_ptr<ScrollViewQM> scrollView_;
    std::shared_ptr<NodeList> list_;
    std::shared_ptr<std::vector<std::shared_ptr<MessageItemUI>>> rows_ =
        std::make_shared<std::vector<std::shared_ptr<MessageItemUI>>>();
    std::shared_ptr<engine::RepeatForever> pollAction_;
};
