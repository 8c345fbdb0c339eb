/*
 * Checks the text form of an input recording in memory, without running the game. Sample builds
 * one recording, Text writes it out with the app's own line writers, and Parse reads it back
 * through a string stream, giving either a recording or an error message. The tests compare the
 * fields after that round trip, or damage the written text and look at the message that comes
 * back. The damage cases address lines by position, so they depend on how many header lines and
 * events Sample leads to. One test stands apart and checks how live input events become recorded
 * ones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "app/Recording.h"

namespace {
using Kind = RecordedEvent::Kind;

Recording Sample() {
    Recording r;
    // The largest 64-bit unsigned value. A reader that went through a double would lose it, as the
    // nearest double is one higher.
    r.seed = 18446744073709551615ull;
    r.step = 1.f / 60.f;
    r.gameVersion = "0.1.0";
    r.width = 540;
    r.height = 960;
    r.scene = "Drift_Endless_2";
    // A leap day, which the date check must accept in 2024; the damaged cases expect the same day
    // in 2025 to be refused.
    r.date = "2024-02-29";
    // Each entry fills the value field of its kind and leaves the others zero or empty. The round
    // trip compares all of them, so fields a kind does not use must read back as zero or empty.
    r.store.push_back({StoredValue::Kind::Int, "stage_Index", -7, 0.f, ""});
    // Written raw, the quotes would close the key early and the newline would split the line, so
    // this key reads back only if the writer escapes it and the reader undoes that.
    r.store.push_back({StoredValue::Kind::Float, "odd \"key\"\n\\", 0, 0.1f, ""});
    r.store.push_back({StoredValue::Kind::String, "PreviousDateTime", 0, 0.f, "12/23/2026 09:00:00 \x01\t end"});
    const auto ev = [](int64_t f, Kind k, int a, int b, Vector3 v) {
        RecordedEvent e;
        e.frame = f;
        e.kind = k;
        e.a = a;
        e.b = b;
        e.v = v;
        return e;
    };
    // Values that show up rounding in the writer: 1e-7f printed with six fixed decimals becomes
    // 0.000000, and 1.f / 3.f cut to six significant digits reads back as a different float.
    r.events = {ev(0, Kind::PointerDown, 0, 0, {270.25f, 96.1f, 0}),
                ev(0, Kind::PointerMove, 0, 0, {1e-7f, 959.999f, 0}),
                ev(3, Kind::Key, static_cast<int>(KeyCode::LeftArrow), 1, {}),
                ev(3, Kind::Touch, 4, static_cast<int>(TouchPhase::Canceled), {1.f, 2.f, 0}),
                ev(9, Kind::Tilt, 0, 0, {0.1f, -0.98f, 1.f / 3.f}),
                ev(9, Kind::Focus, 0, 0, {}),
                ev(9, Kind::Pause, 1, 0, {}),
                ev(10, Kind::Axis, 0, 0, {-0.05f, 0, 0}),
                ev(12, Kind::PointerUp, 2, 0, {270.25f, 96.1f, 0})};
    // One more than the frame of the last event, 12. A count that falls short of the events is
    // refused, as the damaged case "end 5" shows.
    r.frames = 13;
    return r;
}

// The end line must come last, since the reader refuses both a text without it and a text that
// goes on after it. Events are written in the order they stand, not sorted, so the caller keeps
// their frames from going back.
std::string Text(const Recording& r) {
    std::string s = HeaderText(r);
    for (const auto& e : r.events) s += EventLine(e);
    return s + EndLine(r.frames);
}

// The return value tells whether the text was accepted, and error holds the reason when it was
// not. Each call reads from a new stream, so line numbers in messages count from the top of the
// given text.
bool Parse(const std::string& text, Recording& out, std::string& error) {
    std::istringstream in(text);
    return ParseRecording(in, out, error);
}
}  // namespace

TEST(RecordingFormat, WrittenTextReadsBackBitForBit) {
    const Recording r = Sample();
    Recording back;
    std::string error;
    ASSERT_TRUE(Parse(Text(r), back, error)) << error;
    EXPECT_EQ(back.seed, r.seed);
    EXPECT_EQ(back.step, r.step);
    EXPECT_EQ(back.gameVersion, r.gameVersion);
    EXPECT_EQ(back.width, 540);
    EXPECT_EQ(back.height, 960);
    EXPECT_EQ(back.scene, r.scene);
    EXPECT_EQ(back.date, "2024-02-29");
    EXPECT_EQ(back.frames, 13);
    // Stops the test on a size mismatch, because the loop below indexes both lists with the same
    // i.
    ASSERT_EQ(back.store.size(), r.store.size());
    for (size_t i = 0; i < r.store.size(); ++i) {
        EXPECT_EQ(back.store[i].kind, r.store[i].kind);
        EXPECT_EQ(back.store[i].key, r.store[i].key);
        EXPECT_EQ(back.store[i].number, r.store[i].number);
        EXPECT_EQ(back.store[i].real, r.store[i].real);
        EXPECT_EQ(back.store[i].text, r.store[i].text);
    }
    ASSERT_EQ(back.events.size(), r.events.size());
    for (size_t i = 0; i < r.events.size(); ++i) {
        const auto &a = r.events[i], &b = back.events[i];
        EXPECT_EQ(b.frame, a.frame) << i;
        EXPECT_EQ(b.kind, a.kind) << i;
        EXPECT_EQ(b.a, a.a) << i;
        EXPECT_EQ(b.b, a.b) << i;
        EXPECT_EQ(b.v, a.v) << i;  // exact: a replay feeds the very same floats
    }
    // Every event line names its own line of the file, for error messages.
    EXPECT_EQ(back.events.front().line, 15);
}

// What the run started from beside the preferences, and the connection check's answers.
TEST(RecordingFormat, ReceiptsScoresAndProbeAnswersReadBack) {
    Recording r = Sample();
    r.receipts.push_back({0, "cornerline.removeads", "local-1", false, Receipt::State::Complete, "2026-12-25 10:00"});
    r.receipts.push_back({0, "tip \"odd\"", "t\n2", true, Receipt::State::Pending, ""});
    // This score is 2 to the power 53, plus 1, which a double cannot hold: read through one it
    // would come back as 9007199254740992.
    r.scores.push_back({"cornerline.endless.best", "Ann Lee", 9007199254740993ll, "2026-12-24"});
    // Shares frame 12 with the last sample event. Equal frames are accepted, and 12 is still below
    // the frame count of 13.
    RecordedEvent probe;
    probe.frame = 12;
    probe.kind = Kind::Probe;
    probe.a = 1;
    r.events.push_back(probe);
    Recording back;
    std::string error;
    ASSERT_TRUE(Parse(Text(r), back, error)) << error;
    ASSERT_EQ(back.receipts.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(back.receipts[i].productId, r.receipts[i].productId);
        EXPECT_EQ(back.receipts[i].transactionId, r.receipts[i].transactionId);
        EXPECT_EQ(back.receipts[i].consumable, r.receipts[i].consumable);
        EXPECT_EQ(back.receipts[i].state, r.receipts[i].state);
        EXPECT_EQ(back.receipts[i].purchased, r.receipts[i].purchased);
    }
    EXPECT_EQ(back.scores, r.scores);
    EXPECT_EQ(back.events.back().kind, Kind::Probe);
    EXPECT_EQ(back.events.back().a, 1);

    std::string text = Text(r);
    text.replace(text.find("receipt \"cornerline.removeads\" \"local-1\" 0 1"), 42,
                 "receipt \"cornerline.removeads\" \"local-1\" 0 7");
    EXPECT_FALSE(Parse(text, back, error));
    EXPECT_NE(error.find("state"), std::string::npos) << error;
}

TEST(RecordingFormat, InputEventsKeepTheirKind) {
    // The names agree on both sides except for Acceleration, which is recorded as Tilt. The frame
    // is not part of the input event, so FromInput takes it as a second argument, 77 here.
    const std::vector<std::pair<Input::Event::Kind, Kind>> kinds = {
        {Input::Event::Kind::PointerDown, Kind::PointerDown},
        {Input::Event::Kind::PointerUp, Kind::PointerUp},
        {Input::Event::Kind::PointerMove, Kind::PointerMove},
        {Input::Event::Kind::Key, Kind::Key},
        {Input::Event::Kind::Touch, Kind::Touch},
        {Input::Event::Kind::Acceleration, Kind::Tilt}};
    for (const auto& [in, out] : kinds) {
        const RecordedEvent e = FromInput({in, 2, 1, Vector3(1.f, 2.f, 3.f)}, 77);
        EXPECT_EQ(e.kind, out);
        EXPECT_EQ(e.frame, 77);
        EXPECT_EQ(e.a, 2);
    }
}

// Each damaged file names the line at fault.
TEST(RecordingFormat, DamagedFilesNameTheLine) {
    const std::string good = Text(Sample());
    std::vector<std::string> lines;
    std::istringstream in(good);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    // Rebuilds the whole text with one line swapped, so every other line keeps its number. An
    // empty replacement leaves a blank line in place rather than removing one.
    const auto withLine = [&](size_t index, const std::string& replacement) {
        std::string s;
        for (size_t i = 0; i < lines.size(); ++i) s += (i == index ? replacement : lines[i]) + "\n";
        return s;
    };
    const size_t firstEvent = 14;  // 0-based index of "0 down ..."
    ASSERT_EQ(lines[firstEvent].rfind("0 down", 0), 0u) << lines[firstEvent];
    // The line is counted from 1, so it is one above the index given to withLine, and says needs
    // to be only a part of the message.
    struct Case {
        std::string text;
        int line;
        std::string says;
    };
    const std::vector<Case> cases = {
        {withLine(0, "cornerline-input 2"), 1, "format version 2 is not supported"},
        // Recorded by an older build (before the game opened on its entry scene, say): the run
        // would not follow it.
        {withLine(0, "cornerline-input 3"), 1,
         "version 3 is not supported (this build reads version " + std::to_string(kRecordingVersion) +
             "); it was recorded by an older build"},
        {withLine(0, "hello"), 1, "not a cornerline input recording"},
        {withLine(firstEvent, "0 down 0 abc 96"), 15, "x must be a finite number"},
        {withLine(firstEvent, "0 down 7 1 2"), 15, "button"},
        {withLine(firstEvent, "0 jump 1 2"), 15, "unknown event kind 'jump'"},
        {withLine(firstEvent, "0 down 0 1"), 15, "missing y"},
        {withLine(firstEvent, "0 down 0 1 2 3"), 15, "unexpected '3'"},
        {withLine(firstEvent + 2, "1 key Tab 1"), 17, "unknown key 'Tab'"},
        {withLine(firstEvent + 3, "3 touch 4 sideways 1 2"), 18, "unknown touch phase"},
        {withLine(firstEvent + 4, "9 tilt nan 0 0"), 19, "finite"},
        {withLine(firstEvent + 8, "1 up 2 270 96"), 23, "frames must not go back"},
        {withLine(firstEvent + 9, "end 5"), 24, "frame count"},
        {withLine(4, "seed minus-one"), 5, "seed must be a whole number"},
        {withLine(5, "step 0"), 6, "frame step"},
        {withLine(7, "screen 540"), 8, "missing screen height"},
        {withLine(8, "scene \"Drift_Endless_2"), 9, "not closed"},
        {withLine(9, "date 2025-02-29"), 10, "date must be a real day"},
        {withLine(9, "date 29/02/2024"), 10, "date must be a real day"},
        {withLine(9, "# no date"), 14, "needs 'seed', 'step', 'screen' and 'date'"},
        {withLine(10, "store int \"stage_Index\" 1.5"), 11, "whole number"},
        {withLine(4, "speed 3"), 5, "unknown header field 'speed'"},
        {withLine(firstEvent + 9, ""), 24, "ends without its 'end' line"},
        {good + "4 down 0 1 1\n", 25, "text after the 'end' line"},
        // Found by the fuzzer: a header line whose first word is an unclosed quote has no word.
        {withLine(4, "\"seed 5"), 5, "not closed"},
        {withLine(4, "\""), 5, "not closed"},
        {withLine(firstEvent + 9, "end 2147483647"), 24, "idles at most an hour"},
        {withLine(firstEvent + 8, "900000 up 2 270 96"), 23, "more than an hour after frame 10"},
        {withLine(firstEvent, "0 down 0 " + std::string(70000, '1') + " 2"), 15, "longer than 65536 characters"},
    };
    for (const Case& c : cases) {
        Recording r;
        std::string error;
        EXPECT_FALSE(Parse(c.text, r, error)) << c.says;
        EXPECT_EQ(error.rfind("line " + std::to_string(c.line) + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

// A bad token is echoed as a short excerpt, never whole.
TEST(RecordingFormat, ErrorsQuoteOnlyAnExcerptOfABadToken) {
    std::string text = Text(Sample());
    // About 60000 characters, which stays under the limit of 65536 for a line. A longer one would
    // be refused for its length and the number check would not be reached.
    const std::string bad = "seed " + std::string(60000, '7') + "x";
    text.replace(text.find("seed "), text.find('\n', text.find("seed ")) - text.find("seed "), bad);
    Recording r;
    std::string error;
    EXPECT_FALSE(Parse(text, r, error));
    EXPECT_NE(error.find("seed must be a whole number"), std::string::npos) << error.substr(0, 200);
    EXPECT_LT(error.size(), 200u);
}

// Lines of blanks are as empty lines, in the header and among the events.
TEST(RecordingFormat, BlankLinesAreSkipped) {
    std::string text = Text(Sample());
    // Both insertions land at the start of a line, so each adds a line of its own and alters no
    // other. The second one holds a carriage return, which has to count as blank as well.
    text.insert(text.find("seed "), "   \t \n");
    text.insert(text.find("0 down"), " \r\n");
    Recording r;
    std::string error;
    ASSERT_TRUE(Parse(text, r, error)) << error;
    EXPECT_EQ(r.events.size(), Sample().events.size());
}
