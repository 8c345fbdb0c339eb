/*
 * Converts a recording between memory and text. HeaderText, EventLine and EndLine write the lines;
 * ParseRecording reads them back, with Tokens splitting a line into words and LineReader turning
 * the words into checked values. A file runs through a version line, header fields up to "begin",
 * events in frame order and an "end" line. Both directions share the name tables and the order of
 * fields, so a change to one side needs the same change on the other. Reading stops at the first
 * mistake and reports its line.
 */
#include "app/Recording.h"

#include "app/TerminalText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <istream>
#include <optional>
#include <string_view>

#include "engine/core/Calendar.h"

namespace {
using Kind = RecordedEvent::Kind;

// The longest line a recording of ours has is a stored text; nothing the game stores comes near.
constexpr std::size_t kMaxLineBytes = 64 * 1024;
// A run idles at most this long (in game time) between two events or after the last one.
constexpr double kMaxIdleSeconds = 3600.0;

// A name's place is its KeyCode value, so the order must follow the enum. A key added to the enum
// without a name here would get an empty one, which cannot be read back.
constexpr std::array<std::string_view, static_cast<int>(KeyCode::Count)> kKeyNames = {
    "None", "Space", "Escape", "Return", "Backspace", "LeftArrow", "RightArrow", "UpArrow", "DownArrow",
    "A",    "D",     "P",      "R",      "S",         "W",         "F1",         "F12"};
// The place of a name is the number kept in a touch event's `b`. EventLine relies on "canceled"
// being number 4.
constexpr std::array<std::string_view, 5> kPhaseNames = {"began", "moved", "stationary", "ended", "canceled"};
// In the order of RecordedEvent::Kind: ReadEvent casts the place to the enum, and EventLine uses
// the enum as the index.
constexpr std::array<std::string_view, 10> kKindNames = {"down", "up",    "move",  "key",  "touch",
                                                         "tilt", "focus", "pause", "axis", "probe"};

// %.9g gives every float back bit for bit.
std::string Num(float f) {
    char buf[32];
    // The longest results, such as -1.17549435e-38, stay well under 32 characters. 0.1f is written
    // as 0.100000001.
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(f));
    return buf;
}

std::string StepText(float step) { return Num(step); }

// Splits a line at spaces and tabs, except inside quotes, where it undoes what Quote did. It keeps
// a view and no copy, so the line must outlive it. The line store string "a b" "" gives four
// tokens, the last of them empty.
class Tokens {
public:
    explicit Tokens(std::string_view line) : s_(line) {}
    // The next word or quoted text; nothing at the end of the line.
    std::optional<std::string> Next(std::string& error) {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t')) ++pos_;
        // Empty with `error` untouched means the line is used up; empty with `error` set means a
        // malformed quoted text. Callers need both to tell the cases apart.
        if (pos_ >= s_.size()) return std::nullopt;
        if (s_[pos_] != '"') {
            const size_t start = pos_;
            while (pos_ < s_.size() && s_[pos_] != ' ' && s_[pos_] != '\t') ++pos_;
            // A quote mark matters only at the start of a token; inside a bare word it is an
            // ordinary character.
            return std::string(s_.substr(start, pos_ - start));
        }
        std::string out;
        for (++pos_; pos_ < s_.size(); ++pos_) {
            const char c = s_[pos_];
            if (c == '"') {
                ++pos_;
                return out;
            }
            if (c != '\\') {
                out += c;
                continue;
            }
            // A backslash as the last character leaves the loop and ends as an unclosed text.
            if (++pos_ >= s_.size()) break;
            switch (s_[pos_]) {
                case 'n':
                    out += '\n';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '"':
                    out += '"';
                    break;
                case 'x': {
                    unsigned v = 0;
                    // `pos_` stands on the 'x' here. from_chars must stop exactly after the two
                    // characters that follow, so \x4g fails, while \x1b gives the byte 27.
                    if (pos_ + 2 >= s_.size() ||
                        std::from_chars(s_.data() + pos_ + 1, s_.data() + pos_ + 3, v, 16).ptr !=
                            s_.data() + pos_ + 3) {
                        error = "a \\x escape wants two hex digits";
                        return std::nullopt;
                    }
                    out += static_cast<char>(v);
                    // Moves to the second digit; the loop's own step then passes it.
                    pos_ += 2;
                    break;
                }
                default:
                    error = std::string("unknown escape \\") + s_[pos_];
                    return std::nullopt;
            }
        }
        error = "a quoted text is not closed";
        return std::nullopt;
    }

private:
    std::string_view s_;
    size_t pos_ = 0;
};

