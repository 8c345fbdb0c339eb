// The interface sees the pointer first: a press that lands on a widget is the interface's, and a
// component reading the game's view of the pointer sees neither it nor its release, whether it
// was created before or after the canvas.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "tests/engine/ui/UiTestSupport.h"
#include "tests/support/TestWorld.h"

using namespace uitest;

namespace {

// Reads the pointer in its Update as gameplay does (the car starts a drift on it).
class GameReader : public Component {
public:
    std::string seen;  // one letter per event: d down, u up
    int heldFrames = 0;
    void Update() override {
        if (Input::GetMouseButtonDown(0)) seen += 'd';
        if (Input::GetMouseButtonUp(0)) seen += 'u';
        if (Input::GetMouseButton(0)) ++heldFrames;
    }
};

enum class Spot { Button, Panel, Label, Road };

struct Feed {
    enum Kind { Down, Up, Move } kind;
    Spot at;
};

struct Gesture {
    const char* name;
    std::vector<std::vector<Feed>> frames;  // the events fed before each frame
    int clicks;                             // -1: not asked (the interface routes one pointer state per frame)
    const char* gameSees;
    bool gameHolds;
};

const Gesture kGestures[] = {
    {"tap on the button", {{{Feed::Down, Spot::Button}}, {{Feed::Up, Spot::Button}}}, 1, "", false},
    {"tap on the button within one frame", {{{Feed::Down, Spot::Button}, {Feed::Up, Spot::Button}}}, 1, "", false},
    {"press on a plain image", {{{Feed::Down, Spot::Panel}}, {}, {{Feed::Up, Spot::Panel}}}, 0, "", false},
    {"press over a label", {{{Feed::Down, Spot::Label}}, {}, {{Feed::Up, Spot::Label}}}, 0, "du", true},
    {"press on the road, let go on the button",
     {{{Feed::Down, Spot::Road}}, {{Feed::Move, Spot::Button}}, {{Feed::Up, Spot::Button}}},
     0,
     "du",
     true},
    {"press on the button, let go on the road",
     {{{Feed::Down, Spot::Button}}, {{Feed::Move, Spot::Road}}, {{Feed::Up, Spot::Road}}},
     0,
     "",
     false},
    {"let go of the button and press the road in one frame",
     {{{Feed::Down, Spot::Button}}, {{Feed::Up, Spot::Button}, {Feed::Down, Spot::Road}}, {{Feed::Up, Spot::Road}}},
     -1,
     "du",
     true},
};

class InterfaceTakesPress : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { Screen::SetSize(1080, 1920); }
    static Vector2 At(Spot s) {
        switch (s) {
            case Spot::Button:
                return {540, 960};
            case Spot::Panel:
                return {840, 960};
            case Spot::Label:
                return {240, 960};
            case Spot::Road:
                return {540, 300};
        }
        return {};
    }
    TestWorld w;
};

TEST_P(InterfaceTakesPress, TheGameNeverReadsAPressThatLandedOnAWidget) {
    const bool readerFirst = GetParam();
    GameReader* reader = nullptr;
    if (readerFirst) reader = GameObject::Create("reader")->AddComponent<GameReader>();
    Canvas* canvas = MakeCanvas();
    Button* button = MakeButton(canvas, "button", {0, 0}, {200, 200});
    MakeImage(canvas, "panel", {300, 0}, {200, 200});
    RectTransform* labelRt =
        MakeRect(canvas, "label", Vector2(0.5f), Vector2(0.5f), Vector2(0.5f), {-300, 0}, {200, 200});
    labelRt->gameObject()->AddComponent<Text>()->text = "HINT";
    if (!readerFirst) reader = GameObject::Create("reader")->AddComponent<GameReader>();
    std::vector<std::string> log;
    auto* events = button->gameObject()->AddComponent<PointerLog>();
    events->log = &log;
    Counter clicks;
    button->onClick.Add(&clicks, &Counter::Click);
    w.Step();

    for (const Gesture& g : kGestures) {
        SCOPED_TRACE(g.name);
        reader->seen.clear();
        reader->heldFrames = 0;
        clicks.clicks = 0;
        for (const auto& frame : g.frames) {
            for (const Feed& f : frame) {
                if (f.kind == Feed::Down) Input::FeedPointerDown(At(f.at));
                if (f.kind == Feed::Up) Input::FeedPointerUp(At(f.at));
                if (f.kind == Feed::Move) Input::FeedPointerMove(At(f.at));
            }
            w.Step();
        }
        w.Step();
        if (g.clicks >= 0) {
            EXPECT_EQ(clicks.clicks, g.clicks);
        }
        EXPECT_EQ(reader->seen, g.gameSees);
        EXPECT_EQ(reader->heldFrames > 0, g.gameHolds);
        EXPECT_FALSE(Input::IsPressTaken(0)) << "nothing is left taken once the finger is up";
    }
    // The button still gets the whole of its own exchange.
    log.clear();
    Input::FeedPointerMove(At(Spot::Road));
    w.Step();
    Input::FeedPointerDown(At(Spot::Button));
    w.Step();
    EXPECT_TRUE(Input::IsPressTaken(0));
    EXPECT_TRUE(Input::GetMouseButtonRaw(0));
    Input::FeedPointerUp(At(Spot::Button));
    w.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"button:enter", "button:down", "button:up", "button:click"}));
}

INSTANTIATE_TEST_SUITE_P(ReaderBeforeOrAfterTheCanvas, InterfaceTakesPress, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return p.param ? "ReaderFirst" : "CanvasFirst";
                         });

// A finger on a touch screen arrives both as a touch and as the primary pointer: the press is
// taken the same way, and the touch is still routed to the button.
TEST(InterfaceTakesPressOfATouch, AFingerOnAButtonIsTheInterfaces) {
    TestWorld w;
    Screen::SetSize(1080, 1920);
    Canvas* canvas = MakeCanvas();
    Button* button = MakeButton(canvas, "button", {0, 0}, {200, 200});
    auto* reader = GameObject::Create("reader")->AddComponent<GameReader>();
    Counter clicks;
    button->onClick.Add(&clicks, &Counter::Click);
    w.Step();
    const Vector2 p{540, 960};
    Input::FeedTouch(0, TouchPhase::Began, p);
    Input::FeedPointerDown(p);
    w.Step();
    Input::FeedTouch(0, TouchPhase::Ended, p);
    Input::FeedPointerUp(p);
    w.Step(2);
    EXPECT_EQ(clicks.clicks, 1);
    EXPECT_EQ(reader->seen, "");
    EXPECT_EQ(reader->heldFrames, 0);
}

}  // namespace
