/*
 * Lets a person play the game from a text prompt. parseSceneCommand turns a typed line into a
 * SceneCommand; the terminal's loop hands it to play, which prints something, injects touches or
 * makes a move on the board through a BoardBot. Game time passes here only through the frame
 * callback, so a tap or a drag is followed by settle, which steps frames until the screen is
 * still. Before the next prompt, report prints a board or a result that has not been shown yet.
 */
#include "SceneTerminal.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "Host.h"
#include "StageTerminal.h"
#include "board/StageMap.h"
#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteMenuItem.h"
#include "engine/testing/Stepper.h"
#include "engine/testing/TouchInjector.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "game/StagePlay.h"
#include "stage/StageScreen.h"

namespace {

// A person's look after a touch, before the prompt comes back.
constexpr double kLookSeconds = 1.0;
// The screen is still when nothing has switched, faded or been on its way for this long.
constexpr double kStillSeconds = 0.5;
// What one command may take at most before the prompt comes back anyway.
constexpr double kMaxSettleSeconds = 15.0;
// The message for a bad wait command spells this number out, so the two have to change together.
constexpr double kMaxWaitSeconds = 3600.0;
// A coarse bound that keeps coordinates well within a float; whether a point lies on the screen is
// checked later by onScreen.
constexpr float kMaxCoordinate = 1e5f;
// Frames a drag takes from its start to its end (a fifth of a second).
constexpr int kDragFrames = 12;
// Outside the scripted touches' ids and the host's own taps.
constexpr int kTouchId = 102;
// Counts the dots too: a longer text is cut to its first 37 bytes and "..." is added.
constexpr size_t kMaxTextLength = 40;

// The whole word has to be a number: "1e2" gives 100, while "3x" fails because strtod stops at the
// x. The empty word needs its own test, since strtod stops at its terminator and would seem to
// have read everything. On failure out is left alone.
bool parseNumber(const std::string& text, double& out) {
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

// Points from words [from, from + 2 * count); false unless each is a number within reach.
bool parsePoints(const std::vector<std::string>& w, size_t from, size_t count, engine::Vec2* points) {
    // The count has to match exactly: one point from index 1 needs three words, so "tap 160 68 9"
    // is refused.
    if (w.size() != from + 2 * count)
        return false;
    for (size_t i = 0; i < count; ++i) {
        double x = 0;
        double y = 0;
        if (!parseNumber(w[from + 2 * i], x) || !parseNumber(w[from + 2 * i + 1], y) ||
            std::fabs(x) > kMaxCoordinate || std::fabs(y) > kMaxCoordinate)
            return false;
        // When a later point fails, earlier ones have already been written, so the array means
        // something only after a true result.
        points[i] = engine::Vec2(static_cast<float>(x), static_cast<float>(y));
    }
    return true;
}

SceneCommand invalid(const std::string& error) {
    SceneCommand command;
    command.kind = SceneCommand::Kind::Invalid;
    command.error = error;
    return command;
}

SceneCommand of(SceneCommand::Kind kind) {
    SceneCommand command;
    command.kind = kind;
    return command;
}

bool is(const std::string& word, std::initializer_list<const char*> names) {
    return std::any_of(names.begin(), names.end(), [&word](const char* n) { return word == n; });
}

// A menu item counts whatever its state; a widget counts only while its touches are enabled.
bool takesTouches(const engine::Node* node) {
    if (dynamic_cast<const engine::MenuItem*>(node) != nullptr)
        return true;
    const auto* widget = dynamic_cast<const engine::ui::Widget*>(node);
    return widget != nullptr && widget->isTouchEnabled();
}

// The first text shown in the node's tree, on one line and cut short; with `skipTouchables`, not
// in what takes touches of its own.
std::string shownText(const engine::Node* node, bool skipTouchables, int depth = 0) {
    // The depth limit allows the node, its children and its grandchildren. textBeside starts at 1
    // and so looks one level less deep into a sibling. An invisible node hides everything below
    // it.
    if (node == nullptr || !node->isVisible() || depth > 2 || (skipTouchables && takesTouches(node)))
        return "";
    std::string text;
    if (const auto* label = dynamic_cast<const engine::Label*>(node))
        text = label->getString();
    else if (const auto* widget = dynamic_cast<const engine::ui::Text*>(node))
        text = widget->getString();
    // A label holding nothing but white space counts as having no text, and the search goes on
    // into its children.
    if (text.find_first_not_of(" \t\r\n") != std::string::npos) {
        std::replace_if(
            text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r' || c == '\t'; }, ' ');
        if (text.size() > kMaxTextLength)
            text = text.substr(0, kMaxTextLength - 3) + "...";
        return text;
    }
    for (const engine::Node* child : node->getChildren()) {
        const std::string found = shownText(child, skipTouchables, depth + 1);
        if (!found.empty())
            return found;
    }
    return "";
}

// The text beside the node (a list cell's button is known by what its row reads).
std::string textBeside(const engine::Node* node) {
    if (node->getParent() == nullptr)
        return "";
    // Siblings are tried in child order. Those that take touches are passed over, so the caption
    // of a neighbouring button is not taken for a description of this one.
    for (const engine::Node* sibling : node->getParent()->getChildren()) {
        const std::string found = sibling == node ? "" : shownText(sibling, true, 1);
        if (!found.empty())
            return found;
    }
    return "";
}

// The frame's name comes first, because the frames of one atlas share a texture and its path would
// not tell them apart. A sprite with neither a named frame nor a texture gives an empty name.
std::string spriteName(const engine::Sprite* sprite) {
    if (sprite == nullptr)
        return "";
    const engine::SpriteFrame* frame = sprite->getSpriteFrame();
    if (frame != nullptr && !frame->getName().empty())
        return frame->getName();
    return sprite->isTextured() ? sprite->getTexture()->getPath() : "";
}

// The picture the node shows: a menu item's normal image, a widget's file, else the first named
// picture in its tree.
std::string shownPicture(const engine::Node* node, int depth = 0) {
    if (node == nullptr || depth > 1)
        return "";
    std::string name;
    // The normal image stands for the item itself, so it is looked up at the same depth. For an
    // item at depth 0, the image's own children are therefore still searched.
    if (const auto* item = dynamic_cast<const engine::SpriteMenuItem*>(node))
        name = shownPicture(item->getNormalImage(), depth);
    else if (const auto* button = dynamic_cast<const engine::ui::Button*>(node))
        name = button->getNormalFile();
    else if (const auto* image = dynamic_cast<const engine::ui::ImageView*>(node))
        name = image->getImageFile();
    else if (const auto* box = dynamic_cast<const engine::ui::CheckBox*>(node))
        name = box->getBackGroundFile();
    else if (const auto* sprite = dynamic_cast<const engine::Sprite*>(node))
        name = spriteName(sprite);
    // Keeps what follows the last slash: "ui/home/back.png" becomes "back.png", and a name without
    // a slash stays whole.
    if (!name.empty())
        return name.substr(name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1);
    for (const engine::Node* child : node->getChildren()) {
        const std::string found = shownPicture(child, depth + 1);
        if (!found.empty())
            return found;
    }
    return "";
}

const char* kindName(const gftest::Touchable& t) {
    switch (t.kind) {
        case gftest::Touchable::Kind::MenuItem:
            return "item";
        case gftest::Touchable::Kind::Widget:
            return t.scrolls ? "scroll" : "widget";
        case gftest::Touchable::Kind::Listener:
            return "area";
    }
    return "?";
}

// A back, close or cancel button by its name or picture ("background" and "gearclosed" are none).
bool readsBack(const gftest::Touchable& t) {
    // The space keeps a word from forming across the end of the name and the start of the picture.
    std::string text = t.node->getName() + " " + shownPicture(t.node.get());
    // The cast to unsigned char matters for bytes outside ASCII: tolower is undefined for a
    // negative char.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto has = [&text](const std::string& word, const std::string& unless) {
        // Goes on to the next occurrence when one is followed by the excluded ending.
        // "background_back" still matches by its second "back", while "gearclosed" has only the
        // one "close" and does not.
        for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
            if (unless.empty() || text.compare(at + word.size(), unless.size(), unless) != 0)
                return true;
        }
        return false;
    };
    return has("back", "ground") || has("close", "d") || has("cancel", "");
}

// The stage screen of the running scene, when it shows a board.
StageScreen* runningStage() {
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = director->getRunningScene();
    // Gives null while one scene replaces another, so no command or report acts on a board in the
    // middle of the change.
    if (scene == nullptr || director->isTransitionRunning())
        return nullptr;
    for (engine::Node* child : scene->getChildren()) {
        auto* screen = dynamic_cast<StageScreen*>(child);
        if (screen != nullptr && screen->getStageMap() != nullptr)
            return screen;
    }
    return nullptr;
}

// One session at the prompt. Between commands it keeps the list the person last saw and the scenes
// whose board or result has been printed. Those scenes are held by RefPtr and not by a bare
// pointer, so a new scene cannot turn up at the address of a freed one and be taken for already
// shown.
class SceneTerminal {
public:
    // player_ is built from the member frame_, not from the parameter, which has been moved from
    // by then. This relies on frame_ being declared before player_, because members are
    // initialised in order of declaration.
    SceneTerminal(std::ostream& out, std::function<void()> frame, const SceneTerminalOptions& options)
        : out_(out),
          frame_(std::move(frame)),
          options_(options),
          player_(frame_, engine::testing::Stepper::kFrame, gftest::BoardBot::Options()) {}