// The whole text must be the number: "12a", "+5" and an empty text fail, and so does a value
// beyond 64 bits. A leading minus is accepted.
bool ToInt(const std::string& t, int64_t& out) {
    const auto r = std::from_chars(t.data(), t.data() + t.size(), out);
    return r.ec == std::errc() && r.ptr == t.data() + t.size();
}

// As ToInt, but from_chars takes no minus sign for an unsigned type, so "-1" fails instead of
// wrapping to a huge value.
bool ToUInt(const std::string& t, uint64_t& out) {
    const auto r = std::from_chars(t.data(), t.data() + t.size(), out);
    return r.ec == std::errc() && r.ptr == t.data() + t.size();
}

bool ToFloat(const std::string& t, float& out, bool finite = true) {
    // For an empty text strtof stops at its start, which is also its end, so the test below would
    // pass it as 0.
    if (t.empty()) return false;
    char* end = nullptr;
    out = std::strtof(t.c_str(), &end);
    // Text such as "inf", "nan" or the overflowing "1e999" is read in full by strtof; `finite`
    // decides whether it is accepted.
    return end == t.c_str() + t.size() && (!finite || std::isfinite(out));
}

// The place found doubles as the enum value; -1 means the name is unknown.
template <size_t N>
int IndexOf(const std::array<std::string_view, N>& names, const std::string& t) {
    for (size_t i = 0; i < N; ++i)
        if (names[i] == t) return static_cast<int>(i);
    return -1;
}

// Reads the words of one line; every getter records the first thing wrong.
struct LineReader {
    Tokens tokens;
    std::string error;
    explicit LineReader(std::string_view line) : tokens(line) {}

    std::optional<std::string> Word(const char* what) {
        // After an error nothing more is read. The readers can therefore ask for their fields in a
        // row and leave the test to the end, and the message still names the first fault.
        if (!error.empty()) return std::nullopt;
        auto t = tokens.Next(error);
        if (!t && error.empty()) error = std::string("missing ") + what;
        return t;
    }
    // A failed read still returns a number: 0, the digits read so far or the value out of range.
    // Check `error` before relying on it.
    int64_t Int(const char* what, int64_t lo, int64_t hi) {
        auto t = Word(what);
        int64_t v = 0;
        if (t && (!ToInt(*t, v) || v < lo || v > hi))
            error = std::string(what) + " must be a whole number from " + std::to_string(lo) + " to " +
                    std::to_string(hi) + " (got '" + Excerpt(*t) + "')";
        return v;
    }
    float Float(const char* what) {
        auto t = Word(what);
        float v = 0.f;
        if (t && !ToFloat(*t, v)) error = std::string(what) + " must be a finite number (got '" + Excerpt(*t) + "')";
        return v;
    }
    bool Flag(const char* what) { return Int(what, 0, 1) != 0; }
    void End() {
        if (!error.empty()) return;
        // Next returns nothing both at a proper end and for a broken quoted text; `e` tells them
        // apart.
        std::string e;
        if (auto extra = tokens.Next(e))
            error = "unexpected '" + Excerpt(*extra) + "' at the end of the line";
        else if (!e.empty())
            error = e;
    }
};

