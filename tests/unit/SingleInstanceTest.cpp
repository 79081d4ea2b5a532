/*
 * Runs several starts of the program against each other to check that one becomes the running
 * instance and the others hand it their argument. Further starts are forked children which report
 * through a pipe, while the test process keeps its event loop turning to serve them.
 * XDG_RUNTIME_DIR points to a temporary folder that the children inherit, so lock and socket are
 * private to each test. An instance has to claim its role first and listen afterwards, and several
 * tests stop between the two steps or fail there on purpose. The last tests check the block format
 * and the choice of the runtime folder directly, without processes.
 */
#include "app/SingleInstance.h"
#include "app/launch/HandoverBlock.h"
#include "app/launch/RuntimeFolder.h"

#include "TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using testing_support::spin;
using testing_support::waitUntil;
using Role = SingleInstance::Role;

namespace {

// These words cross the pipe as the first part of a child's report, and the tests compare against
// them literally.
const char* roleName(Role role) {
    switch (role) {
    case Role::Primary:
        return "Primary";
    case Role::HandedOver:
        return "HandedOver";
    case Role::Dropped:
        return "Dropped";
    }
    return "?";
}

// A forked process running body; what it reports comes back through a pipe. The parent keeps
// running its event loop meanwhile, so a SingleInstance of the parent can serve the child.
class Child {
public:
    using Report = std::function<void(const QByteArray&)>;
    // Only the child runs body, inside this constructor. If the pipe or the fork fails, pid_ is
    // not positive, exited() stays false, and waiting for a result ends in a timeout.
    explicit Child(const std::function<void(const Report&)>& body) {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        pid_ = ::fork();
        // The child leaves through _exit, so its copies of the test's objects are not destroyed
        // and cannot delete the temporary folder the parent still uses. Locals of body are
        // destroyed as usual, because body has returned by then.
        if (pid_ == 0) {
            ::close(fds[0]);
            body([fd = fds[1]](const QByteArray& bytes) {
                (void)!::write(fd, bytes.constData(), size_t(bytes.size()));
            });
            ::_exit(0);
        }
        ::close(fds[1]);
        // Non-blocking, so that reports() can return with what is there instead of halting the
        // event loop the child may be waiting for.
        readFd_ = fds[0];
        ::fcntl(readFd_, F_SETFL, O_NONBLOCK);
    }
    ~Child() {
        // exited() also collects a child that has ended, so the signal goes only to one still
        // running. The blocking wait afterwards leaves no zombie behind.
        if (pid_ > 0 && !exited()) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (readFd_ >= 0)
            ::close(readFd_);
    }
    // A process can be collected only once, so the outcome is remembered; a second waitpid would
    // fail and make an ended child look alive.
    bool exited() {
        if (!exited_ && pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == pid_)
            exited_ = true;
        return exited_;
    }
    void kill() {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        // Records that the child has been collected, so the destructor does not signal a process
        // number that may by then belong to another process.
        exited_ = true;
    }
    // Everything reported so far.
    QByteArray reports() {
        char buffer[512];
        ssize_t n;
        // Ends at 0 when the child has closed its end, or at -1 when the pipe is empty for now.
        // The pieces add up in reported_, so a text split over two reads is still found.
        while ((n = ::read(readFd_, buffer, sizeof buffer)) > 0)
            reported_.append(buffer, n);
        return reported_;
    }
    // The report may hold more than the text; containing it is enough. On a timeout the result is
    // false and the bytes stay available.
    bool waitForReport(const QByteArray& text, int timeoutMs = 10000) {
        return waitUntil([&] { return reports().contains(text); }, timeoutMs);
    }

private:
    pid_t pid_ = -1;
    int readFd_ = -1;
    bool exited_ = false;
    QByteArray reported_;
};

// A second start in a child: reports "<role> <elapsed ms>" once claim() returns.
std::unique_ptr<Child> claimInChild(const QByteArray& argument, const QByteArray& startupId = {}) {
    return std::make_unique<Child>([argument, startupId](const Child::Report& report) {
        // Started before the instance is built, so the reported time covers its construction as
        // well as the whole wait inside claim().
        QElapsedTimer clock;
        clock.start();
        SingleInstance instance;
        const Role role = instance.claim(argument, startupId);
        report(QByteArray(roleName(role)) + " " + QByteArray::number(clock.elapsed()));
    });
}

// The initial values stand for "no result": an empty role equals none of the role names, and -1
// fails the tests' lower bounds on time.
struct ClaimResult {
    QByteArray role;
    qint64 elapsedMs = -1;
};

ClaimResult resultOf(Child& child, int timeoutMs = 10000) {
    // Waits for the exit before reading. The pipe keeps its bytes after the child is gone, so the
    // report is complete by then: "HandedOver 512" splits into the role and 512 milliseconds.
    if (!waitUntil([&] { return child.exited(); }, timeoutMs))
        return {};
    const QList<QByteArray> parts = child.reports().split(' ');
    if (parts.size() != 2)
        return {};
    return {parts[0], parts[1].toLongLong()};
}

// A raw connection to the socket of the running instance, for peers that break the rules.
int connectRaw(const QByteArray& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must fit in sun_path with room for a final zero, which comes from the zeroed
    // address. The caller owns the descriptor returned and has to close it.
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// True once the other side has closed the connection.
bool closedByPeer(int fd) {
    char byte;
    // A result of 0 is an orderly close, and EAGAIN means open but silent. Other errors, such as a
    // reset, count as closed. A byte that was waiting is consumed and counts as open.
    const ssize_t n = ::recv(fd, &byte, 1, MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno != EAGAIN);
}

// Builds a path of exactly the given number of bytes, keeping 3 back for ".rm". For 300, the
// 11-byte start grows by 95 characters of three bytes to 296, ".rm" makes 299, and one "a" fills
// the rest.
QByteArray japanesePath(int bytes) {
    QByteArray path = "/home/user/";
    while (path.size() + 3 <= bytes - 3)
        path += "動";
    path += ".rm";
    return path + QByteArray(bytes - path.size(), 'a');
}

class SingleInstanceTest : public ::testing::Test {
protected:
    // Gives the test an empty runtime folder of its own, so it cannot meet an instance the user is
    // running. This has to happen before any claim in this process or a child.
    void SetUp() override {
        savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        ASSERT_TRUE(runtime.isValid());
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", savedRuntime); }

    // This process becomes the running instance, collecting what it is handed.
    void becomePrimary() {
        primary = std::make_unique<SingleInstance>();
        // An ASSERT here leaves only this helper, not the calling test. The role has to be Primary
        // before listen() is called.
        ASSERT_EQ(primary->claim("own.rm"), Role::Primary);
        ASSERT_TRUE(primary->listen());
        // The direct connection runs the slot inside the signal, so the text is recorded before
        // the sender is told that its argument was taken.
        QObject::connect(
            primary.get(), &SingleInstance::textReceived, primary.get(),
            [this](const QByteArray& text, const QByteArray& startupId) {
                received.append(text);
                startupIds.append(startupId);
            },
            Qt::DirectConnection);
    }
    QByteArray socketPath() const { return runtime.path().toUtf8() + "/PelmornoMutexDayo"; }

    QByteArray savedRuntime;
    QTemporaryDir runtime;
    // Declared after the runtime folder and therefore destroyed before it, so the instance can
    // still remove its socket from an existing folder.
    std::unique_ptr<SingleInstance> primary;
    QList<QByteArray> received;
    QList<QByteArray> startupIds;
};

TEST_F(SingleInstanceTest, SecondStartHandsItsArgumentOverWhole) {
    // The lengths lie around the 256-byte block size, where one byte more needs a larger block.
    // The Japanese path shows that length is counted in bytes, and the last case that an id can
    // spill into a further unit when the text leaves no room.
    const struct {
        const char* name;
        QByteArray argument;
        QByteArray startupId;
    } cases[] = {
        {"plain path", "/home/user/video/clip.rm", ""},
        {"no argument", "", ""},
        {"255 bytes, the classic block's limit", QByteArray(255, 'p'), ""},
        {"256 bytes, one past it", QByteArray(256, 'q'), ""},
        {"300 bytes of Japanese", japanesePath(300), ""},
        {"http url", "http://example.com/live.ram", ""},
        {"with the launcher's startup id", "/home/user/clip.rm", "openbox-123-host_TIME456"},
        {"only a startup id", "", "gio-launch-7_TIME8"},
        {"a text filling the unit and an id", QByteArray(254, 'r'), "next-unit_TIME1"},
    };
    becomePrimary();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        received.clear();
        startupIds.clear();
        auto child = claimInChild(c.argument, c.startupId);
        EXPECT_EQ(resultOf(*child).role, "HandedOver");
        // Stops the test here if nothing or too much arrived, since the next check reads the first
        // element.
        ASSERT_EQ(received.size(), 1);
        EXPECT_EQ(received[0], c.argument);
        EXPECT_EQ(startupIds, QList<QByteArray>{c.startupId});
    }
}

TEST_F(SingleInstanceTest, ArgumentTooLongForAnyBlockIsNotHandedOverCut) {
    becomePrimary();
    // A text as long as the largest block leaves no room for its terminating zero, so it cannot be
    // carried whole.
    auto child = claimInChild(QByteArray(handover::kMaxBlock, 'x'));
    EXPECT_EQ(resultOf(*child).role, "Dropped");
    // Gives the running instance time to deliver a shortened text, should one have been sent;
    // without the wait the list could be empty merely because it was checked too early.
    spin(100);
    EXPECT_TRUE(received.isEmpty());
}

TEST_F(SingleInstanceTest, SenderWaitsUntilTheSlotReturnedFromItsQuestion) {
    becomePrimary();
    // A question box: a nested event loop that lasts 500 ms.
    QObject::connect(
        primary.get(), &SingleInstance::textReceived, primary.get(),
        [](const QByteArray&) {
            // While this loop runs the signal has not returned, so the sender gets no answer. The
            // child's own clock must then show at least the 500 ms.
            QEventLoop question;
            QTimer::singleShot(500, &question, &QEventLoop::quit);
            question.exec();
        },
        Qt::DirectConnection);
    auto child = claimInChild("clip.rm");
    const ClaimResult result = resultOf(*child);
    EXPECT_EQ(result.role, "HandedOver");
    EXPECT_GE(result.elapsedMs, 500);
}

TEST_F(SingleInstanceTest, HandOverDuringAQuestionIsServedInsideIt) {
    becomePrimary();
    std::unique_ptr<Child> second;
    bool servedInside = false;
    QObject::connect(
        primary.get(), &SingleInstance::textReceived, primary.get(),
        [&](const QByteArray& text) {
            // This slot also runs for the second text, from inside the first call. Returning here
            // keeps it from starting yet another child and question.
            if (text != "first.rm")
                return;
            second = claimInChild("second.rm");
            QEventLoop question;
            // Only an upper limit in case the second start is never served; normally the poll
            // below ends the question as soon as that child has exited.
            QTimer::singleShot(5000, &question, &QEventLoop::quit);
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, &question, [&] {
                if (second->exited())
                    question.quit();
            });
            poll.start(10);
            question.exec();
            // Taken before the slot returns, so it proves that the second text arrived while the
            // first was still being handled, not after it.
            servedInside = received.contains("second.rm");
        },
        Qt::DirectConnection);
    auto first = claimInChild("first.rm");
    EXPECT_EQ(resultOf(*first).role, "HandedOver");
    ASSERT_TRUE(second);
    EXPECT_EQ(resultOf(*second).role, "HandedOver");
    EXPECT_TRUE(servedInside);
    // The collecting slot was connected first and Qt calls slots in connection order, so
    // "first.rm" is recorded before the question opens.
    EXPECT_EQ(received, (QList<QByteArray>{"first.rm", "second.rm"}));
}

TEST_F(SingleInstanceTest, SecondStartWaitsForARunningInstanceStillStartingUp) {
    primary = std::make_unique<SingleInstance>();
    // Holds the lock without a socket to connect to, the state of an instance that is still
    // starting.
    ASSERT_EQ(primary->claim(""), Role::Primary);
    auto child = claimInChild("early.rm");
    spin(1000);
    EXPECT_FALSE(child->exited()) << child->reports().constData();
    ASSERT_TRUE(primary->listen());
    // Connected before the event loop turns again, so the waiting child cannot be served before
    // there is a slot to record its text.
    QObject::connect(
        primary.get(), &SingleInstance::textReceived, primary.get(),
        [this](const QByteArray& text) { received.append(text); }, Qt::DirectConnection);
    EXPECT_EQ(resultOf(*child).role, "HandedOver");
    EXPECT_EQ(received, QList<QByteArray>{"early.rm"});
}

TEST_F(SingleInstanceTest, SecondStartGivesUpOnAnInstanceThatNeverListens) {
    primary = std::make_unique<SingleInstance>();
    ASSERT_EQ(primary->claim(""), Role::Primary);
    auto child = claimInChild("lost.rm");
    // Allows more than the usual ten seconds, because the child has to give up by itself; it must
    // have kept trying for at least five.
    const ClaimResult result = resultOf(*child, 20000);
    EXPECT_EQ(result.role, "Dropped");
    EXPECT_GE(result.elapsedMs, 5000);
}

TEST_F(SingleInstanceTest, EndedInstanceLeavesTheLockToTheNextStart) {
    becomePrimary();
    primary.reset();
    EXPECT_FALSE(QFile::exists(socketPath()));
    // Claiming Primary again in the same process works only if the destroyed instance really
    // released the lock.
    becomePrimary();
    auto child = claimInChild("after.rm");
    EXPECT_EQ(resultOf(*child).role, "HandedOver");
    EXPECT_EQ(received, QList<QByteArray>{"after.rm"});
}

TEST_F(SingleInstanceTest, OnlyThisUserReachesTheSocketAndNothingIsLeftBeside) {
    // Even under a umask that opens new files to everybody.
    const mode_t savedMask = ::umask(0);
    becomePrimary();
    ::umask(savedMask);
    struct stat status {};
    // lstat looks at the entry itself, so a link to a socket would not pass. With the umask
    // cleared, the 0700 can come only from the code under test.
    ASSERT_EQ(::lstat(socketPath().constData(), &status), 0);
    EXPECT_TRUE(S_ISSOCK(status.st_mode));
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    const auto entries = [this] {
        // QDir::System is needed for the listing to include the socket, which is neither a file
        // nor a folder.
        return QDir(runtime.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    };
    EXPECT_EQ(entries(), (QStringList{"PelmornoMutexDayo", "PelmornoMutexDayo.lock"}));
    primary.reset();
    // The lock file stays after a clean end; only the socket goes.
    EXPECT_EQ(entries(), QStringList{"PelmornoMutexDayo.lock"});
}

TEST_F(SingleInstanceTest, KilledInstanceBlocksNothing) {
    // A running instance that takes connections but never answers, then is killed, leaving
    // its socket file behind.
    const QByteArray path = socketPath();
    Child running([path](const Child::Report& report) {
        SingleInstance instance;
        if (instance.claim("") != Role::Primary)
            return;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        // A bare socket in place of listen(): the system completes connections up to the backlog,
        // but nobody reads them, so a sender gets through and then waits.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(fd, 8) != 0)
            return;
        report("listening");
        ::pause();
    });
    ASSERT_TRUE(running.waitForReport("listening"));

    // A sender waiting on it when it dies takes over: the lock is free again.
    auto waiting = claimInChild("waiting.rm");
    // Time for the sender to connect, so that it is really waiting on the instance when that is
    // killed.
    spin(300);
    EXPECT_FALSE(waiting->exited());
    // SIGKILL runs no destructors, so the socket file remains, while the system releases the dead
    // process's lock.
    running.kill();
    EXPECT_EQ(resultOf(*waiting).role, "Primary");

    // The child that took over claimed but never listened, so the dead instance's socket is still
    // in the way. Listening below has to cope with it.
    ASSERT_TRUE(QFile::exists(path));
    becomePrimary();
    auto next = claimInChild("next.rm");
    EXPECT_EQ(resultOf(*next).role, "HandedOver");
    EXPECT_EQ(received, QList<QByteArray>{"next.rm"});
}

TEST_F(SingleInstanceTest, PeersBreakingTheProtocolAreDroppedHarmlessly) {
    const struct {
        const char* name;
        QByteArray bytes;
        // True when the instance itself must hang up within a second. False means the connection
        // is still open then, because more bytes could follow, and the test closes it.
        bool closedByInstance;
    } cases[] = {
        {"no terminating zero within the bound", QByteArray(handover::kMaxBlock + 100, 'x'), true},
        {"block cut short", QByteArray("abc\0\0\0", 6), false},
        {"nothing at all", QByteArray(), false},
    };
    becomePrimary();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int fd = connectRaw(socketPath());
        ASSERT_GE(fd, 0);
        if (!c.bytes.isEmpty()) {
            // Sent without blocking, since the reader lives in this same thread: a blocking send
            // on a full buffer would never end.
            ASSERT_EQ(::send(fd, c.bytes.constData(), size_t(c.bytes.size()), MSG_DONTWAIT),
                      c.bytes.size());
        }
        EXPECT_EQ(waitUntil([&] { return closedByPeer(fd); }, 1000), c.closedByInstance);
        ::close(fd);
        // Lets the instance notice the closed connection before the next peer arrives.
        spin(50);
    }
    auto child = claimInChild("fine.rm");
    EXPECT_EQ(resultOf(*child).role, "HandedOver");
    // The broken peers left no trace: no partial text was delivered, and a proper sender is still
    // served.
    EXPECT_EQ(received, QList<QByteArray>{"fine.rm"});
}

TEST(HandoverBlock, LayoutAndBounds) {
    // A block needs the text, a zero, the id and another zero, so both lengths plus 2. 100 + 154 +
    // 2 = 256 just fits one unit, while 155 makes 257 and takes 512. 65534 + 2 fills the largest
    // block, and one byte more cannot be carried.
    const struct {
        std::size_t textLength;
        std::size_t idLength;
        std::size_t blockSize; // 0: cannot be carried
    } cases[] = {
        {0, 0, 256},       {1, 0, 256},     {254, 0, 256},   {255, 0, 512},
        {256, 0, 512},     {100, 154, 256}, {100, 155, 512}, {0, 300, 512},
        {65534, 0, 65536}, {65535, 0, 0},   {0, 65535, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.textLength) + " + " + std::to_string(c.idLength));
        const std::string text(c.textLength, 't');
        const std::string id(c.idLength, 'i');
        const std::string block = handover::encodeBlock(text, id);
        ASSERT_EQ(block.size(), c.blockSize);
        // An empty block is the sign for "cannot be carried"; there is nothing to parse then.
        if (block.empty())
            continue;
        const std::string content = text + '\0' + id;
        EXPECT_TRUE(block.starts_with(content));
        // The rest of the block is zeros, the first of which ends the id.
        EXPECT_EQ(block.substr(content.size()), std::string(c.blockSize - content.size(), '\0'));
        // The receiver needs the whole block, and nothing more, to have the text.
        EXPECT_EQ(handover::parseBlock(std::string_view(block).substr(0, block.size() - 1)).status,
                  handover::Parsed::Status::Incomplete);
        const handover::Parsed parsed = handover::parseBlock(block);
        EXPECT_EQ(parsed.status, handover::Parsed::Status::Complete);
        EXPECT_EQ(parsed.text, text);
        EXPECT_EQ(parsed.startupId, id);
    }
    // The explicit length keeps the inner zero, which a plain literal would treat as its end. Such
    // a text is refused because the receiver would take what follows the zero for the startup id.
    EXPECT_TRUE(handover::encodeBlock(std::string_view("a\0b", 3)).empty());
    EXPECT_TRUE(handover::encodeBlock("a", std::string_view("i\0d", 3)).empty());
}

