/*
 * Turns a JSON layout text into a tree of nodes and widgets. load() finds and reads the file,
 * loadFromString() parses it and checks the outer shape, and Builder then walks the tree depth
 * first from "root". For each object a factory chosen by "type" makes the node, applyCommon() sets
 * the members shared by all types, and addChildren() recurses and attaches the results. Members
 * does the reading with a fallback for each key, so a bad value costs a log line, while a missing
 * file, a parse error or a bad outer shape gives null.
 */
#include "engine/ui/LayoutLoader.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"

namespace engine {

namespace {

using Json = rapidjson::Value;
using ui::Widget;

// Reads the members of one node object; every problem is logged with the file and node name.
class Members {
public:
    // Keeps references to the JSON object and the file name, so both must outlive the reader.
    Members(const Json& obj, const std::string& file) : obj_(obj), file_(file) {
        // Read directly and not through text(): a "name" of another kind leaves the name empty
        // without a log line.
        if (const Json* n = find("name"); n && n->IsString())
            name_ = n->GetString();
    }

    const std::string& name() const { return name_; }
    bool has(const char* key) const { return obj_.HasMember(key); }

    // A missing key gives the fallback silently; a value of the wrong kind is logged first. The
    // readers below treat a missing key the same way.
    float number(const char* key, float fallback) const {
        const Json* v = find(key);
        if (!v)
            return fallback;
        if (!v->IsNumber())
            return wrongKind(key, "a number", fallback);
        return static_cast<float>(v->GetDouble());
    }

    int integer(const char* key, int fallback) const {
        const Json* v = find(key);
        if (!v)
            return fallback;
        // Numbers with a fraction or outside the int range fail IsInt() and are made to fit
        // further down: 2.7 becomes 2, -2.7 becomes -2 and 3000000000 becomes 2147483647.
        if (v->IsInt())
            return v->GetInt();
        if (!v->IsNumber())
            return wrongKind(key, "a whole number", fallback);
        // Clamped before the cast, because converting a double outside the int range is undefined
        // behaviour.
        const double d = std::clamp(v->GetDouble(), -2147483648.0, 2147483647.0);
        return static_cast<int>(d);
    }

    bool flag(const char* key, bool fallback) const {
        const Json* v = find(key);
        if (!v)
            return fallback;
        if (!v->IsBool())
            return wrongKind(key, "true or false", fallback);
        return v->GetBool();
    }

    std::string text(const char* key, const std::string& fallback = "") const {
        const Json* v = find(key);
        if (!v)
            return fallback;
        if (!v->IsString())
            return wrongKind(key, "a string", fallback);
        // The length is passed along, so a string with an embedded NUL is not cut short.
        return std::string(v->GetString(), v->GetStringLength());
    }

    uint8_t byte(const char* key, uint8_t fallback) const {
        const Json* v = find(key);
        if (!v)
            return fallback;
        if (!v->IsNumber())
            return wrongKind(key, "a number", fallback);
        return channel(*v);
    }

    // [r, g, b] or [r, g, b, a]; channels are clamped to 0..255.
    Color4B color(const char* key, const Color4B& fallback) const {
        const Json* v = find(key);
        if (!v)
            return fallback;
        // Each element must be a number, as channel() calls GetDouble() without a check of its
        // own. One bad channel rejects the whole color.
        if (!v->IsArray() || (v->Size() != 3 && v->Size() != 4) ||
            !std::all_of(v->Begin(), v->End(), [](const Json& c) { return c.IsNumber(); })) {
            return wrongKind(key, "[r, g, b] or [r, g, b, a]", fallback);
        }
        const auto& a = *v;
        // [255, 128, 0] takes its alpha from the fallback; a fourth number replaces it.
        return Color4B(channel(a[0]), channel(a[1]), channel(a[2]),
                       a.Size() == 4 ? channel(a[3]) : fallback.a);
    }

