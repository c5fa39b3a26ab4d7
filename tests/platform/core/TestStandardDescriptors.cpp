/*
 * Checks that OpenStandardDescriptors puts the null device on whichever of descriptors 0, 1 and 2
 * are closed, leaves the open ones as they were, and throws ESystemError when the null device
 * cannot be opened. The tests close descriptors of the test process itself. The copies saved for
 * restoring them also show that an open descriptor still refers to its former file.
 */
#include "core/ESystemError.h"
#include "core/StandardDescriptors.h"
#include "support/OpenDescriptors.h"
#include "support/TFakeSystemCalls.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct stat Status(int Fd) {
    struct stat Info {};
    EXPECT_EQ(::fstat(Fd, &Info), 0) << "descriptor " << Fd << ": " << std::strerror(errno);
    return Info;
}

bool SameFile(const struct stat& A, const struct stat& B) {
    // An inode number is unique only within its device, so both have to match.
    return A.st_dev == B.st_dev && A.st_ino == B.st_ino;
}

// Closes some of our standard descriptors for one scope, and puts all three back afterwards.
class TClosedStandardDescriptors {
public:
    explicit TClosedStandardDescriptors(const std::set<int>& Closed) {
        for (int Fd = 0; Fd < 3; ++Fd) {
            // All three copies are made before the first close, because a closed descriptor cannot
            // be copied. Numbering them from 10 keeps the copies out of the slots under test.
            Saved_[Fd] = ::fcntl(Fd, F_DUPFD_CLOEXEC, 10);
            EXPECT_GE(Saved_[Fd], 10) << std::strerror(errno);
        }
        for (const int Fd : Closed)
            ::close(Fd);
    }
    TClosedStandardDescriptors(const TClosedStandardDescriptors&) = delete;
    TClosedStandardDescriptors& operator=(const TClosedStandardDescriptors&) = delete;
    ~TClosedStandardDescriptors() {
        // dup2 closes whatever occupies the slot by then, such as the null device a test had
        // opened there.
        for (int Fd = 0; Fd < 3; ++Fd) {
            ::dup2(Saved_[Fd], Fd);
            ::close(Saved_[Fd]);
        }
    }

    [[nodiscard]] int Saved(int Fd) const { return Saved_[Fd]; }

private:
    int Saved_[3] = {-1, -1, -1};
};

} // namespace

TEST(OpenStandardDescriptors, OpensTheNullDeviceWhereOneIsClosed) {
    const std::set<int> Cases[] = {{}, {0}, {1}, {2}, {0, 2}, {0, 1, 2}};
    struct stat Null {};
    ASSERT_EQ(::stat("/dev/null", &Null), 0);
    for (const std::set<int>& Closed : Cases) {
        SCOPED_TRACE(testing::PrintToString(Closed));
        const TClosedStandardDescriptors Scope(Closed);
        // Counted with the saved copies already open and the chosen descriptors already closed, so
        // the difference is what the call itself opens: two for {0, 2}.
        const std::size_t Before = OpenDescriptors();
        OpenStandardDescriptors();
        // Nothing else was opened.
        EXPECT_EQ(OpenDescriptors(), Before + Closed.size());
        for (int Fd = 0; Fd < 3; ++Fd) {
            SCOPED_TRACE(Fd);
            if (Closed.contains(Fd)) {
                EXPECT_TRUE(SameFile(Status(Fd), Null));
                // Passed on to the programs we start, as standard descriptors are.
                EXPECT_EQ(::fcntl(Fd, F_GETFD) & FD_CLOEXEC, 0);
            } else {
                EXPECT_TRUE(SameFile(Status(Fd), Status(Scope.Saved(Fd))));
            }
        }
    }
}

TEST(OpenStandardDescriptors, ThrowsWhenTheNullDeviceCannotBeOpened) {
    // One descriptor has to be closed, or the call would have nothing to open and the fault would
    // not be met.
    const TClosedStandardDescriptors Scope({2});
    const TFakeSystemCalls Calls({.Failing = TFaults::TCall::Open, .Error = ENOENT});
    try {
        OpenStandardDescriptors();
        ADD_FAILURE() << "no exception";
    } catch (const ESystemError& Failure) {
        EXPECT_EQ(Failure.Message(), "open(/dev/null): " + std::string(std::strerror(ENOENT)));
        EXPECT_EQ(Failure.Error(), ENOENT);
    }
}
