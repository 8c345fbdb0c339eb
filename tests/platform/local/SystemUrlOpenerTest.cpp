// Links reach the system opener as one argument and through no shell; only web addresses go out.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "engine/core/Debug.h"
#include "platform/local/SystemUrlOpener.h"

namespace fs = std::filesystem;

namespace {

// A folder put first on PATH holding a fake `xdg-open` that writes down the arguments it got.
class FakeOpener : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetQuiet(true);
        Debug::Clear();
        std::random_device rd;
        // create_directory returns false for a folder that already exists, so new numbers are
        // drawn until the folder belongs to this test alone.
        do dir = fs::temp_directory_path() / ("cl-opener-" + std::to_string(rd()));
        while (!fs::create_directory(dir));
        // The argument count and the first argument go to separate files, so an address split in
        // two would show up in argc. printf '%s' adds no newline, which lets the test compare
        // exact text.
        WriteOpener("xdg-open", "printf '%s' \"$#\" > \"$OUT/argc\"\nprintf '%s' \"$1\" > \"$OUT/argv1\"\n");
        WriteOpener("failing-opener", "exit 4\n");
        oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        // The folder goes in front of the old PATH: the fake is found before a real xdg-open, and
        // other programs stay reachable.
        setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);
        // The scripts run as child processes and learn from this variable where to write.
        setenv("OUT", dir.c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", oldPath.c_str(), 1);
        unsetenv("OUT");
        fs::remove_all(dir);
    }
    void WriteOpener(const std::string& name, const std::string& body) {
        const fs::path p = dir / name;
        // The stream is a temporary that closes at the end of this statement, so the script is
        // complete before it is made executable and started.
        std::ofstream(p) << "#!/bin/sh\n" << body;
        fs::permissions(p, fs::perms::owner_all);
    }
    // A file that does not exist reads as an empty string, so a check for "1" also fails when the
    // opener never ran.
    std::string Read(const std::string& name) const {
        std::ifstream in(dir / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir;
    std::string oldPath;
};

}  // namespace

TEST_F(FakeOpener, AnAddressWithShellSyntaxArrivesAsExactlyOneArgumentAndRunsNothing) {
    const std::string mark = (dir / "ran").string();
    // Each way of running a command has its own number, so a failure names the one that ran: 1 for
    // the semicolon, 2 for $( ), 3 for backticks, 4 for the pipe.
    const std::string url = "https://example.org/a b; touch " + mark + "1 ;$(touch " + mark + "2)`touch " + mark +
                            "3`|touch " + mark + "4&q='x'\"y\"";
    SystemUrlOpener opener;
    ASSERT_TRUE(opener.Open(url));
    // The files are read only after the opener has ended; before that they may be missing or half
    // written.
    opener.WaitForAll();
    EXPECT_EQ(Read("argc"), "1");
    EXPECT_EQ(Read("argv1"), url);
    for (const char* n : {"1", "2", "3", "4"}) EXPECT_FALSE(fs::exists(mark + n)) << "something ran: " << mark << n;
    EXPECT_FALSE(Debug::Contains("could not open"));
}

TEST_F(FakeOpener, OnlyWebAddressesGoOut) {
    const char* refused[] = {"file:///etc/passwd",
                             "FILE:/etc/passwd",
                             "javascript:alert(1)",
                             "ftp://example.org/",
                             "",
                             "http://",
                             "https:///path",
                             "-h",
                             "example.org",
                             "http://example.org/\nx",
                             "mailto:a@example.org"};
    SystemUrlOpener opener;
    for (const char* url : refused) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(SystemUrlOpener::IsWebAddress(url));
        EXPECT_FALSE(opener.Open(url));
    }
    // Without this wait, an opener started by mistake could write its file after the check below.
    opener.WaitForAll();
    EXPECT_FALSE(fs::exists(dir / "argc")) << "the opener never started";
    EXPECT_TRUE(Debug::Contains("only http and https addresses"));
    for (const char* url : {"HTTPS://Example.org", "http://127.0.0.1:8080/x?y=1#z"})
        EXPECT_TRUE(SystemUrlOpener::IsWebAddress(url)) << url;
}

TEST_F(FakeOpener, AMissingOrFailingOpenerIsLoggedAndTheGameGoesOn) {
    // No such program exists, so the start itself fails and Open can say so at once. The second
    // opener does start, so Open returns true and its exit code reaches the log only by the time
    // WaitForAll returns.
    SystemUrlOpener missing("cornerline-no-such-opener");
    EXPECT_FALSE(missing.Open("https://example.org/"));
    EXPECT_TRUE(Debug::Contains("cannot start"));

    SystemUrlOpener failing("failing-opener");
    EXPECT_TRUE(failing.Open("https://example.org/"));
    failing.WaitForAll();
    EXPECT_TRUE(Debug::Contains("could not open https://example.org/ (exit code 4)"));
}
