// Word wrap and best fit of Text, measured with the default metrics (the DejaVu advance table).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/engine/ui/UiTestSupport.h"
#include "tests/support/TestWorld.h"

using namespace uitest;

namespace {

std::vector<std::string> Lines(const std::string& s) {
    std::vector<std::string> out;
    std::string line;
    std::istringstream in(s);
    while (std::getline(in, line)) out.push_back(line);
    if (!s.empty() && s.back() == '\n') out.emplace_back();
    return out;
}

float Width(std::string_view s, float size, bool bold = true) { return Text::measure(s, size, bold, 1.f).x; }

std::string Words(const std::string& s) {
    std::istringstream in(s);
    std::string word, all;
    while (in >> word) all += (all.empty() ? "" : " ") + word;
    return all;
}

// Every line fits; the words are all there in order; no line could have taken the next word.
TEST(TextWrap, LinesFitKeepEveryWordAndAreFilledGreedily) {
    const std::vector<std::string> texts = {
        "Keep your finger down until the car reaches the turn.",
        "to complete Challenge hit \n7 Objects More",
        "Watch a short video to continue this run.",
        "Challenge met. On to the next one!",
        "Off the chart\n Nine ! \nSpeed Level X 7",
    };
    for (const std::string& text : texts)
        for (float width : {300.f, 420.f, 700.f}) {
            SCOPED_TRACE(text + " @" + std::to_string(width));
            std::string out;
            EXPECT_TRUE(Text::WrapLines(text, 40.f, true, 1.f, width, out)) << "no word is broken";
            EXPECT_EQ(Words(out), Words(text));
            EXPECT_GE(Lines(out).size(), Lines(text).size());
            for (const std::string& line : Lines(out)) EXPECT_LE(Width(line, 40.f), width + 1e-3f) << line;
            // Paragraph by paragraph: a line the wrap ended had no room for the next word.
            for (const std::string& paragraph : Lines(text)) {
                Text::WrapLines(paragraph, 40.f, true, 1.f, width, out);
                const std::vector<std::string> lines = Lines(out);
                for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
                    const std::string next = lines[i + 1].substr(0, lines[i + 1].find(' '));
                    EXPECT_GT(Width(lines[i] + " " + next, 40.f), width) << lines[i] << " | " << next;
                }
            }
        }
}

TEST(TextWrap, EdgeCases) {
    struct Case {
        const char* name;
        std::string text;
        float width;
        std::string expected;  // empty: checked below by property
    };
    const float w = Width("Wrong Lane ", 40.f);
    const std::vector<Case> cases = {
        {"a line that fits is kept, trailing space too", "Wrong Lane ", w, "Wrong Lane "},
        {"given breaks stay", "ab\ncd", 1000.f, "ab\ncd"},
        {"empty", "", 100.f, ""},
        {"the space at a break goes", "aaa bbb", Width("aaa b", 40.f), "aaa\nbbb"},
        {"leading spaces of a paragraph stay", "   aaa bbb", Width("   aaa", 40.f), "   aaa\nbbb"},
    };
    for (const Case& c : cases) {
        std::string out;
        Text::WrapLines(c.text, 40.f, true, 1.f, c.width, out);
        EXPECT_EQ(out, c.expected) << c.name;
    }

    // A word wider than the line breaks between letters, never inside a UTF-8 sequence, and a
    // single letter wider than the line still moves on.
    for (const std::string& word :
         {std::string("Supercalifragilistic"), std::string("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9")}) {
        std::string out;
        const float narrow = Width(word, 40.f) / 3.f;
        EXPECT_FALSE(Text::WrapLines(word, 40.f, true, 1.f, narrow, out)) << "the word had to break";
        std::string joined;
        for (const std::string& line : Lines(out)) {
            EXPECT_FALSE(line.empty());
            EXPECT_LE(Width(line, 40.f), narrow + 1e-3f);
            EXPECT_NE(static_cast<unsigned char>(line[0]) & 0xC0, 0x80) << "starts inside a letter";
            joined += line;
        }
        EXPECT_EQ(joined, word);
        Text::WrapLines(word, 40.f, true, 1.f, 1.f, out);
        EXPECT_EQ(Lines(out).size(), word == "Supercalifragilistic" ? word.size() : 4u);
    }
}

class TextInPanel : public testing::TestWithParam<std::pair<int, int>> {
protected:
    void SetUp() override { Screen::SetSize(GetParam().first, GetParam().second); }
    TestWorld w;
};