    // One of the names, by index; an unknown name logs and gives the fallback.
    int choice(const char* key, std::initializer_list<const char*> names, int fallback) const {
        // Callers use the result as an index or compare it with one, so the fallback must be a
        // valid position and the order of the names must match the caller's table.
        const Json* v = find(key);
        if (!v)
            return fallback;
        if (v->IsString()) {
            int i = 0;
            for (const char* n : names) {
                // An exact match, case included: "Left" does not find "left".
                if (std::string(n) == v->GetString())
                    return i;
                ++i;
            }
        }
        // Reached both by an unknown name and by a value that is not a string. Builds the list for
        // the log line, such as "left", "center", "right".
        std::string expected;
        for (const char* n : names)
            expected += (expected.empty() ? "\"" : ", \"") + std::string(n) + "\"";
        return wrongKind(key, expected.c_str(), fallback);
    }

    Widget::TextureType imageType() const {
        // A missing or unknown "imageType" means a sprite frame, unlike the LOCAL default of
        // loadTexture() in ImageView and LoadingBar.
        return choice("imageType", {"frame", "file"}, 0) == 0 ? Widget::TextureType::FRAME
                                                              : Widget::TextureType::LOCAL;
    }

private:
    const Json* find(const char* key) const {
        // FindMember() needs an object; the root and each child are checked to be one before a
        // reader is made on them.
        auto it = obj_.FindMember(key);
        return it == obj_.MemberEnd() ? nullptr : &it->value;
    }

    static uint8_t channel(const Json& v) {
        const double d = v.GetDouble();
        // Rounded, then clamped, so the cast stays in range: 127.5 becomes 128, 300 becomes 255
        // and -4 becomes 0.
        return static_cast<uint8_t>(std::clamp(std::round(d), 0.0, 255.0));
    }

    // Hands the fallback back so that a reader can log and return in one statement; T follows the
    // fallback, float for number() and std::string for text().
    template <class T>
    T wrongKind(const char* key, const char* expected, T fallback) const {
        log("LayoutLoader: %s: node \"%s\": \"%s\" should be %s; using the default", file_.c_str(),
            name_.c_str(), key, expected);
        return fallback;
    }

