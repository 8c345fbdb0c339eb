/*
 * Turns JSON text into typed, range-checked values and throws TableError at the first thing wrong.
 * A caller parses the text, then walks down the document with the object and array getters, giving
 * each call the path of the place it reads so that a message can point to it. The typed getters
 * look a key up, check its JSON type before converting it, and report a failed check through Fail.
 * The only state is the file name, so one reader serves the whole document and its calls can come
 * in any order.
 */
#pragma once
// Reads one JSON table with checks that name the file and the field of anything wrong
// (TableError). Shared by the content tables.
#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/track/TrackTables.h"
#include "engine/core/MathTypes.h"

namespace TrackTables {

using json = nlohmann::json;

// The reader remembers which file it reads, for the messages.
class TableReader {
public:
    explicit TableReader(std::string_view file) : file_(file) {}

    // Catching the library's base exception leaves callers with one error type to handle. The
    // result may be any JSON value, even a bare number, so the top level still has to go through
    // Object.
    json Parse(std::string_view text) const {
        try {
            return json::parse(text.begin(), text.end());
        } catch (const json::exception& e) {
            // Not only a syntax error: a number too big for a double is out_of_range (found by the
            // fuzzer; its cases are in fuzz/crashes).
            throw TableError(file_, "(document)", std::string("not valid JSON: ") + e.what());
        }
    }

    // Never returns, which is why the getters can use a pointer or value straight after a failed
    // check without an else branch.
    [[noreturn]] void Fail(const std::string& field, const std::string& problem) const {
        throw TableError(file_, field, problem);
    }

    // An empty path means the top of the document: ("", "sets") gives "sets", and ("sets[2]",
    // "name") gives "sets[2].name".
    static std::string Join(const std::string& path, std::string_view key) {
        return path.empty() ? std::string(key) : path + "." + std::string(key);
    }
    static std::string Index(const std::string& path, std::size_t i) { return path + "[" + std::to_string(i) + "]"; }

    const json& Object(const json& obj, std::string_view key, const std::string& path) const {
        return Object(Need(obj, key, path), Join(path, key));
    }

    // Hands back its own argument, so the result is valid only while the parsed document lives.
    // The same goes for what Need and Array return.
    const json& Object(const json& j, const std::string& path) const {
        if (!j.is_object()) Fail(path, "expected an object");
        return j;
    }

    // Rejects keys the table does not know, so a misspelt field is not silently ignored.
    void OnlyKeys(const json& obj, const std::string& path, std::initializer_list<std::string_view> keys) const {
        // Checks this level only; nested objects need their own call. Make sure of the type with
        // Object first, since only an object's iterators have keys.
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            // JSON has no comment syntax, so any object may carry a note in this field.
            if (it.key() == "comment") continue;
            if (std::find(keys.begin(), keys.end(), it.key()) == keys.end())
                Fail(Join(path, it.key()), "unknown field");
        }
    }

    // Null means the key is absent, or that `obj` is not an object. A key written with the JSON
    // value null is still found, so it fails the type checks instead of taking a fallback.
    const json* Find(const json& obj, std::string_view key) const {
        auto it = obj.find(std::string(key));
        return it == obj.end() ? nullptr : &*it;
    }

    const json& Need(const json& obj, std::string_view key, const std::string& path) const {
        const json* v = Find(obj, key);
        if (!v) Fail(Join(path, key), "missing");
        return *v;
    }

    const json& Array(const json& obj, std::string_view key, const std::string& path) const {
        const json& v = Need(obj, key, path);
        if (!v.is_array()) Fail(Join(path, key), "expected an array");
        return v;
    }

    // Both bounds are allowed values. The test is made on the double, before narrowing, so a
    // number just past a bound cannot round back into range.
    float Number(const json& v, const std::string& field, float lo, float hi) const {
        if (!v.is_number()) Fail(field, "expected a number");
        const double d = v.get<double>();
        if (!std::isfinite(d) || d < lo || d > hi)
            Fail(field, "out of range (" + Num(lo) + " to " + Num(hi) + "): " + v.dump());
        return static_cast<float>(d);
    }
    // The fallback stands in for an absent key only, and is returned without a range check. A
    // value that is present but wrong still fails.
    float Number(const json& obj, std::string_view key, const std::string& path, float lo, float hi,
                 std::optional<float> fallback = std::nullopt) const {
        const json* v = Find(obj, key);
        if (!v) {
            if (fallback) return *fallback;
            Fail(Join(path, key), "missing");
        }
        return Number(*v, Join(path, key), lo, hi);
    }

    // 3.0 is refused, because the parser stores it as a floating-point number. The range is tested
    // before narrowing to int: 4294967298 would otherwise turn into 2.
    int Integer(const json& obj, std::string_view key, const std::string& path, int lo, int hi) const {
        const json& v = Need(obj, key, path);
        if (!v.is_number_integer()) Fail(Join(path, key), "expected a whole number");
        const long long n = v.get<long long>();
        if (n < lo || n > hi)
            Fail(Join(path, key),
                 "out of range (" + std::to_string(lo) + " to " + std::to_string(hi) + "): " + v.dump());
        return static_cast<int>(n);
    }

    bool Bool(const json& obj, std::string_view key, const std::string& path) const {
        const json& v = Need(obj, key, path);
        if (!v.is_boolean()) Fail(Join(path, key), "expected true or false");
        return v.get<bool>();
    }

    bool Bool(const json& obj, std::string_view key, const std::string& path, bool fallback) const {
        const json* v = Find(obj, key);
        if (!v) return fallback;
        if (!v->is_boolean()) Fail(Join(path, key), "expected true or false");
        return v->get<bool>();
    }