    int run(std::istream& in) {
        out_ << "interactive: the game waits while you type; help lists the commands" << std::endl;
        // Asks for no minimum time, but frames still run until the screen is still, so a game that
        // opens on a board has it reported before the first prompt.
        settle(0);
        report();
        for (;;) {
            if (interrupted())
                return 0;
            out_ << "> " << std::flush;
            std::string line;
            // The end of the input ends the session like quit, with 0. The code 1 is kept for a
            // board that did not settle.
            if (!std::getline(in, line)) {
                out_ << std::endl;
                return 0;
            }
            // Puts the command itself into the output, which would otherwise show a bare prompt
            // before each answer.
            if (options_.echo)
                out_ << line << std::endl;
            const SceneCommand command = parseSceneCommand(line);
            if (command.kind == SceneCommand::Kind::Quit)
                return 0;
            if (!play(command))
                return 1;
            report();
        }
    }

private:
    bool interrupted() const { return options_.interrupted && options_.interrupted(); }

    // False only when a board did not settle after a move.
    bool play(const SceneCommand& command) {
        engine::Director* director = engine::Director::getInstance();
        switch (command.kind) {
            case SceneCommand::Kind::Empty:
            case SceneCommand::Kind::Quit:
                return true;
            case SceneCommand::Kind::Invalid:
                out_ << command.error << std::endl;
                return true;
            case SceneCommand::Kind::Help:
                out_ << sceneCommandHelp();
                return true;
            case SceneCommand::Kind::List:
                list();
                return true;
            case SceneCommand::Kind::Scene:
                out_ << "scene: " << describeScene(director->getRunningScene()) << "\n"
                     << gftest::dumpTree(director->getRunningScene(), 8);
                return true;
            case SceneCommand::Kind::Wait:
                // No settling follows: wait may stop in the middle of a transition, so a person
                // can look at a screen while it changes.
                runFor(command.seconds);
                return true;
            case SceneCommand::Kind::TapNumber:
                tapNumber(command.number);
                return true;
            case SceneCommand::Kind::TapName:
                tapName(command.name);
                return true;
            case SceneCommand::Kind::TapPoint:
                // The parser does not know the window, so its edges are checked here, before
                // anything is injected.
                if (onScreen(command.from))
                    tap(command.from, "");
                return true;
            case SceneCommand::Kind::Drag:
                if (onScreen(command.from) && onScreen(command.to))
                    drag(command.from, command.to);
                return true;
            case SceneCommand::Kind::Back:
                back();
                return true;
            case SceneCommand::Kind::Board:
            case SceneCommand::Kind::Move:
                return onBoard(command);
        }
        return true;
    }