    const Json& obj_;
    const std::string& file_;
    std::string name_;
};

// ------------------------------------------------------------------ one node per type

Node* makeSprite(const Members& m) {
    const std::string image = m.text("image");
    // A sprite without an image is valid and stays silent; a name that fails to load is logged
    // below.
    if (image.empty())
        return Sprite::create();
    const bool frame = m.imageType() == Widget::TextureType::FRAME;
    Sprite* sprite = frame ? Sprite::createWithSpriteFrameName(image) : Sprite::create(image);
    if (sprite)
        return sprite;
    log("LayoutLoader: node \"%s\": missing %s \"%s\"; the sprite is shown without it", m.name().c_str(),
        frame ? "frame" : "picture", image.c_str());
    return Sprite::create();
}

Node* makeImageView(const Members& m) {
    // A null view is passed on: build() logs it and puts a plain Node in its place. The other
    // widget makers rely on this too.
    ui::ImageView* view = ui::ImageView::create();
    if (view)
        view->loadTexture(m.text("image"), m.imageType());
    return view;
}

Node* makeButton(const Members& m) {
    ui::Button* button = ui::Button::create();
    if (!button)
        return nullptr;
    button->loadTextures(m.text("normal"), m.text("pressed"), m.text("disabled"), m.imageType());
    button->setPressedActionEnabled(m.flag("pressedZoom", false));
    return button;
}

Node* makeCheckBox(const Members& m) {
    ui::CheckBox* box = ui::CheckBox::create();
    if (!box)
        return nullptr;
    const Widget::TextureType type = m.imageType();
    box->loadTextureBackGround(m.text("background"), type);
    box->loadTextureFrontCross(m.text("check"), type);
    box->setSelected(m.flag("selected", false));
    return box;
}

Node* makeText(const Members& m) {
    ui::Text* text =
        ui::Text::create(m.text("text"), m.text("font"), m.number("fontSize", ui::Text::kDefaultFontSize));
    if (!text)
        return nullptr;
    text->setTextColor(m.color("textColor", Color4B::WHITE));
    // In the order of the names given to choice() below: "center" gives 1 and so CENTER. A new
    // alignment needs an entry in both lists.
    static const TextHAlignment kAligns[] = {TextHAlignment::LEFT, TextHAlignment::CENTER,
                                             TextHAlignment::RIGHT};
    text->setTextHorizontalAlignment(kAligns[m.choice("align", {"left", "center", "right"}, 0)]);
    return text;
}

Node* makeBitmapText(const Members& m) {
    const std::string fnt = m.text("fnt");
    if (Label* label = Label::createWithBMFont(fnt, m.text("text")))
        return label;
    // A node is returned and not null, which would make build() log a second line for the same
    // problem.
    log("LayoutLoader: node \"%s\": bitmap font \"%s\" cannot be read; a plain node stands in",
        m.name().c_str(), fnt.c_str());
    return Node::create();
}

Node* makeTextField(const Members& m) {
    ui::TextField* field = ui::TextField::create();
    if (!field)
        return nullptr;
    field->setFontName(m.text("font"));
    field->setFontSize(m.number("fontSize", ui::Text::kDefaultFontSize));
    field->setPlaceHolder(m.text("placeholder"));
    field->setString(m.text("text"));
    return field;
}

void applyLayoutMembers(ui::Layout* layout, const Members& m) {
    layout->setBackGroundColorType(m.choice("backgroundType", {"none", "solid"}, 0) == 1
                                       ? ui::Layout::BackGroundColorType::SOLID
                                       : ui::Layout::BackGroundColorType::NONE);
    // Color3B has no alpha, so a fourth channel has no effect here; the opacity has its own key.
    layout->setBackGroundColor(Color3B(m.color("backgroundColor", Color4B::WHITE)));
    layout->setBackGroundColorOpacity(m.byte("backgroundOpacity", 255));
    // A ScrollView arrives with clipping switched on by its init(), a plain Layout with it off.
    // Without the key, or with a value of the wrong kind, each keeps its state.
    if (m.has("clipping"))
        layout->setClippingEnabled(m.flag("clipping", layout->isClippingEnabled()));
}

Node* makeLayout(const Members& m) {
    ui::Layout* layout = ui::Layout::create();
    if (layout)
        applyLayoutMembers(layout, m);
    return layout;
}

Node* makeScrollView(const Members& m) {
    ui::ScrollView* view = ui::ScrollView::create();
    if (!view)
        return nullptr;
    applyLayoutMembers(view, m);
    // In the order of the names given to choice() below; index 0, vertical, is the default.
    static const ui::ScrollView::Direction kDirections[] = {ui::ScrollView::Direction::VERTICAL,
                                                            ui::ScrollView::Direction::HORIZONTAL,
                                                            ui::ScrollView::Direction::BOTH};
    view->setDirection(kDirections[m.choice("direction", {"vertical", "horizontal", "both"}, 0)]);
    view->setBounceEnabled(m.flag("bounce", false));
    return view;
}

Node* makeLoadingBar(const Members& m) {
    ui::LoadingBar* bar = ui::LoadingBar::create();
    if (!bar)
        return nullptr;
    bar->loadTexture(m.text("image"), m.imageType());
    // setPercent() does the range check, so 150 in the file ends as 100.
    bar->setPercent(m.number("percent", 0));
    bar->setDirection(m.choice("direction", {"left", "right"}, 0) == 1 ? ui::LoadingBar::Direction::RIGHT
                                                                       : ui::LoadingBar::Direction::LEFT);
    return bar;
}

using Factory = Node* (*)(const Members&);

Factory factoryFor(const std::string& type) {
    // Built once, on the first call. The keys are the exact "type" strings of the layout files,
    // and null tells the caller that a type is unknown.
    static const std::map<std::string, Factory> kFactories = {
        {"Node", [](const Members&) { return Node::create(); }},
        {"Sprite", makeSprite},
        {"ImageView", makeImageView},
        {"Button", makeButton},
        {"CheckBox", makeCheckBox},
        {"Text", makeText},
        {"BitmapText", makeBitmapText},
        {"TextField", makeTextField},
        {"Layout", makeLayout},
        {"ScrollView", makeScrollView},
        {"LoadingBar", makeLoadingBar},
    };
    auto it = kFactories.find(type);
    return it == kFactories.end() ? nullptr : it->second;
}

// ------------------------------------------------------------------ members of every node

void applyCommon(Node* node, const Members& m) {
    node->setName(m.name());
    node->setTag(m.integer("tag", Node::INVALID_TAG));
    // The anchor the node was created with is the fallback for each axis: a Layout starts at (0,
    // 0), so "anchorX" 0.5 alone gives (0.5, 0).
    const Vec2 anchor = node->getAnchorPoint();
    node->setAnchorPoint(Vec2(m.number("anchorX", anchor.x), m.number("anchorY", anchor.y)));

    auto* widget = dynamic_cast<Widget*>(node);
    // Widgets keep the file's size whatever their pictures or texts.
    if (widget)
        widget->ignoreContentAdaptWithSize(false);
    // Missing keys give 0 and not the size of the picture, for sprites as well.
    node->setContentSize(Size(m.number("width", 0), m.number("height", 0)));
    // Runs after the view has its size, which is both the fallback and the lower bound: a 200 by
    // 100 view with "innerHeight" 300 gets a 200 by 300 container. The call also moves the
    // container to show its top left.
    if (auto* view = dynamic_cast<ui::ScrollView*>(node)) {
        const Size viewSize = view->getContentSize();
        view->setInnerContainerSize(
            Size(m.number("innerWidth", viewSize.width), m.number("innerHeight", viewSize.height)));
    }

    node->setPosition(Vec2(m.number("x", 0), m.number("y", 0)));
    node->setScaleX(m.number("scaleX", 1));
    node->setScaleY(m.number("scaleY", 1));
    node->setRotation(m.number("rotation", 0));
    node->setVisible(m.flag("visible", true));
    node->setOpacity(m.byte("opacity", 255));
    // The alpha of a four-channel "color" is dropped; "opacity" sets it.
    node->setColor(Color3B(m.color("color", Color4B::WHITE)));
    if (auto* sprite = dynamic_cast<Sprite*>(node)) {
        sprite->setFlippedX(m.flag("flipX", false));
        sprite->setFlippedY(m.flag("flipY", false));
    }
    if (widget) {
        widget->setSwallowTouches(m.flag("swallowTouches", true));
        // Touches are off unless the file asks for them, even on a ScrollView, whose init()
        // switches them on.
        widget->setTouchEnabled(m.flag("touchEnabled", false));
        widget->setEnabled(m.flag("enabled", true));
    }
}

class Builder {
public:
    explicit Builder(const std::string& file) : file_(file) {}