// A long text in a panel: drawn wrapped, every line inside the panel at both phone sizes, and the
// same lines at both (the layout follows canvas units, not pixels).
TEST_P(TextInPanel, ALongTextWrapsInsideItsPanel) {
    Canvas* canvas = MakeCanvas();
    Image* panel = MakeImage(canvas, "panel", {0, 0}, {640, 420});
    RectTransform* box = MakeRect(panel, "body", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-60, -60});
    auto* text = box->gameObject()->AddComponent<Text>();
    text->text = "Keep your finger down until the car reaches the turn, then let go.";
    text->fontSize = 56;
    text->fontStyle = FontStyle::Bold;
    text->alignment = TextAnchor::MiddleCenter;
    w.Step();

    std::vector<UiCommand> cmds;
    Canvas::BuildDrawList(cmds);
    ASSERT_EQ(cmds.size(), 2u);
    const UiCommand& t = cmds[1];
    ASSERT_EQ(t.kind, UiCommand::Kind::Text);
    const float scale = GetParam().first / 1080.f;
    EXPECT_FLOAT_EQ(t.fontSize, 56.f * scale) << "no best fit asked: the size stays";
    const std::vector<std::string> lines = Lines(*t.text);
    EXPECT_EQ(lines.size(), 4u);
    const RectF p = RectTransform::Of(panel->gameObject())->screenRect();
    for (const std::string& line : lines) EXPECT_LE(Width(line, t.fontSize), t.rect.width + 1e-2f) << line;
    const Vector2 block = Text::measure(*t.text, t.fontSize, true, 1.f);
    EXPECT_LE(block.y, t.rect.height);
    // The block as it is placed: centred in the text's rect, inside the panel.
    const RectF b = text->BlockIn({t.rect.width / scale, t.rect.height / scale});
    const float x0 = t.rect.x + b.x * scale, y0 = t.rect.y + b.y * scale;
    EXPECT_GE(x0, p.x);
    EXPECT_LE(x0 + b.width * scale, p.x + p.width + 1e-2f);
    EXPECT_GE(y0, p.y);
    EXPECT_LE(y0 + b.height * scale, p.y + p.height + 1e-2f);

    // A new text or a narrower rect is laid out again.
    text->text = "Short.";
    Canvas::BuildDrawList(cmds);
    EXPECT_EQ(*cmds[1].text, "Short.");
    text->text = "Keep your finger down until the car reaches the turn, then let go.";
    box->SetOffsetMax({-200, -30});
    Canvas::BuildDrawList(cmds);
    EXPECT_GT(Lines(*cmds[1].text).size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(Phones, TextInPanel, testing::Values(std::pair{540, 960}, std::pair{1080, 1920}));

// Best fit shrinks only the text that asks for it, to the largest size whose wrapped lines fit;
// overflow keeps a line whole however wide.
TEST(TextFit, BestFitOnlyWhereAskedAndOverflowKeepsLinesWhole) {
    TestWorld w;
    Screen::SetSize(1080, 1920);
    Canvas* canvas = MakeCanvas();
    const std::string longText = "A much longer line of text that needs three lines or a smaller size";
    auto make = [&](const char* name, float y) {
        RectTransform* rt = MakeRect(canvas, name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, y}, {400, 200});
        auto* t = rt->gameObject()->AddComponent<Text>();
        t->text = longText;
        t->fontSize = 80;
        return t;
    };
    Text* plain = make("plain", 400);
    plain->resizeTextMaxSize = 80;  // best fit off: the range matters only when asked
    Text* fitted = make("fitted", 0);
    fitted->resizeTextForBestFit = true;
    fitted->resizeTextMinSize = 10;
    fitted->resizeTextMaxSize = 80;
    Text* whole = make("whole", -400);
    whole->horizontalOverflow = HorizontalWrapMode::Overflow;
    w.Step();

    const Text::Layout p = plain->LayoutFor({400, 200});
    EXPECT_FLOAT_EQ(p.size, 80.f);
    EXPECT_LE(p.extent.x, 400.f + 1e-3f);
    EXPECT_GT(p.extent.y, 200.f) << "too long to fit at its size: it runs out of the bottom";

    const Text::Layout f = fitted->LayoutFor({400, 200});
    EXPECT_LT(f.size, 80.f);
    EXPECT_LE(f.extent.x, 400.f + 1e-3f);
    EXPECT_LE(f.extent.y, 200.f + 1e-3f);
    EXPECT_EQ(fitted->BestFitSize({400, 200}), static_cast<int>(f.size));
    std::string bigger;
    Text::WrapLines(longText, f.size + 1.f, false, 1.f, 400.f, bigger);
    EXPECT_GT(Text::measure(bigger, f.size + 1.f, false, 1.f).y, 200.f) << "one size up no longer fits";
    // Asked of a text without best fit, the size it would take.
    EXPECT_EQ(plain->BestFitSize({400, 200}), static_cast<int>(f.size));

    const Text::Layout o = whole->LayoutFor({400, 200});
    EXPECT_EQ(*o.lines, longText);
    EXPECT_GT(o.extent.x, 400.f);

    // A word that would fit on two lines at the largest size is shrunk to one line rather than
    // broken; broken only when it cannot fit whole even at the smallest size.
    Text* date = make("date", 700);
    date->text = "2026-12-21";
    date->fontSize = 40;
    date->resizeTextForBestFit = true;
    date->resizeTextMinSize = 20;
    date->resizeTextMaxSize = 40;
    const Text::Layout d = date->LayoutFor({180, 96});
    EXPECT_EQ(*d.lines, "2026-12-21");
    EXPECT_LT(d.size, 40.f);
    EXPECT_LE(d.extent.x, 180.f + 1e-3f);
    const Text::Layout tight = date->LayoutFor({60, 400});
    EXPECT_FLOAT_EQ(tight.size, 20.f);
    EXPECT_NE(tight.lines->find('\n'), std::string::npos);
}

}  // namespace
