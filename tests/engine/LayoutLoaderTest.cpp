/*
 * Loads scene layouts from JSON text and checks the node trees that come out, for good files,
 * missing art, wrongly typed members and broken documents. The main test reads the same file
 * twice, once through LayoutLoader and once with rapidjson, and walks both trees side by side, so
 * the expected values come from the file itself. What that walk can't see, such as classes,
 * default anchors and widget settings, is checked by hand after it. The error tests share one
 * pattern: a LogCapture is opened before loading, and the log must name what went wrong.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <map>
#include <typeinfo>

#include "UiTestSupport.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "testing/LogCapture.h"

using engine::LayoutLoader;
using engine::Node;
using engine::RefPtr;
using engine::Size;
using engine::Vec2;
namespace ui = engine::ui;

namespace {

// The resource root is set before the sprite sheet is added, because the sheet's path is relative
// to it. The sheet is loaded up front so that its frames are in the cache when a layout refers to
// them by name.
class LayoutLoaderTest : public uitest::UiTest {
protected:
    LayoutLoaderTest() {
        engine::FileUtils::getInstance()->setDefaultResourceRootPath(GF_FIXTURES_DIR "/engine/");
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("csb/art/ui.plist");
    }

    // Gives the fallback when the member is absent, so callers pass the default a node should
    // have. A member that is present must be a number, since GetDouble asserts on other kinds.
    static float number(const rapidjson::Value& obj, const char* key, float fallback) {
        auto it = obj.FindMember(key);
        return it == obj.MemberEnd() ? fallback : static_cast<float>(it->value.GetDouble());
    }
    // An absent member reads as an empty string, which is also what a node reports for a picture
    // it doesn't have, so the two compare equal.
    static std::string text(const rapidjson::Value& obj, const char* key) {
        auto it = obj.FindMember(key);
        return it == obj.MemberEnd() ? std::string() : it->value.GetString();
    }

    // The picture names a node shows, by the file's member names.
    static std::map<std::string, std::string> pictures(Node* node) {
        if (auto* b = dynamic_cast<ui::Button*>(node)) {
            return {{"normal", b->getNormalFile()},
                    {"pressed", b->getPressedFile()},
                    {"disabled", b->getDisabledFile()}};
        }
        // The keys returned for each class are the member names used in the JSON, which lets
        // expectAsWritten look them up directly. A class not handled here returns an empty map and
        // gets no picture check.
        if (auto* c = dynamic_cast<ui::CheckBox*>(node)) {
            return {{"background", c->getBackGroundFile()}, {"check", c->getFrontCrossFile()}};
        }
        if (auto* v = dynamic_cast<ui::ImageView*>(node))
            return {{"image", v->getImageFile()}};
        if (auto* l = dynamic_cast<ui::LoadingBar*>(node))
            return {{"image", l->getImageFile()}};
        if (auto* s = dynamic_cast<engine::Sprite*>(node)) {
            // An untextured sprite answers before its texture is asked for the path below.
            if (!s->isTextured())
                return {{"image", ""}};
            // A sprite cut from a sheet is known by its frame name. One made from a whole picture
            // file has no frame name and falls through to the texture's path.
            const std::string frame = s->getSpriteFrame() ? s->getSpriteFrame()->getName() : "";
            if (!frame.empty())
                return {{"image", frame}};
            const std::string& path = s->getTexture()->getPath();
            // Keeps the last 17 characters, the length of "csb/art/panel.png", so that a root
            // directory in front of the path doesn't matter. The std::min stops the subtraction
            // from wrapping round on a shorter path. A picture whose name has another length would
            // not compare equal once its path has such a prefix.
            return {{"image", path.substr(path.size() -
                                          std::min(path.size(), std::string("csb/art/panel.png").size()))}};
        }
        return {};
    }

    // Everything the file states comes back: name, position, size, anchor, z, tag, scale, rotation,
    // visibility, opacity and pictures, and the children, found by name.
    void expectAsWritten(const rapidjson::Value& json, Node* node) {
        // Compares one node and then calls itself for its children. The traces nest, so a failure
        // message shows the chain of names from the root down. The ASSERT lines leave just the
        // current call: the caller goes on with the next sibling.
        const std::string name = text(json, "name");
        SCOPED_TRACE(name);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getName(), name);
        EXPECT_EQ(node->getPosition(), Vec2(number(json, "x", 0), number(json, "y", 0)));
        EXPECT_EQ(node->getContentSize(), Size(number(json, "width", 0), number(json, "height", 0)));
        // With no anchor in the file the node is compared with itself, which passes whatever the
        // value is. The defaults per type are checked in the table of EveryTypeComesBackAsWritten
        // instead.
        EXPECT_EQ(node->getAnchorPoint().x, number(json, "anchorX", node->getAnchorPoint().x));
        EXPECT_EQ(node->getAnchorPoint().y, number(json, "anchorY", node->getAnchorPoint().y));
        EXPECT_EQ(node->getLocalZOrder(), static_cast<int>(number(json, "z", 0)));
        EXPECT_EQ(node->getTag(), static_cast<int>(number(json, "tag", -1)));
        EXPECT_EQ(node->getScaleX(), number(json, "scaleX", 1));
        EXPECT_EQ(node->getScaleY(), number(json, "scaleY", 1));
        EXPECT_EQ(node->getRotation(), number(json, "rotation", 0));
        EXPECT_EQ(node->getOpacity(), number(json, "opacity", 255));
        // A node is visible unless the file says otherwise, so an absent member counts as true.
        EXPECT_EQ(node->isVisible(), !json.HasMember("visible") || json["visible"].GetBool());
        for (const auto& [member, picture] : pictures(node))
            EXPECT_EQ(picture, text(json, member.c_str())) << member;

        // The counts must agree before children are looked up by name, as an extra node would
        // otherwise go unnoticed. Siblings need distinct names in the fixture, because
        // getChildByName returns a single node. A name that isn't found arrives in the next call
        // as null and fails there.
        auto children = json.FindMember("children");
        const size_t expected = children == json.MemberEnd() ? 0 : children->value.Size();
        ASSERT_EQ(node->getChildrenCount(), expected);
        if (!expected)
            return;
        for (const auto& child : children->value.GetArray()) {
            expectAsWritten(child, node->getChildByName(text(child, "name")));
        }
    }

    // Returns the names in the order the parent holds its children, which is how the tests check
    // sorting.
    static std::vector<std::string> childNames(Node* node) {
        std::vector<std::string> names;
        for (Node* child : node->getChildren())
            names.push_back(child->getName());
        return names;
    }
};

// Covers one layout holding each supported kind of node. The order of checks runs from general to
// specific: the tree against the file, the order of children, the class and anchor of chosen
// nodes, then the settings that belong to one widget class.
TEST_F(LayoutLoaderTest, EveryTypeComesBackAsWritten) {
    engine::testing::LogCapture log;
    RefPtr<Node> root = LayoutLoader::load("csb/EveryType.csb");
    ASSERT_NE(root, nullptr);

    rapidjson::Document doc;
    doc.Parse(engine::FileUtils::getInstance()->getStringFromFile("csb/EveryType.csb").c_str());
    ASSERT_TRUE(doc.IsObject());
    expectAsWritten(doc["root"], root.get());

    // Children in (z, file order).
    EXPECT_EQ(childNames(root.get()),
              (std::vector<std::string>{"photo", "star", "musicBox", "title", "score", "nameField", "panel",
                                        "list", "bar", "mystery", "base"}));
    Node* base = root->getChildByName("base");
    auto* list = dynamic_cast<ui::ScrollView*>(root->getChildByName("list"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(childNames(list), (std::vector<std::string>{"cellA", "cellB"}));

    // Each type makes its class, with the type's default anchor where the file gives none.
    struct Kind {
        // The node is kept beside the verdict so that a failure can print its name.
        Node* node;
        bool isRightClass;
        Vec2 anchor;
    };
    // Plain nodes are compared with typeid because a dynamic_cast to Node would also succeed for a
    // subclass. Containers such as the panel and the list default to the corner anchor (0, 0), as
    // plain nodes do, while the sprite and the other widgets default to their centre.
    const Kind kinds[] = {
        {root.get(), typeid(*root) == typeid(Node), {0, 0}},
        {base, dynamic_cast<engine::Sprite*>(base) != nullptr, {0.5f, 0.5f}},
        {base->getChildByName("backBtn"),
         dynamic_cast<ui::Button*>(base->getChildByName("backBtn")) != nullptr,
         {0.5f, 0.5f}},
        {root->getChildByName("star"),
         dynamic_cast<ui::ImageView*>(root->getChildByName("star")) != nullptr,
         {0.5f, 0.5f}},
        {root->getChildByName("score"),
         dynamic_cast<engine::Label*>(root->getChildByName("score")) != nullptr,
         {0.5f, 0.5f}},
        {root->getChildByName("nameField"),
         dynamic_cast<ui::TextField*>(root->getChildByName("nameField")) != nullptr,
         {0.5f, 0.5f}},
        {root->getChildByName("panel"),
         dynamic_cast<ui::Layout*>(root->getChildByName("panel")) != nullptr,
         {0, 0}},
        {list, true, {0, 0}},
        {root->getChildByName("bar"),
         dynamic_cast<ui::LoadingBar*>(root->getChildByName("bar")) != nullptr,
         {0.5f, 0.5f}},
        {root->getChildByName("mystery"), typeid(*root->getChildByName("mystery")) == typeid(Node), {0, 0}},
    };
    for (const auto& k : kinds) {
        EXPECT_TRUE(k.isRightClass) << k.node->getName();
        EXPECT_EQ(k.node->getAnchorPoint(), k.anchor) << k.node->getName();
    }
    // The log must mention "Gadget", while "mystery" came back above as a plain Node: a node is
    // still made so that the rest of the layout keeps its place.
    EXPECT_TRUE(log.contains("Gadget"));

    // Members of the types.
    auto* back = static_cast<ui::Button*>(base->getChildByName("backBtn"));
    EXPECT_TRUE(back->isTouchEnabled());
    EXPECT_TRUE(back->isPressedActionEnabled());
    EXPECT_NE(back->getRendererPressed(), nullptr);
    EXPECT_TRUE(static_cast<engine::Sprite*>(root->getChildByName("photo"))->isFlippedX());
    EXPECT_TRUE(static_cast<ui::CheckBox*>(root->getChildByName("musicBox"))->isSelected());

    auto* title = dynamic_cast<ui::Text*>(root->getChildByName("title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "Hello");
    EXPECT_EQ(title->getFontName(), "FontsTT/Roboto-Bold.ttf");
    EXPECT_EQ(title->getFontSize(), 28);
    // The text colour and the node's colour are two separate settings, and the title has a
    // different value for each so that mixing them up shows.
    EXPECT_EQ(title->getTextColor(), engine::Color4B(255, 200, 0, 255));
    EXPECT_EQ(title->getTextHorizontalAlignment(), engine::TextHAlignment::CENTER);
    EXPECT_EQ(title->getColor(), engine::Color3B(10, 20, 30));
    EXPECT_FALSE(title->isTouchEnabled());

    EXPECT_EQ(static_cast<engine::Label*>(root->getChildByName("score"))->getString(), "123");
    EXPECT_EQ(static_cast<ui::TextField*>(root->getChildByName("nameField"))->getPlaceHolder(), "Your name");

    auto* panel = static_cast<ui::Layout*>(root->getChildByName("panel"));
    EXPECT_EQ(panel->getBackGroundColorType(), ui::Layout::BackGroundColorType::SOLID);
    EXPECT_EQ(panel->getBackGroundColor(), engine::Color3B(0, 0, 0));
    // This is the opacity of the background fill. The node's own opacity was compared in
    // expectAsWritten.
    EXPECT_EQ(panel->getBackGroundColorOpacity(), 100);
    EXPECT_TRUE(panel->isClippingEnabled());
    EXPECT_TRUE(panel->isTouchEnabled());
    // The panel takes touches yet lets them through, so the two flags have to be read
    // independently.
    EXPECT_FALSE(panel->isSwallowTouches());

    EXPECT_EQ(list->getDirection(), ui::ScrollView::Direction::HORIZONTAL);
    EXPECT_EQ(list->getInnerContainerSize(), Size(1200, 200));
    EXPECT_TRUE(list->isBounceEnabled());
    // The next test relies on the list being disabled.
    EXPECT_FALSE(list->isEnabled());

    auto* bar = static_cast<ui::LoadingBar*>(root->getChildByName("bar"));
    EXPECT_EQ(bar->getPercent(), 75);
    EXPECT_EQ(bar->getDirection(), ui::LoadingBar::Direction::RIGHT);
}

// Checks that the loaded flags have an effect on real touches, not just on getters. The tree is
// added to the scene first, because the taps go to what is in the running scene.
TEST_F(LayoutLoaderTest, LoadedButtonsTakeTouchesAsWritten) {
    Node* root = LayoutLoader::load("csb/EveryType.csb");
    ASSERT_NE(root, nullptr);
    scene->addChild(root);
    uitest::EventLog events;
    auto* back = static_cast<ui::Button*>(root->getChildByName("base")->getChildByName("backBtn"));
    auto* cell = static_cast<ui::Button*>(root->getChildByName("list")->getChildByName("cellA"));
    events.watch(back, "back");
    events.watch(cell, "cell");

    // "base" is 560 × 600 around (320, 480), so its origin is (40, 180).
    touches.tap(Vec2(40 + 520, 180 + 560));
    EXPECT_EQ(events.count("back click"), 1u);
    // The list is disabled, and its cells are not touch-enabled anyway.
    touches.tap(Vec2(20 + 100, 400 + 100));
    EXPECT_EQ(events.count("cell began"), 0u);
}

// The broken documents fail at successive stages: parsing, the top-level kind, the presence of
// "root", its kind, and the format number. The last has a valid root, so the number alone must be
// enough to refuse it.
TEST_F(LayoutLoaderTest, MissingFileOrBrokenDocumentGivesNull) {
    engine::testing::LogCapture log;
    struct Case {
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {"not JSON", "{ \"root\": "},
        {"not an object", "[1, 2]"},
        {"no root", "{ \"layoutFormat\": 1 }"},
        {"root not an object", "{ \"root\": [] }"},
        {"newer format", "{ \"layoutFormat\": 2, \"root\": { \"type\": \"Node\" } }"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LayoutLoader::loadFromString(c.text, c.name), nullptr) << c.name;
    EXPECT_EQ(LayoutLoader::load("csb/NoSuchLayout.csb"), nullptr);
    EXPECT_TRUE(log.contains("NoSuchLayout"));
}

// Missing pictures and fonts must not cost the layout its nodes. Four children are still made,
// with the positions and sizes from the file, and the log names each missing asset.
TEST_F(LayoutLoaderTest, MissingArtStillLoadsWithLogLines) {
    engine::testing::LogCapture log;
    RefPtr<Node> root = LayoutLoader::load("csb/MissingArt.csb");
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->getChildrenCount(), 4u);

    auto* ghost = dynamic_cast<engine::Sprite*>(root->getChildByName("ghost"));
    ASSERT_NE(ghost, nullptr);
    // With no texture to measure, the size of 30 by 40 can come just from the file.
    EXPECT_FALSE(ghost->isTextured());
    EXPECT_EQ(ghost->getContentSize(), Size(30, 40));
    EXPECT_EQ(ghost->getPosition(), Vec2(10, 20));

    auto* button = dynamic_cast<ui::Button*>(root->getChildByName("ghostBtn"));
    ASSERT_NE(button, nullptr);
    // The button has no picture to show but keeps its 70 by 80 area and still takes touches.
    EXPECT_EQ(button->getRendererNormal(), nullptr);
    EXPECT_EQ(button->getContentSize(), Size(70, 80));
    EXPECT_TRUE(button->isTouchEnabled());

    EXPECT_NE(root->getChildByName("ghostPic"), nullptr);
    EXPECT_NE(root->getChildByName("ghostFont"), nullptr);
    for (const char* missing :
         {"no_such_frame.png", "no_such_button.png", "pictures/none.png", "fonts/none.fnt"}) {
        EXPECT_TRUE(log.contains(missing)) << missing;
    }
}

// A member of the wrong kind is logged and skipped while its neighbours still apply: "x" is a
// string and stays 0, but "y" gives 7. "visible" is a number instead of a boolean, and "color" has
// two parts instead of three. A fractional tag is accepted and cut down, 3.9 to 3. Of the two
// children, the number 3 is dropped and the untyped object becomes a plain Node.
TEST_F(LayoutLoaderTest, MembersOfTheWrongKindKeepTheirDefaults) {
    engine::testing::LogCapture log;
    RefPtr<Node> root = LayoutLoader::loadFromString(
        R"({ "root": { "type": "Button", "name": "n", "x": "12", "y": 7, "visible": 1, "color": [1, 2],
                       "tag": 3.9, "imageType": "atlas", "children": [ 3, { "name": "untyped" } ] } })",
        "inline");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getPosition(), Vec2(0, 7));
    EXPECT_TRUE(root->isVisible());
    EXPECT_EQ(root->getColor(), engine::Color3B::WHITE);
    EXPECT_EQ(root->getTag(), 3);
    ASSERT_EQ(root->getChildrenCount(), 1u);
    EXPECT_EQ(typeid(*root->getChildByName("untyped")), typeid(Node));
    // The member names are searched with their quotation marks, so a stray letter x elsewhere in
    // the log can't satisfy the check.
    for (const char* member :
         {"\"x\"", "\"visible\"", "\"color\"", "\"imageType\"", "not an object", "no type"}) {
        EXPECT_TRUE(log.contains(member)) << member;
    }
}

// Nests kMaxDepth + 20 nodes round one innermost node, 21 levels more than allowed. The loader has
// to cut the tree at the limit, log it, and still return the part above.
TEST_F(LayoutLoaderTest, DeepNestingStopsAtTheDepthLimit) {
    std::string text = R"({ "root": )";
    const int depth = LayoutLoader::kMaxDepth + 20;
    for (int i = 0; i < depth; ++i)
        text += R"({ "type": "Node", "children": [ )";
    text += R"({ "type": "Node" })";
    // One closing pair for each opened node; with a different count the text would fail to parse
    // and no depth would be reached.
    for (int i = 0; i < depth; ++i)
        text += " ] }";
    text += " }";

    engine::testing::LogCapture log;
    RefPtr<Node> root = LayoutLoader::loadFromString(text, "deep");
    ASSERT_NE(root, nullptr);
    // Starts at 1 because the root counts as a level, then follows the first child down to a node
    // without children.
    int levels = 1;
    for (Node* n = root.get(); n->getChildrenCount() > 0; n = n->getChildren().front())
        ++levels;
    EXPECT_EQ(levels, LayoutLoader::kMaxDepth);
    EXPECT_TRUE(log.contains("deeper"));
}

}  // namespace