    // Expects a JSON object, with depth 0 for the root. When a maker fails, a plain Node takes its
    // place, so addChildren() attaches the result without a null test.
    Node* build(const Json& obj, int depth) {
        const Members m(obj, file_);
        const std::string type = m.text("type");
        Factory factory = factoryFor(type);
        // A missing "type" reads as an empty string, which is not in the table, so it lands here
        // too; has() picks the wording of the log line.
        if (!factory) {
            log("LayoutLoader: %s: node \"%s\" has %s type \"%s\"; loaded as a plain Node", file_.c_str(),
                m.name().c_str(), m.has("type") ? "the unknown" : "no", type.c_str());
            factory = factoryFor("Node");
        }
        Node* node = factory(m);
        if (!node) {
            log("LayoutLoader: %s: node \"%s\" of type \"%s\" could not be made; a plain Node stands in",
                file_.c_str(), m.name().c_str(), type.c_str());
            node = Node::create();
        }
        // Comes after the factory, so the size and touch settings of the file replace those the
        // node was created with. Children follow last, when a ScrollView already has its container
        // size.
        applyCommon(node, m);
        addChildren(node, obj, m, depth);
        return node;
    }

private:
    void addChildren(Node* node, const Json& obj, const Members& m, int depth) {
        auto it = obj.FindMember("children");
        if (it == obj.MemberEnd())
            return;
        if (!it->value.IsArray()) {
            log("LayoutLoader: %s: node \"%s\": \"children\" should be an array; ignored", file_.c_str(),
                m.name().c_str());
            return;
        }
        // With a limit of 3, levels 0, 1 and 2 are built and the children of level 2 are dropped.
        // The parser accepts deeper nesting, so this is what bounds the recursion of build().
        if (depth + 1 >= LayoutLoader::kMaxDepth) {
            log("LayoutLoader: %s: node \"%s\": children deeper than %d levels are left out", file_.c_str(),
                m.name().c_str(), LayoutLoader::kMaxDepth);
            return;
        }
        for (const Json& child : it->value.GetArray()) {
            if (!child.IsObject()) {
                log("LayoutLoader: %s: node \"%s\": a child that is not an object is skipped", file_.c_str(),
                    m.name().c_str());
                continue;
            }
            Node* made = build(child, depth + 1);
            // The child's own subtree is complete by now. "z" is read here because it belongs to
            // the attachment, so on the root it has no effect.
            node->addChild(made, Members(child, file_).integer("z", 0));
        }
    }