    void list() {
        // The list is kept so that "t 3" means the third line the person read, even if the screen
        // has changed since. tapNumber then looks for that same node on the current screen.
        listed_ = gftest::findTouchables(engine::Director::getInstance()->getRunningScene());
        if (listed_.empty())
            out_ << "nothing on this screen takes a touch now; wait 1 lets a second pass" << std::endl;
        for (size_t i = 0; i < listed_.size(); ++i)
            out_ << describeTouchable(static_cast<int>(i + 1), listed_[i]) << std::endl;
    }

    void tapNumber(int number) {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        const std::vector<gftest::Touchable> now = gftest::findTouchables(scene);
        // Before the first list, or after one that found nothing, numbers count through what takes
        // a touch now.
        const std::vector<gftest::Touchable>& from = listed_.empty() ? now : listed_;
        if (number < 1 || static_cast<size_t>(number) > from.size()) {
            out_ << "no " << number << " in the list (" << from.size() << " take a touch); list shows them"
                 << std::endl;
            return;
        }
        const gftest::Touchable& chosen = from[static_cast<size_t>(number - 1)];
        // Where it is now: it may have moved, or gone with its screen.
        const auto here = std::find_if(now.begin(), now.end(), [&chosen](const gftest::Touchable& t) {
            // Both node and kind have to match. The tap then uses the point of the fresh entry,
            // not the one that was listed.
            return t.node == chosen.node && t.kind == chosen.kind;
        });
        if (here == now.end()) {
            out_ << number << ". " << chosen.path << " no longer takes a touch; list again" << std::endl;
            return;
        }
        tap(here->point, std::to_string(number) + ". " + here->path);
    }