// Reads what follows the frame number, in the order EventLine writes it. Faults go to `r.error`,
// and `e` may then be half filled, so the caller drops it.
void ReadEvent(LineReader& r, RecordedEvent& e) {
    const auto kindWord = r.Word("event kind");
    if (!kindWord) return;
    const int kind = IndexOf(kKindNames, *kindWord);
    if (kind < 0) {
        r.error = "unknown event kind '" + Excerpt(*kindWord) + "'";
        return;
    }
    e.kind = static_cast<Kind>(kind);
    switch (e.kind) {
        case Kind::PointerDown:
        case Kind::PointerUp:
            e.a = static_cast<int>(r.Int("button", 0, Input::kButtons - 1));
            e.v.x = r.Float("x");
            e.v.y = r.Float("y");
            break;
        case Kind::PointerMove:
            e.v.x = r.Float("x");
            e.v.y = r.Float("y");
            break;
        case Kind::Key: {
            const auto name = r.Word("key name");
            // Word has already recorded the error.
            if (!name) return;
            e.a = IndexOf(kKeyNames, *name);
            // Place 0 is "None", which is no key to press, so it is refused along with the -1 of
            // an unknown name.
            if (e.a <= 0) r.error = "unknown key '" + Excerpt(*name) + "'";
            e.b = r.Flag("key state (1 down, 0 up)");
            break;
        }
        case Kind::Touch: {
            e.a = static_cast<int>(r.Int("finger", 0, 1000000));
            const auto phase = r.Word("touch phase");
            if (!phase) return;
            e.b = IndexOf(kPhaseNames, *phase);
            if (e.b < 0) r.error = "unknown touch phase '" + Excerpt(*phase) + "'";
            e.v.x = r.Float("x");
            e.v.y = r.Float("y");
            break;
        }
        case Kind::Tilt:
            e.v.x = r.Float("x");
            e.v.y = r.Float("y");
            e.v.z = r.Float("z");
            break;
        case Kind::Focus:
        case Kind::Pause:
            e.a = r.Flag("flag (1 or 0)");
            break;
        case Kind::Axis:
            e.v.x = r.Float("axis value");
            break;
        case Kind::Probe:
            e.a = r.Flag("connection (1 online, 0 offline)");
            break;
    }
    r.End();
}

// Takes the fields in the order HeaderText writes them. After the product and the transaction, "1
// 0" means consumable and still pending. A missing word leaves its field alone and is reported
// through `r.error`.
void ReadReceipt(LineReader& r, Receipt& out) {
    if (auto t = r.Word("product")) out.productId = *t;
    if (auto t = r.Word("transaction")) out.transactionId = *t;
    out.consumable = r.Flag("consumable (1 or 0)");
    out.state = r.Flag("state (1 complete, 0 pending)") ? Receipt::State::Complete : Receipt::State::Pending;
    if (auto t = r.Word("purchase time")) out.purchased = *t;
    r.End();
}

void ReadScore(LineReader& r, ScoreEntry& out) {
    if (auto t = r.Word("board")) out.board = *t;
    if (auto t = r.Word("player")) out.player = *t;
    out.score = r.Int("score", INT64_MIN, INT64_MAX);
    if (auto t = r.Word("date")) out.date = *t;
    r.End();
}

// The kind word decides how the value is read. Kind and key are both taken before either is
// tested, since Word does nothing after a first error.
void ReadStored(LineReader& r, StoredValue& s) {
    const auto kind = r.Word("value kind");
    const auto key = r.Word("key");
    if (!kind || !key) return;
    s.key = *key;
    if (*kind == "int") {
        s.kind = StoredValue::Kind::Int;
        // `number` is written and read as a wide integer, but a stored int has to fit 32 bits.
        s.number = r.Int("value", INT32_MIN, INT32_MAX);
    } else if (*kind == "float") {
        s.kind = StoredValue::Kind::Float;
        const auto t = r.Word("value");
        // Infinity and NaN are accepted here, unlike in LineReader::Float, so a stored float of
        // that kind can come back from the text Num wrote.
        if (t && !ToFloat(*t, s.real, false)) r.error = "value must be a number (got '" + Excerpt(*t) + "')";
    } else if (*kind == "string") {
        s.kind = StoredValue::Kind::String;
        if (auto t = r.Word("value")) s.text = *t;
    } else {
        r.error = "unknown value kind '" + Excerpt(*kind) + "' (int, float or string)";
    }
    r.End();
}
}  // namespace

// The inverse of Tokens::Next for quoted text. The result holds no raw line break, so any text
// stays within its line of the recording; an empty text becomes a pair of quotes and still counts
// as a word.
std::string Quote(const std::string& s) {
    std::string out = "\"";
    for (const char c : s) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                // The cast matters where char is signed: a UTF-8 byte such as 0xc3 would be
                // negative, fall below 0x20 and be escaped. With it, bytes from 0x80 up pass
                // unchanged, while 0x1b becomes \x1b.
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned char>(c));
                    out += buf;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

