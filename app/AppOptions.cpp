/*
 * Turns the command line into an AppOptions in two passes. CLI11 first splits the arguments and
 * fills the plain fields, while values that need a stricter check land in local strings. The
 * second pass checks those strings, refuses options that contradict each other and stops at the
 * first mistake with a message on stderr and exit code 2. An empty optional tells the caller to go
 * on; after any other result `out` may be only partly filled.
 */
#include "app/AppOptions.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <regex>

#include "app/TerminalText.h"

namespace {
// A plain decimal number: no sign, no base prefix, no octal reading of a leading zero.
bool ReadDecimal(const std::string& text, uint64_t lo, uint64_t hi, uint64_t& out) {
    // The largest uint64_t, 18446744073709551615, has 20 digits, so longer text is refused
    // outright, even a small number padded with zeros.
    if (text.empty() || text.size() > 20 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    // Twenty digits can still overflow: 99999999999999999999 comes back with an error in `ec`
    // instead of wrapping. `out` may hold a number outside lo..hi when the result is false, so
    // callers use it only after true.
    const auto r = std::from_chars(text.data(), text.data() + text.size(), out, 10);
    return r.ec == std::errc() && r.ptr == text.data() + text.size() && out >= lo && out <= hi;
}

// Returns the exit code as well as printing, so a check can end with `return Wrong(...)`.
int Wrong(const std::string& message) {
    std::fprintf(stderr, "cornerline: %s\n", TerminalText(message).c_str());
    return 2;
}
}  // namespace

std::optional<int> ParseOptions(int argc, char** argv, AppOptions& out) {
    CLI::App app{"Cornerline - a one-touch 3D driving game. Hold to drift, release to turn."};
    app.set_version_flag("--version", std::string("cornerline ") + kGameVersion);
    // Bound as text so that ReadDecimal and the pattern for the size decide what counts as a
    // number, not the library's own conversion.
    std::string size, seedText, framesText;
    app.add_flag("--fullscreen", out.fullscreen, "Start in fullscreen");
    // The option pointers are kept because count() tells an option given an empty value from one
    // that was not given; the bound string is empty in both cases.
    auto* sizeOption = app.add_option("--size", size, "Window size as WIDTHxHEIGHT (default 540x960)");
    auto* dataDir =
        app.add_option("--data-dir", out.dataDir, "Folder for saved progress (default $XDG_DATA_HOME/cornerline)");
    auto* seed =
        app.add_option("--seed", seedText, "Seed for the random numbers (a run repeats exactly)")->type_name("N");
    app.add_flag("--headless", out.headless, "No window and no sound; print a summary when done");
    auto* frames = app.add_option("--frames", framesText, "Stop after N frames (1 to 100000000)")->type_name("N");
    auto* screenshot = app.add_option("--screenshot", out.screenshot, "Write a PNG of the last frame to FILE and exit");
    app.add_flag("--verbose", out.verbose, "Print the game's log lines");
    auto* scene = app.add_option("--scene", out.scene, "Start in this scene");
    auto* record =
        app.add_option("--record", out.record, "Write every input of the run to FILE (a text file, one event a line)")
            ->type_name("FILE");
    auto* replay =
        app.add_option("--replay", out.replay, "Play the run recorded in FILE again, exactly")->type_name("FILE");
    app.add_option("--connection-probe", out.connectionProbe,
                   "Web address (http or https) the store asks to see whether the network is there; "
                   "without it the game is offline")
        ->type_name("URL");
    std::string date;
    app.add_option("--date", date,
                   "Play as if today were this day (YYYY-MM-DD): the day counter and its vehicle goal read it")
        ->type_name("YYYY-MM-DD");
    std::string noise;
    // With zero or one value allowed, a bare --autoplay still counts as given and leaves `noise`
    // empty.
    auto* autoplay =
        app.add_option("--autoplay", noise,
                       "A bot plays in a store of its own unless --data-dir is given (attract mode; headless a "
                       "soak). --autoplay=NOISE_MS adds a Gaussian timing error of that many milliseconds to "
                       "every press and release (default 60 in a window, 0 headless)")
            ->expected(0, 1)
            ->type_name("[=NOISE_MS]");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // Help and version requests are ParseErrors too, so their handlers must stand before the
        // general one. exit() prints the text and returns 0 for them.
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "cornerline: %s\nRun 'cornerline --help' for the options.\n", e.what());
        return 2;
    }
    // An option given an empty value is a mistake, not a wish for the default.
    for (const auto* option : {sizeOption, dataDir, screenshot, scene, record, replay, seed, frames})
        if (option->count() > 0 && option->as<std::string>().empty())
            return Wrong(option->get_name() + " wants a value, and it was given an empty one");
    // Zero is a valid seed, so a flag of its own has to tell "--seed 0" from no seed at all.
    out.seedGiven = seed->count() > 0;
    if (out.seedGiven && !ReadDecimal(seedText, 0, std::numeric_limits<uint64_t>::max(), out.seed))
        return Wrong("--seed wants a whole number from 0 to 18446744073709551615 (got '" + Excerpt(seedText) + "')");
    if (frames->count() > 0) {
        uint64_t n = 0;
        if (!ReadDecimal(framesText, 1, 100000000, n))
            return Wrong("--frames wants a whole number from 1 to 100000000 (got '" + Excerpt(framesText) + "')");
        // At most 100000000 after the check, so the value fits an int.
        out.frames = static_cast<int>(n);
    }
    if (autoplay->count() > 0) {
        out.autoplay = true;
        // A bare --autoplay: a person's timing in a window (an attract mode that sometimes fails),
        // none headless.
        out.autoplayNoiseMs = out.headless ? 0.f : kAutoplayNoiseMs;
        char* end = nullptr;
        if (!noise.empty()) out.autoplayNoiseMs = std::strtof(noise.c_str(), &end);
        // The number must use up the whole text: "60ms" stops at the 'm' and is refused. The range
        // is a negated test because strtof also reads "nan", for which both comparisons are false.
        if (!noise.empty() &&
            (end != noise.c_str() + noise.size() || !(out.autoplayNoiseMs >= 0.f && out.autoplayNoiseMs <= 10000.f))) {
            std::fprintf(stderr,
                         "cornerline: --autoplay=NOISE_MS wants a number of milliseconds from 0 to 10000 (got '%s')\n",
                         noise.c_str());
            return 2;
        }
    }
    if (!out.replay.empty()) {
        // The recording says how the run was set up; anything else would make it another run.
        const char* clash = out.autoplay          ? "--autoplay"
                            : !out.record.empty() ? "--record"
                            : out.seedGiven       ? "--seed"
                            : !size.empty()       ? "--size"
                            : !out.scene.empty()  ? "--scene"
                            : !date.empty()       ? "--date"
                                                  : nullptr;
        if (clash) {
            std::fprintf(stderr, "cornerline: --replay cannot go with %s; the recording sets the run up\n", clash);
            return 2;
        }
    }
    if (!date.empty()) {
        CalendarDate d;
        if (!Calendar::ParseDate(date, d)) {
            std::fprintf(stderr,
                         "cornerline: --date wants a real day as YYYY-MM-DD, for example 2025-01-31 (got '%s')\n",
                         date.c_str());
            return 2;
        }
        out.date = d;
    }
    if (!size.empty()) {
        // Two to five digits a side keep std::stoi from overflowing, but they still let through
        // 99999x10, which the range check below refuses.
        static const std::regex kSize(R"(^(\d{2,5})x(\d{2,5})$)");
        std::smatch m;
        if (!std::regex_match(size, m, kSize)) {
            std::fprintf(stderr, "cornerline: --size wants WIDTHxHEIGHT, for example 540x960 (got '%s')\n",
                         size.c_str());
            return 2;
        }
        out.width = std::stoi(m[1]);
        out.height = std::stoi(m[2]);
        if (out.width < 64 || out.height < 64 || out.width > 16384 || out.height > 16384) {
            std::fprintf(stderr, "cornerline: --size must be between 64x64 and 16384x16384\n");
            return 2;
        }
    }
    if (!out.connectionProbe.empty()) {
        // The scheme may be in either case and needs at least one host character after it. An '@'
        // is refused in the host part but allowed after the first '/', '?' or '#'; white space is
        // refused everywhere.
        static const std::regex kWeb(R"(^[Hh][Tt][Tt][Pp][Ss]?://[^\s/?#@]+([/?#][^\s]*)?$)");
        if (!std::regex_match(out.connectionProbe, kWeb)) {
            std::fprintf(stderr,
                         "cornerline: --connection-probe wants an http:// or https:// address without spaces "
                         "(got '%s')\n",
                         out.connectionProbe.c_str());
            return 2;
        }
    }
    if (!out.screenshot.empty() && out.headless) {
        std::fprintf(stderr, "cornerline: --screenshot needs a renderer; it cannot go with --headless\n");
        return 2;
    }
    return std::nullopt;
}