    void tapName(const std::string& name) {
        const std::vector<gftest::Touchable> now =
            gftest::findTouchables(engine::Director::getInstance()->getRunningScene());
        // The first match in the order of findTouchables wins. Only the node's own name is
        // lowered, so the name passed in has to be in lower case already; the path is not
        // compared.
        for (const gftest::Touchable& t : now) {
            std::string own = t.node->getName();
            for (char& c : own)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (own == name) {
                tap(t.point, t.path);
                return;
            }
        }
        out_ << "nothing named " << name << " takes a touch here; list shows the names" << std::endl;
    }

    void back() {
        const std::vector<gftest::Touchable> now =
            gftest::findTouchables(engine::Director::getInstance()->getRunningScene());
        // The last one found is the front-most: popups join the scene after what they cover.
        for (auto it = now.rbegin(); it != now.rend(); ++it) {
            // Listener areas are left out, so a layer that merely has "back" in its name is not
            // pressed as a button.
            if (it->kind != gftest::Touchable::Kind::Listener && readsBack(*it)) {
                tap(it->point, "back: " + it->path);
                return;
            }
        }
        out_ << "nothing on this screen reads back, close or cancel; list shows what takes a touch"
             << std::endl;
    }

    bool onScreen(const engine::Vec2& p) {
        const engine::Size win = engine::Director::getInstance()->getWinSize();
        if (p.x >= 0 && p.y >= 0 && p.x <= win.width && p.y <= win.height)
            return true;
        char line[128];
        std::snprintf(line, sizeof line,
                      "%g,%g is off the screen: x from 0 to %g, y from 0 to %g (bottom left)",
                      static_cast<double>(p.x), static_cast<double>(p.y), static_cast<double>(win.width),
                      static_cast<double>(win.height));
        out_ << line << std::endl;
        return false;
    }

    // Reports the touch at the current virtual time, injects it, and then lets at least
    // kLookSeconds pass, so that a reaction which starts a little late is not missed.
    void tap(const engine::Vec2& at, const std::string& what) {
        char line[96];
        std::snprintf(line, sizeof line, "touch: t=%.2f tap %g,%g",
                      engine::Director::getInstance()->getVirtualTime(), static_cast<double>(at.x),
                      static_cast<double>(at.y));
        out_ << line << (what.empty() ? "" : " (" + what + ")") << std::endl;
        touches_.tap(at, kTouchId);
        settle(kLookSeconds);
    }

    void drag(const engine::Vec2& from, const engine::Vec2& to) {
        char line[128];
        std::snprintf(line, sizeof line, "touch: t=%.2f drag %g,%g -> %g,%g",
                      engine::Director::getInstance()->getVirtualTime(), static_cast<double>(from.x),
                      static_cast<double>(from.y), static_cast<double>(to.x), static_cast<double>(to.y));
        out_ << line << std::endl;
        touches_.began(kTouchId, from);
        // Moves a twelfth of the way after each frame. From 160,300 to 160,100 the first step is
        // at about 160,283.3 and the twelfth exactly on the target. Without the cast to float, i /
        // kDragFrames would be an integer division and stay 0 until the last step.
        for (int i = 1; i <= kDragFrames; ++i) {
            frame_();
            touches_.moved(kTouchId, from + (to - from) * (static_cast<float>(i) / kDragFrames));
        }
        // One more frame with the finger on the end point, so that the last move and the lift do
        // not fall into the same frame.
        frame_();
        touches_.ended(kTouchId, to);
        settle(kLookSeconds);
    }