    // An empty text in the table is an error, but a fallback is returned unchecked and may be
    // empty.
    std::string String(const json& obj, std::string_view key, const std::string& path,
                       std::optional<std::string> fallback = std::nullopt) const {
        const json* v = Find(obj, key);
        if (!v) {
            if (fallback) return *fallback;
            Fail(Join(path, key), "missing");
        }
        if (!v->is_string() || v->get<std::string>().empty()) Fail(Join(path, key), "expected a non-empty text");
        return v->get<std::string>();
    }

    // For "#ff8018" the pairs give 15 * 16 + 15 = 255, 8 * 16 + 0 = 128 and 1 * 16 + 8 = 24.
    // Digits may be upper or lower case.
    Color Colour(const json& obj, std::string_view key, const std::string& path) const {
        const std::string s = String(obj, key, path);
        auto hex = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        // Has to come before the loop, which reads characters 1 to 6.
        if (s.size() != 7 || s[0] != '#') Fail(Join(path, key), "expected a colour #rrggbb: " + s);
        int rgb[3];
        for (int i = 0; i < 3; ++i) {
            const int hi = hex(s[1 + 2 * i]), lo = hex(s[2 + 2 * i]);
            if (hi < 0 || lo < 0) Fail(Join(path, key), "expected a colour #rrggbb: " + s);
            rgb[i] = hi * 16 + lo;
        }
        return Color::Bytes(rgb[0], rgb[1], rgb[2]);
    }

    // A ground position: the second number is a z, kept in the vector's y.
    Vector2 Pair(const json& v, const std::string& field, float limit) const {
        if (!v.is_array() || v.size() != 2) Fail(field, "expected [x, z]");
        return {Number(v[0], field + "[0]", -limit, limit), Number(v[1], field + "[1]", -limit, limit)};
    }

    Vector3 Triple(const json& v, const std::string& field, float lo, float hi) const {
        if (!v.is_array() || v.size() != 3) Fail(field, "expected [w, h, d]");
        return {Number(v[0], field + "[0]", lo, hi), Number(v[1], field + "[1]", lo, hi),
                Number(v[2], field + "[2]", lo, hi)};
    }

    // Matches the text exactly, case included. The fallback covers an absent key only; an unlisted
    // word fails with the list of accepted ones.
    template <class E>
    E Choice(const json& obj, std::string_view key, const std::string& path,
             std::initializer_list<std::pair<std::string_view, E>> options,
             std::optional<E> fallback = std::nullopt) const {
        if (!Find(obj, key) && fallback) return *fallback;
        const std::string s = String(obj, key, path);
        for (const auto& [name, value] : options)
            if (name == s) return value;
        std::string names;
        for (const auto& o : options) names += (names.empty() ? "" : ", ") + std::string(o.first);
        Fail(Join(path, key), "'" + s + "' is not one of " + names);
    }

    // The position of a string field's value among `names`.
    template <std::size_t N>
    int IndexOf(const json& obj, std::string_view key, const std::string& path,
                const std::array<std::string_view, N>& names) const {
        // The result is a bare position, so reordering `names` changes what the same table means
        // to the caller.
        const std::string s = String(obj, key, path);
        for (std::size_t i = 0; i < N; ++i)
            if (names[i] == s) return static_cast<int>(i);
        std::string known;
        for (std::string_view n : names) known += (known.empty() ? "" : ", ") + std::string(n);
        Fail(Join(path, key), "unknown '" + s + "' (one of " + known + ")");
    }

    // An object placed at one point ("at": [x, z]) or as a row of evenly spaced copies ("line":
    // from, to, count); each placement of `base` goes onto `out`.
    template <class Placed>
    void Placements(const json& obj, const std::string& path, const Placed& base, float reach, int maxCount,
                    std::vector<Placed>& out) const {
        const json* at = Find(obj, "at");
        const json* line = Find(obj, "line");
        // The two tests are equal when both keys are given or neither is. Past this line exactly
        // one pointer is set, so `line` can be used once the `at` branch has returned.
        if ((at != nullptr) == (line != nullptr)) Fail(path, "give exactly one of 'at' and 'line'");
        if (at) {
            Placed o = base;
            o.at = Pair(*at, Join(path, "at"), reach);
            out.push_back(o);
            return;
        }
        const std::string lp = Join(path, "line");
        Object(*line, lp);
        OnlyKeys(*line, lp, {"from", "to", "count"});
        const Vector2 from = Pair(Need(*line, "from", lp), Join(lp, "from"), reach);
        const Vector2 to = Pair(Need(*line, "to", lp), Join(lp, "to"), reach);
        // The minimum of 2 keeps `count - 1` below from being zero.
        const int count = Integer(*line, "count", lp, 2, maxCount);
        for (int k = 0; k < count; ++k) {
            Placed o = base;
            // Both ends get a copy: from x = 0 to x = 6 with count 4, the fractions 0, 1/3, 2/3
            // and 1 give 0, 2, 4 and 6.
            o.at = from + (to - from) * (static_cast<float>(k) / static_cast<float>(count - 1));
            out.push_back(o);
        }
    }

protected:
    // std::to_string writes six decimals: "0.500000" becomes "0.5". "10.000000" is cut back to
    // "10." and then "10"; the point stops the trimming before it reaches the whole part's zero.
    static std::string Num(float f) {
        std::string s = std::to_string(f);
        s.erase(s.find_last_not_of('0') + 1);
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    }
    // An own copy, so the text given to the constructor need not outlive the reader.
    std::string file_;
};

}  // namespace TrackTables
