// Secrets in memory: the bytes are zero once wiped, spare capacity
// included, and the process is not dumpable while a scope lives.

#include <gtest/gtest.h>

#include <sys/prctl.h>

#include <string>

#include "platform/secrets/secret_memory.h"

using namespace conferencia::secrets;

namespace {

// What the kernel consults before it writes a core file.
int dumpable() { return ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0); }

bool allZero(const char *bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        if (bytes[i] != '\0') return false;
    return true;
}

TEST(Wipe, ClearsEveryByteOfTheBufferAndKeepsItAllocated) {
    struct Case {
        const char *name;
        std::string value;
    };
    const Case cases[] = {
        {"short (inside the string)", "s3nh@"},
        {"long (on the heap)", std::string(200, 'k')},
    };
    for (const Case &c : cases) {
        std::string secret = c.value;
        const char *buffer = secret.data();
        const std::size_t capacity = secret.capacity();
        wipe(secret);
        EXPECT_TRUE(secret.empty()) << c.name;
        EXPECT_EQ(secret.data(), buffer) << c.name << ": the buffer must not be freed unwiped";
        EXPECT_TRUE(allZero(buffer, capacity)) << c.name;
    }
}

// A shorter value assigned over a password leaves the password's tail in
// the spare capacity: wipe() clears that too.
TEST(Wipe, ClearsWhatAShorterValueLeftBehind) {
    std::string text = "SET ROLE NORVA_USER IDENTIFIED BY \"uma-senha-comprida-demais\"";
    text = "BEGIN NULL; END;";
    const char *buffer = text.data();
    const std::size_t capacity = text.capacity();
    ASSERT_NE(std::string(buffer + text.size() + 1, capacity - text.size() - 1).find("comprida"), std::string::npos)
        << "the tail is there before";
    wipe(text);
    EXPECT_TRUE(allZero(buffer, capacity));
}

TEST(Secret, IsWipedAfterUseAndWhenMoved) {
    std::string source(40, 'p');
    Secret secret(std::move(source));
    EXPECT_EQ(secret.value(), std::string(40, 'p'));
    const char *buffer = secret.value().data();
    Secret moved(std::move(secret));
    EXPECT_TRUE(secret.empty());
    EXPECT_EQ(moved.value().data(), buffer);
    moved.wipe();
    EXPECT_TRUE(moved.empty());
    EXPECT_TRUE(allZero(buffer, 40));

    std::string shortSource = "curta";
    const char *inside = shortSource.data();
    Secret fromShort(std::move(shortSource));
    EXPECT_EQ(fromShort.value(), "curta");
    EXPECT_TRUE(allZero(inside, 5)) << "the moved-from string kept its own copy";
}

TEST(UndumpableScope, ProcessIsNotDumpableWhileAnyScopeLives) {
    ASSERT_EQ(::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 1) << "tests start dumpable";
    {
        UndumpableScope outer;
        EXPECT_EQ(dumpable(), 0);
        {
            UndumpableScope inner;
            EXPECT_EQ(dumpable(), 0);
        }
        EXPECT_EQ(dumpable(), 0) << "the outer scope still lives";
    }
    EXPECT_EQ(dumpable(), 1) << "the flag is what it was before";
}

// A process made undumpable by someone else stays so.
TEST(UndumpableScope, KeepsAFlagThatWasAlreadyOff) {
    ASSERT_EQ(::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0), 0);
    { UndumpableScope scope; }
    EXPECT_EQ(dumpable(), 0);
    ASSERT_EQ(::prctl(PR_SET_DUMPABLE, 1, 0, 0, 0), 0);
}

}  // namespace