    void runFor(double seconds) {
        engine::Director* director = engine::Director::getInstance();
        // The margin absorbs rounding in the summed frame times. For a wait of 2 from time 0,
        // frames adding up to 1.9999999999 already count as done; without the margin one more
        // would run.
        const double until = director->getVirtualTime() + seconds - 1e-9;
        while (director->getVirtualTime() < until && !interrupted())
            frame_();
    }

    // Frames until the screen is still: no fade, no answer or request on its way, the same scene for
    // a moment, and something to touch (on a board: the board waits for a move); at most
    // kMaxSettleSeconds, so a screen that never rests gives the prompt back too.
    void settle(double atLeast) {
        engine::Director* director = engine::Director::getInstance();
        const double start = director->getVirtualTime();
        double still = start;
        // The count also catches a switch that starts and finishes within one frame, when no
        // transition is seen running.
        uint64_t switches = director->getSceneSwitchCount();
        while (!interrupted()) {
            frame_();
            const double now = director->getVirtualTime();
            // Anything that moves the screen on starts the half second of stillness again. busy is
            // optional; when it is not set, only switches and transitions count.
            if (director->getSceneSwitchCount() != switches || director->isTransitionRunning() ||
                (options_.busy && options_.busy())) {
                switches = director->getSceneSwitchCount();
                still = now;
            }
            // Measured from the start and not from the last change, so a screen that keeps
            // switching cannot put the limit off.
            if (now - start >= kMaxSettleSeconds)
                return;
            // The minimum look, the stillness and ready all have to hold. After a tap, which asks
            // for 1 s, a transition last seen running at 1.2 s gives the prompt back at about 1.7
            // s, if there is something to do by then.
            if (now - start >= atLeast && now - still >= kStillSeconds && ready())
                return;
        }
    }

    static bool ready() {
        // On a board, buttons that take touches are not enough: it must be waiting for a move. An
        // ended stage is ready at once, since no further move will be awaited.
        if (StageScreen* stage = runningStage())
            return stage->isGameEnded() || stage->getStageMap()->isAwaitingPlayer();
        return !gftest::findTouchables(engine::Director::getInstance()->getRunningScene()).empty();
    }

    // On a board: the board once it waits for the first move, and the result once the stage is over.
    void report() {
        StageScreen* stage = runningStage();
        if (stage == nullptr)
            return;
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (stage->isGameEnded()) {
            // Remembers the scene and not just a flag, so the result is printed once for this
            // scene and again for the next stage played in another one.
            if (resultShown_.get() != scene) {
                resultShown_ = scene;
                out_ << gftest::describeResult(*stage) << std::endl;
            }
            return;
        }
        // Prints a scene's board only the first time it rests; after that, onBoard prints it
        // following each move. A board that is not waiting yet is not marked as shown, so the
        // report after the next command tries again.
        if (boardShown_.get() == scene || !stage->getStageMap()->isAwaitingPlayer())
            return;
        boardShown_ = scene;
        out_ << "stage: " << stage->getZoneKey() << ":" << stage->getStageIndex() << " \""
             << stage->getStageInfo().levelname << "\"" << std::endl;
        // The legend and the stage commands come with the first board of the session only; the
        // board command prints the legend again.
        if (!legendShown_)
            out_ << boardLegend() << stageCommandHelp();
        legendShown_ = true;
        printStage(out_, *stage, options_.colour);
    }