// Kinds are matched by name, so the two enums may be ordered differently; acceleration becomes
// tilt. Focus, pause, axis and probe have no counterpart in this switch and need a RecordedEvent
// made elsewhere.
RecordedEvent FromInput(const Input::Event& e, int64_t frame) {
    RecordedEvent r;
    r.frame = frame;
    r.a = e.a;
    r.b = e.b;
    r.v = e.v;
    switch (e.kind) {
        case Input::Event::Kind::PointerDown:
            r.kind = Kind::PointerDown;
            break;
        case Input::Event::Kind::PointerUp:
            r.kind = Kind::PointerUp;
            break;
        case Input::Event::Kind::PointerMove:
            r.kind = Kind::PointerMove;
            break;
        case Input::Event::Kind::Key:
            r.kind = Kind::Key;
            break;
        case Input::Event::Kind::Touch:
            r.kind = Kind::Touch;
            break;
        case Input::Event::Kind::Acceleration:
            r.kind = Kind::Tilt;
            break;
    }
    return r;
}

std::string HeaderText(const Recording& r) {
    std::string s = "cornerline-input " + std::to_string(r.version) + "\n";
    // The reader skips lines that start with '#', so this help for a human does not affect
    // parsing.
    s += "# Lines: FRAME KIND VALUES, fed before that frame (counted from 0). Positions: pixels from the bottom-left.\n"
         "# Kinds: down/up BUTTON X Y, move X Y, key NAME 1|0, touch FINGER PHASE X Y, tilt X Y Z (g), focus 1|0,\n"
         "# pause 1|0, probe 1|0 (the connection check's answer), axis VALUE (\"Horizontal\" after it; checked).\n";
    s += "seed " + std::to_string(r.seed) + "\n";
    s += "step " + StepText(r.step) + "\n";
    s += "game " + Quote(r.gameVersion) + "\n";
    s += "screen " + std::to_string(r.width) + " " + std::to_string(r.height) + "\n";
    s += "scene " + Quote(r.scene) + "\n";
    // Written without quotes, so the date must not contain blanks. An empty one would be reported
    // as missing when the file is read.
    s += "date " + r.date + "\n";
    for (const StoredValue& v : r.store) {
        switch (v.kind) {
            case StoredValue::Kind::Int:
                s += "store int " + Quote(v.key) + " " + std::to_string(v.number) + "\n";
                break;
            case StoredValue::Kind::Float:
                s += "store float " + Quote(v.key) + " " + Num(v.real) + "\n";
                break;
            case StoredValue::Kind::String:
                s += "store string " + Quote(v.key) + " " + Quote(v.text) + "\n";
                break;
        }
    }
    // The two flags stand between the quoted texts: a consumable, completed purchase has "1 1"
    // there.
    for (const Receipt& p : r.receipts)
        s += "receipt " + Quote(p.productId) + " " + Quote(p.transactionId) + (p.consumable ? " 1" : " 0") +
             (p.state == Receipt::State::Complete ? " 1 " : " 0 ") + Quote(p.purchased) + "\n";
    for (const ScoreEntry& e : r.scores)
        s += "score " + Quote(e.board) + " " + Quote(e.player) + " " + std::to_string(e.score) + " " + Quote(e.date) +
             "\n";
    return s + "begin\n";
}

// One event as a line with its newline. A press of button 0 at (270, 240) in frame 12 becomes "12
// down 0 270 240".
std::string EventLine(const RecordedEvent& e) {
    std::string s = std::to_string(e.frame) + " " + std::string(kKindNames[static_cast<int>(e.kind)]);
    const auto xy = [&] { return " " + Num(e.v.x) + " " + Num(e.v.y); };
    switch (e.kind) {
        case Kind::PointerDown:
        case Kind::PointerUp:
            s += " " + std::to_string(e.a) + xy();
            break;
        case Kind::PointerMove:
            s += xy();
            break;
        case Kind::Key: {
            // A key number outside the table becomes place 0, "None", so the lookup stays inside
            // the array.
            const int k = e.a >= 0 && e.a < static_cast<int>(kKeyNames.size()) ? e.a : 0;
            s += " " + std::string(kKeyNames[k]) + (e.b ? " 1" : " 0");
            break;
        }
        case Kind::Touch: {
            // An unknown phase is written as number 4, "canceled".
            const int p = e.b >= 0 && e.b < static_cast<int>(kPhaseNames.size()) ? e.b : 4;
            s += " " + std::to_string(e.a) + " " + std::string(kPhaseNames[p]) + xy();
            break;
        }
        case Kind::Tilt:
            s += xy() + " " + Num(e.v.z);
            break;
        case Kind::Focus:
        case Kind::Pause:
        case Kind::Probe:
            s += e.a ? " 1" : " 0";
            break;
        case Kind::Axis:
            s += " " + Num(e.v.x);
            break;
    }
    return s + "\n";
}

