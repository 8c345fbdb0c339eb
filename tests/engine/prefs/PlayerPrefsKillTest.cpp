#include "tests/engine/prefs/PrefsFixture.h"

#include <csignal>
#include <cstdlib>
#include <optional>

#include <sys/wait.h>
#include <unistd.h>

namespace prefs_test {
namespace {

// The writer cycles over kKeys keys; set number s writes key s % kKeys. Even keys hold the set
// number as an int, odd keys a text of varying length (up to a few pages) that names it.
constexpr long kKeys = 200;

std::string KeyOf(long s) { return "key" + std::to_string(s % kKeys); }
bool IsIntKey(long k) { return k % 2 == 0; }
std::string TextOf(long s) {
    return "set " + std::to_string(s) + ":" + std::string(static_cast<std::size_t>(s * 37 % 9000), char('a' + s % 26));
}

// Which set wrote this text, if it is exactly what some set writes.
std::optional<long> SetOfText(const std::string& text) {
    if (text.rfind("set ", 0) != 0) return std::nullopt;
    const long s = std::strtol(text.c_str() + 4, nullptr, 10);
    if (TextOf(s) != text) return std::nullopt;
    return s;
}

[[noreturn]] void Writer(const fs::path& dir, int confirmFd) {
    PlayerPrefs::ResetForTests();
    if (!PlayerPrefs::Open(dir)) _exit(2);
    for (long s = 0;; ++s) {
        if (IsIntKey(s % kKeys))
            PlayerPrefs::SetInt(KeyOf(s), static_cast<int>(s));
        else
            PlayerPrefs::SetString(KeyOf(s), TextOf(s));
        // As the end of a stage does: the checkpoint runs beside the writes that follow.
        if (s % 97 == 96) PlayerPrefs::Checkpoint();
        const char done = 1;
        if (write(confirmFd, &done, 1) != 1) _exit(3);
    }
}

class KillTest : public PrefsTest, public ::testing::WithParamInterface<long> {};

// The writer is killed after `confirmed` sets have returned; each of them must be in the file.
TEST_P(KillTest, EveryCompletedSetSurvivesSigkill) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(fds[0]);
        Writer(dir, fds[1]);
    }
    close(fds[1]);
    long confirmed = 0;
    char buffer[512];
    while (confirmed < GetParam()) {
        const ssize_t n = read(fds[0], buffer, std::min<long>(sizeof buffer, GetParam() - confirmed));
        if (n <= 0) break;
        confirmed += n;
    }
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer stopped on its own: " << status;
    ASSERT_EQ(confirmed, GetParam());

    Debug::Clear();
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    EXPECT_EQ(WarningCount(), 0u) << "a killed store is not damaged";
    for (long k = 0; k < kKeys; ++k) {
        const std::string key = KeyOf(k);
        SCOPED_TRACE(key);
        // The last confirmed set of this key; later sets may or may not have landed.
        const long last = confirmed - 1 - ((confirmed - 1 - k) % kKeys + kKeys) % kKeys;
        if (last < 0 && !PlayerPrefs::HasKey(key)) continue;
        ASSERT_TRUE(PlayerPrefs::HasKey(key));
        long found = -1;
        if (IsIntKey(k)) {
            found = PlayerPrefs::GetInt(key, -1);
        } else {
            const auto s = SetOfText(PlayerPrefs::GetString(key));
            ASSERT_TRUE(s.has_value()) << "text is not one that was written";
            found = *s;
        }
        EXPECT_EQ(found % kKeys, k);
        EXPECT_GE(found, last);
    }
    EXPECT_EQ(QuickCheck(File()), "ok");

    // And the store carries on normally.
    PlayerPrefs::SetInt("after", 1);
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("after"), 1);
}

// From the very first set, through the first full round, to several journal checkpoints.
INSTANTIATE_TEST_SUITE_P(ConfirmedSets, KillTest, ::testing::Values(1L, 57L, 200L, 333L, 1500L, 4000L));

}  // namespace
}  // namespace prefs_test