    const std::string& file_;
};

}  // namespace

Node* LayoutLoader::load(const std::string& path) {
    FileUtils* files = FileUtils::getInstance();
    const std::string full = files->fullPathForFilename(path);
    if (full.empty()) {
        log("LayoutLoader: the layout \"%s\" is missing", path.c_str());
        return nullptr;
    }
    // The path as asked for, not the resolved one, becomes the name in log lines.
    return loadFromString(files->getStringFromFile(full), path);
}

Node* LayoutLoader::loadFromString(const std::string& text, const std::string& name) {
    rapidjson::Document doc;
    // Iterative parsing: no nesting depth can exhaust the stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    // An empty text ends here as a parse error, and so does anything but white space after the
    // document.
    if (doc.HasParseError()) {
        log("LayoutLoader: %s is not valid JSON: %s at offset %zu", name.c_str(),
            rapidjson::GetParseError_En(doc.GetParseError()), doc.GetErrorOffset());
        return nullptr;
    }
    if (!doc.IsObject()) {
        log("LayoutLoader: %s: the document is not an object", name.c_str());
        return nullptr;
    }
    auto format = doc.FindMember("layoutFormat");
    // The key may be absent. With kLayoutFormat at 1, the value 1 passes, while 2, the string "1"
    // and 1.0, which rapidjson does not count as an int, are refused.
    if (format != doc.MemberEnd() && (!format->value.IsInt() || format->value.GetInt() > kLayoutFormat)) {
        log("LayoutLoader: %s: \"layoutFormat\" is not %d or older; not loaded", name.c_str(), kLayoutFormat);
        return nullptr;
    }
    auto root = doc.FindMember("root");
    if (root == doc.MemberEnd() || !root->value.IsObject()) {
        log("LayoutLoader: %s has no \"root\" object", name.c_str());
        return nullptr;
    }
    // Builder and its readers only refer to doc and name, which both live until the tree is
    // finished.
    return Builder(name).build(root->value, 0);
}

}  // namespace engine