// `frames` is a count while event frames are numbered from 0, so after an event in frame 99 the
// reader wants at least 100.
std::string EndLine(int64_t frames) { return "end " + std::to_string(frames) + "\n"; }

namespace {
// TooLong is separate from End so that the parser can report the line instead of taking it for the
// end of the file.
enum class LineRead { Line, End, TooLong };

bool IsBlank(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

// One line without its newline, never longer than kMaxLineBytes: a file with no newline in it
// (a device, a binary) must not grow a line without end.
LineRead ReadLine(std::istream& in, std::string& line) {
    line.clear();
    // Reads the buffer directly and leaves the stream's state flags as they are; the end shows
    // only in the return value.
    std::streambuf* buffer = in.rdbuf();
    if (!buffer) return LineRead::End;
    for (;;) {
        const int c = buffer->sbumpc();
        // A last line without a newline still counts as a line.
        if (c == std::char_traits<char>::eof()) return line.empty() ? LineRead::End : LineRead::Line;
        if (c == '\n') return LineRead::Line;
        // Tested after the newline, so a line of exactly 65536 characters passes. On TooLong the
        // rest of the line is still in the stream, and the caller must not read on.
        if (line.size() >= kMaxLineBytes) return LineRead::TooLong;
        line.push_back(static_cast<char>(c));
    }
}
}  // namespace

// Clears `out` first and fills it while reading, so after false it may hold part of a recording.
// `n` counts blank lines and comments too, which makes the number in a message match the one an
// editor shows.
bool ParseRecording(std::istream& in, Recording& out, std::string& error) {
    out = Recording{};
    std::string line;
    int n = 0;
    const auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(n) + ": " + what;
        return false;
    };
    bool tooLong = false;
    const auto next = [&] {
        const LineRead read = ReadLine(in, line);
        if (read == LineRead::End) return false;
        ++n;
        tooLong = read == LineRead::TooLong;
        // True for a line that is too long as well, so that it is counted and the error names the
        // right line.
        return true;
    };
    const std::string longLine = "the line is longer than " + std::to_string(kMaxLineBytes) + " characters";
    // The version line comes first, before anything else is trusted.
    while (next()) {
        if (tooLong) return fail(longLine);
        // Takes files whose lines end in CR LF.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A '#' starts a comment only as the first character of the line, not after blanks.
        if (IsBlank(line) || line[0] == '#') continue;
        LineReader r(line);
        const auto magic = r.Word("format name");
        if (!magic || *magic != "cornerline-input")
            return fail("not a cornerline input recording (it starts '" + Excerpt(line) + "')");
        const int64_t version = r.Int("format version", 0, INT32_MAX);
        r.End();
        if (!r.error.empty()) return fail(r.error);
        if (version != kRecordingVersion)
            return fail("format version " + std::to_string(version) + " is not supported (this build reads version " +
                        std::to_string(kRecordingVersion) + ")" +
                        (version < kRecordingVersion
                             ? "; it was recorded by an older build, which played differently: record it again"
                             : ""));
        out.version = static_cast<int>(version);
        break;
    }
    if (n == 0 || out.version != kRecordingVersion) return fail("the file is empty");