TEST(HandoverBlock, ReceiverReadsUpToTheFirstZeroAndRefusesEndlessText) {
    using Status = handover::Parsed::Status;
    // The classic block of a text without a startup id.
    std::string classic(256, '\0');
    // The zero after "abc" ends the text and the next one ends an empty id, so a block without an
    // id needs no special case in the parser.
    classic.replace(0, 3, "abc");
    const handover::Parsed parsed = handover::parseBlock(classic);
    EXPECT_EQ(parsed.status, Status::Complete);
    EXPECT_EQ(parsed.text, "abc");
    EXPECT_EQ(parsed.startupId, "");
    // Without a zero, 1000 bytes may still be the start of a longer text. At the full block size
    // no room is left for one, so waiting on would be pointless.
    EXPECT_EQ(handover::parseBlock(std::string(1000, 'x')).status, Status::Incomplete);
    EXPECT_EQ(handover::parseBlock(std::string(handover::kMaxBlock, 'x')).status, Status::Invalid);
    // The id is bounded as well: the text is properly ended here, but the id runs past the largest
    // block without a zero.
    EXPECT_EQ(
        handover::parseBlock("a" + std::string(1, '\0') + std::string(handover::kMaxBlock, 'i'))
            .status,
        Status::Invalid);
}

// The check takes a filled-in stat structure and a user number, so foreign owners and odd file
// types can be tried without creating them or having special rights.
TEST(RuntimeFolder, OnlyAPrivateDirectoryOfOurOwnIsUsed) {
    const uid_t me = 1000;
    const struct {
        const char* name;
        mode_t mode;
        uid_t owner;
        bool usable;
    } cases[] = {
        {"own 0700 directory", S_IFDIR | 0700, me, true},
        {"group may read", S_IFDIR | 0750, me, false},
        {"world writable", S_IFDIR | 0777, me, false},
        {"someone else's", S_IFDIR | 0700, 0, false},
        {"a link", S_IFLNK | 0700, me, false},
        {"a plain file", S_IFREG | 0600, me, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        struct stat status {};
        status.st_mode = c.mode;
        status.st_uid = c.owner;
        EXPECT_EQ(isPrivateFolder(status, me), c.usable);
    }
}

TEST(RuntimeFolder, FallsBackToAPrivateFolderWhenTheRuntimeFolderIsNotOurs) {
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    QTemporaryDir open;
    // Gives others read and entry rights, which is enough to disqualify the folder although this
    // user owns it. The other temporary folder keeps the owner-only rights QTemporaryDir creates
    // it with.
    QFile::setPermissions(open.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                           QFile::ReadOther | QFile::ExeOther);
    QTemporaryDir closed;
    // Lies outside the temporary folders and carries the user number, so each user gets a separate
    // one.
    const std::string fallback = "/tmp/pelmor-" + std::to_string(::getuid());

    qputenv("XDG_RUNTIME_DIR", closed.path().toUtf8());
    EXPECT_EQ(userRuntimeFolder(), closed.path().toStdString());
    qputenv("XDG_RUNTIME_DIR", open.path().toUtf8());
    EXPECT_EQ(userRuntimeFolder(), fallback);
    qunsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(userRuntimeFolder(), fallback);
    // The fallback has to meet the same rule as the runtime folder it replaces: a real directory,
    // owned by this user and closed to others.
    struct stat status {};
    ASSERT_EQ(::lstat(fallback.c_str(), &status), 0);
    EXPECT_TRUE(isPrivateFolder(status, ::getuid()));
    qputenv("XDG_RUNTIME_DIR", saved);
}

} // namespace
