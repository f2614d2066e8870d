// Files the program is given are read whole, and anything but a regular
// file is refused before it is opened: a fifo is never waited on.

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/text/input_file.h"

using conferencia::text::readInputFile;

namespace {

class InputFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "input-file-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::filesystem::path folder_;
};

TEST_F(InputFileTest, ARegularFileIsReadWholeThroughALink) {
    const std::string bytes = "\xEF\xBB\xBFsenha=x\r\n" + std::string(200000, 'a');
    std::ofstream(folder_ / "a.ini", std::ios::binary) << bytes;
    std::filesystem::create_symlink("a.ini", folder_ / "link.ini");
    for (const char *name : {"a.ini", "link.ini"}) {
        const auto file = readInputFile((folder_ / name).string());
        ASSERT_TRUE(file.read()) << name << ": " << file.problem();
        EXPECT_EQ(file.bytes, bytes) << name;
        EXPECT_TRUE(S_ISREG(file.status.st_mode)) << name;
    }
}

TEST_F(InputFileTest, WhatIsNotARegularFileIsRefusedInOurWords) {
    ASSERT_EQ(::mkfifo((folder_ / "canal").c_str(), 0600), 0);
    std::filesystem::create_directory(folder_ / "pasta");
    std::filesystem::create_symlink("laco-b", folder_ / "laco-a");
    std::filesystem::create_symlink("laco-a", folder_ / "laco-b");
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = (folder_ / "sock").string();
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    struct Case {
        const char *name;
        std::string path;
        const char *problem;
    };
    const Case cases[] = {
        {"a fifo", (folder_ / "canal").string(), "é um canal (fifo), não um arquivo comum"},
        {"a folder", (folder_ / "pasta").string(), "é uma pasta, não um arquivo"},
        {"a device", "/dev/null", "é um dispositivo, não um arquivo comum"},
        {"a socket", socketPath, "é um socket, não um arquivo comum"},
        {"a loop of links", (folder_ / "laco-a").string(), "ligações simbólicas demais"},
        {"missing", (folder_ / "falta.ini").string(), "não existe"},
    };
    for (const Case &c : cases) {
        const auto started = std::chrono::steady_clock::now();
        const auto file = readInputFile(c.path);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2)) << c.name << ": waited";
        EXPECT_FALSE(file.read()) << c.name;
        EXPECT_TRUE(file.bytes.empty()) << c.name;
        EXPECT_NE(file.problem().find(c.problem), std::string::npos) << c.name << ": " << file.problem();
    }
    EXPECT_TRUE(readInputFile((folder_ / "falta.ini").string()).missing());
    ::close(sock);
}

}  // namespace