    bool seed = false, step = false, date = false, begun = false, ended = false;
    // Starting at 0 makes the idle limit apply to the stretch before the first event too.
    int64_t lastFrame = 0;
    int64_t idleFrames = 0;  // the most frames a run may go without an event
    while (next()) {
        if (tooLong) return fail(longLine);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (IsBlank(line) || line[0] == '#') continue;
        // Blank lines and comments were skipped above and may still follow the end.
        if (ended) return fail("text after the 'end' line");
        LineReader r(line);
        if (begun) {
            if (line.rfind("end", 0) == 0) {
                r.Word("end");
                // With events the count must exceed the last event's frame, since that frame has
                // to run; without events even 0 is allowed. The lower bound also keeps the
                // difference below from going negative.
                out.frames = r.Int("frame count", lastFrame + (out.events.empty() ? 0 : 1), INT32_MAX);
                r.End();
                if (!r.error.empty()) return fail(r.error);
                if (out.frames - lastFrame > idleFrames)
                    return fail("the run would go on for " + std::to_string(out.frames - lastFrame) +
                                " frames after its last event; a recording idles at most an hour");
                ended = true;
                continue;
            }
            RecordedEvent e;
            e.line = n;
            e.frame = r.Int("frame number", 0, INT32_MAX);
            // An equal frame is fine, as several events can belong to one frame. Each check first
            // looks for an earlier error, so the first fault is the one reported.
            if (r.error.empty() && e.frame < lastFrame)
                r.error = "frame " + std::to_string(e.frame) + " comes after frame " + std::to_string(lastFrame) +
                          "; frames must not go back";
            if (r.error.empty() && e.frame - lastFrame > idleFrames)
                r.error = "frame " + std::to_string(e.frame) + " comes more than an hour after frame " +
                          std::to_string(lastFrame);
            if (r.error.empty()) ReadEvent(r, e);
            if (!r.error.empty()) return fail(r.error + " in '" + Excerpt(line, 80) + "'");
            lastFrame = e.frame;
            out.events.push_back(e);
            continue;
        }
        const auto word = r.Word("header field");
        // A line of blanks has no word; an unclosed quote has no word either.
        if (!word) return fail(r.error);
        if (*word == "seed") {
            // LineReader::Int is signed, and a seed may use all 64 bits, so it is converted on its
            // own.
            const auto t = r.Word("seed");
            if (t && !ToUInt(*t, out.seed)) r.error = "seed must be a whole number (got '" + Excerpt(*t) + "')";
            seed = true;
        } else if (*word == "step") {
            out.step = r.Float("frame step");
            if (r.error.empty() && !(out.step > 0.f && out.step <= 0.25f))
                r.error = "frame step must be above 0 and at most 0.25 s";
            step = true;
        } else if (*word == "game") {
            if (auto t = r.Word("game version")) out.gameVersion = *t;
        } else if (*word == "screen") {
            out.width = static_cast<int>(r.Int("screen width", 64, 16384));
            out.height = static_cast<int>(r.Int("screen height", 64, 16384));
        } else if (*word == "scene") {
            if (auto t = r.Word("scene name")) out.scene = *t;
        } else if (*word == "store") {
            StoredValue v;
            ReadStored(r, v);
            // Added even when reading failed; the error test at the end of the loop then ends the
            // parse.
            out.store.push_back(std::move(v));
        } else if (*word == "receipt") {
            Receipt p;
            ReadReceipt(r, p);
            out.receipts.push_back(std::move(p));
        } else if (*word == "score") {
            ScoreEntry e;
            ReadScore(r, e);
            out.scores.push_back(std::move(e));
        } else if (*word == "date") {
            const auto t = r.Word("date");
            CalendarDate d;
            // `d` serves only for the check; the recording keeps the date as text.
            if (t && !Calendar::ParseDate(*t, d)) r.error = "date must be a real day as YYYY-MM-DD (got '" + *t + "')";
            if (t) out.date = *t;
            date = true;
        } else if (*word == "begin") {
            // Header fields may come in any order before "begin". The screen needs no flag: a
            // width that was read is at least 64, so 0 means its line has not come.
            if (!seed || !step || out.width == 0 || !date)
                r.error = "the header needs 'seed', 'step', 'screen' and 'date' before 'begin'";
            // From here on lines are read as events. The idle limit is worked out now because it
            // needs the step: 0.25 s gives 14400 frames, 1/60 s gives 216000.
            begun = true;
            // A tiny step makes a huge count: it stops at the largest frame number there is.
            idleFrames = static_cast<int64_t>(
                std::min(std::ceil(kMaxIdleSeconds / static_cast<double>(out.step)), static_cast<double>(INT32_MAX)));
        } else {
            r.error = "unknown header field '" + Excerpt(*word) + "'";
        }
        // The store, receipt and score readers have called End already; a second call finds
        // nothing left and changes nothing.
        r.End();
        if (!r.error.empty()) return fail(r.error);
    }
    // Tested before `ended`, because a file without "begin" cannot have reached its "end" either
    // and this message is the more exact one.
    if (!begun) return fail("the recording has no 'begin' line");
    if (!ended) return fail("the recording ends without its 'end' line (was it cut short?)");
    return true;
}