    bool onBoard(const SceneCommand& command) {
        StageScreen* stage = runningStage();
        if (stage == nullptr || stage->isGameEnded()) {
            out_ << "no board to play on this screen" << std::endl;
            return true;
        }
        if (command.kind == SceneCommand::Kind::Board) {
            out_ << boardLegend();
            printStage(out_, *stage, options_.colour);
            return true;
        }
        // The scene and its board live through the move, even when its end switches the scene.
        const engine::RefPtr<engine::Scene> keep(engine::Director::getInstance()->getRunningScene());
        const engine::RefPtr<StageMap> board(stage->getStageMap());
        auto ended = [stage] { return stage->isGameEnded(); };
        // Starts as Stalled, so a waitForPlayer that gives up needs no branch of its own.
        PersonMove played = PersonMove::Stalled;
        // The stage can end during the wait. That counts as Played: no move is tried on a finished
        // board, and the result is still printed below.
        if (player_.waitForPlayer(*board, kMoveSettleSeconds, ended))
            played =
                ended() ? PersonMove::Played : playPersonMove(player_, *board, command.move, ended, out_);
        // A refused move is no failure of the session: the prompt comes back without another print
        // of the board.
        if (played == PersonMove::Refused)
            return true;
        // Comes before the test for a stall, so the person also sees the state in which the board
        // got stuck.
        printStage(out_, *stage, options_.colour);
        if (played == PersonMove::Stalled) {
            out_ << "glimmerfin: the board did not settle within " << kMoveSettleSeconds << " s" << std::endl;
            return false;
        }
        if (ended()) {
            // Marks the result as shown, so the report after this command does not repeat it. keep
            // is the scene the move was made in; the running scene may be another by now.
            resultShown_ = keep;
            out_ << gftest::describeResult(*stage) << std::endl;
            settle(kLookSeconds);
        }
        return true;
    }

    // Held by reference, so the stream has to outlive the terminal.
    std::ostream& out_;
    std::function<void()> frame_;
    SceneTerminalOptions options_;
    gftest::BoardBot player_;
    engine::testing::TouchInjector touches_;
    // What the last list command found; empty until then.
    std::vector<gftest::Touchable> listed_;
    // The scene whose first board report has printed; null before any.
    engine::RefPtr<engine::Scene> boardShown_;
    engine::RefPtr<engine::Scene> resultShown_;
    bool legendShown_ = false;
};

}  // namespace

// Tries the screen's own verbs first and leaves the rest to the stage parser. The verbs without
// arguments match only when they stand alone, so "back 2" is not taken as back. Bad input never
// throws: it comes back as an Invalid command with the message to print.
SceneCommand parseSceneCommand(const std::string& line) {
    const std::vector<std::string> w = commandWords(line);
    if (w.empty())
        return of(SceneCommand::Kind::Empty);
    const std::string& verb = w[0];
    if (w.size() == 1) {
        if (is(verb, {"l", "list"}))
            return of(SceneCommand::Kind::List);
        if (is(verb, {"back"}))
            return of(SceneCommand::Kind::Back);
        if (is(verb, {"scene"}))
            return of(SceneCommand::Kind::Scene);
        if (is(verb, {"help", "h", "?"}))
            return of(SceneCommand::Kind::Help);
        if (is(verb, {"quit", "q", "exit"}))
            return of(SceneCommand::Kind::Quit);
    }
    if (is(verb, {"t", "tap"})) {
        SceneCommand command;
        double n = 0;
        // A list number has to be whole, and the upper limit keeps the cast to int in range;
        // tapNumber checks it against the list. "t 2.5" fails all three branches: it is not whole,
        // it is a number and so no name, and one coordinate makes no point.
        if (w.size() == 2 && parseNumber(w[1], n) && n == std::floor(n) && n >= 1 && n <= 1e6) {
            command.kind = SceneCommand::Kind::TapNumber;
            command.number = static_cast<int>(n);
        } else if (w.size() == 2 && !parseNumber(w[1], n)) {
            command.kind = SceneCommand::Kind::TapName;
            command.name = w[1];
        } else if (parsePoints(w, 1, 1, &command.from)) {
            command.kind = SceneCommand::Kind::TapPoint;
        } else {
            return invalid(
                "tap takes a number of the list (t 3), a name (t petBtn) or a point in design points "
                "(tap 160 68)");
        }
        return command;
    }
    if (verb == "drag") {
        engine::Vec2 points[2];
        if (!parsePoints(w, 1, 2, points))
            return invalid("drag takes two points in design points: drag 160 300 160 100");
        SceneCommand command = of(SceneCommand::Kind::Drag);
        command.from = points[0];
        command.to = points[1];
        return command;
    }
    if (is(verb, {"wait", "w"})) {
        SceneCommand command = of(SceneCommand::Kind::Wait);
        // The word count is tested first, because a bare "wait" has no w[1]. Zero and negative
        // times are refused as well.
        if (w.size() != 2 || !parseNumber(w[1], command.seconds) || command.seconds <= 0 ||
            command.seconds > kMaxWaitSeconds)
            return invalid("wait takes a number of seconds, more than 0 and at most 3600: wait 2");
        return command;
    }
    // Only the Board and Move kinds are taken up; whatever else the stage parser returns ends in
    // one of the two errors below.
    const StageCommand stage = parseStageCommand(line);
    if (stage.kind == StageCommand::Kind::Board)
        return of(SceneCommand::Kind::Board);
    if (stage.kind == StageCommand::Kind::Move) {
        SceneCommand command = of(SceneCommand::Kind::Move);
        command.move = stage.move;
        return command;
    }
    // A move that names its cells badly says so; anything else is no command.
    const bool looksLikeMove =
        is(verb, {"swap", "walk"}) ||
        (w.size() == 2 && is(w[1], {"right", "left", "up", "down", "r", "l", "u", "d"}));
    // Decides which message a refused line gets: "swap" with bad cells shows the stage parser's
    // own error, while "c4 sideways", whose second word is no direction, gets the general one.
    if (stage.kind == StageCommand::Kind::Invalid && looksLikeMove)
        return invalid(stage.error);
    return invalid("\"" + line + "\" is no command; type help");
}

// The 15 s in the last line repeats kMaxSettleSeconds by hand, so a change of that constant has to
// be made here too.
std::string sceneCommandHelp() {
    return "screen: list (l)                 number what takes a touch: kind, names, text, picture, point\n"
           "        t 3                      tap number 3 of the list\n"
           "        t petBtn                 tap what takes a touch by its name\n"
           "        tap 160 68               tap a point in design points (from the bottom left)\n"
           "        drag 160 300 160 100     drag (or scroll) from one point to the other\n"
           "        back                     tap the screen's back, close or cancel button\n"
           "        wait 2                   let two seconds of game time pass\n"
           "        scene                    print the running scene and its nodes\n"
           "        help, quit\n"
           "board:  c4 right, swap c4 c5, walk c4 c5 c6, board   as at the stage prompt\n"
           "The game runs in virtual time: it moves only while a command plays out, and after a touch\n"
           "until the screen is still (at most 15 s).\n";
}

// Builds one line of the list from number, kind, path, text, picture and point, for instance: 3.
// widget, its path, by "Daily gift" [gift.png] at 160,68. Parts that are not found are left out.
std::string describeTouchable(int number, const gftest::Touchable& touchable) {
    std::ostringstream line;
    line << number << ". " << kindName(touchable) << " " << touchable.path;
    // What a layer, a scroll view or a layout shows is what lies on it, not itself.
    if (touchable.kind != gftest::Touchable::Kind::Listener && !touchable.scrolls &&
        dynamic_cast<const engine::ui::Layout*>(touchable.node.get()) == nullptr) {
        const std::string text = shownText(touchable.node.get(), false);
        // Neighbouring text is looked up only when the node shows none itself, and the word "by"
        // in the output tells the two cases apart.
        const std::string beside = text.empty() ? textBeside(touchable.node.get()) : "";
        const std::string picture = shownPicture(touchable.node.get());
        if (!text.empty())
            line << " \"" << text << "\"";
        else if (!beside.empty())
            line << " by \"" << beside << "\"";
        if (!picture.empty())
            line << " [" << picture << "]";
    }
    char at[96];
    std::snprintf(at, sizeof at, " at %.0f,%.0f", static_cast<double>(touchable.point.x),
                  static_cast<double>(touchable.point.y));
    line << at;
    // Areas and scroll views also get their size and origin, which tell the person where a drag
    // can start and end inside them.
    if (touchable.kind == gftest::Touchable::Kind::Listener || touchable.scrolls) {
        std::snprintf(
            at, sizeof at, " (%.0f x %.0f from %.0f,%.0f)", static_cast<double>(touchable.area.size.width),
            static_cast<double>(touchable.area.size.height), static_cast<double>(touchable.area.origin.x),
            static_cast<double>(touchable.area.origin.y));
        line << at;
    }
    return line.str();
}

// Returns only when the person quits, the input ends, an interrupt is noticed or a board stalls;
// the last gives 1, the others 0. The streams are used by reference throughout, while frame and
// options are copied.
int runSceneTerminal(std::istream& in, std::ostream& out, const std::function<void()>& frame,
                     const SceneTerminalOptions& options) {
    SceneTerminal terminal(out, frame, options);
    return terminal.run(in);
}
