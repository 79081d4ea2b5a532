/*
 * Keeps the processor loaded with one endless shell loop per ideal thread, started in the
 * constructor and killed in the destructor.
 */
#include "BusyMachine.h"

#include <QThread>

namespace testing_support {

BusyMachine::BusyMachine() {
    for (int core = 0; core < QThread::idealThreadCount(); ++core) {
        auto loop = std::make_unique<QProcess>();
        loop->start("sh", {"-c", "while :; do :; done"});
        loop->waitForStarted(5000);
        loops.push_back(std::move(loop));
    }
}

BusyMachine::~BusyMachine() {
    for (auto& loop : loops) {
        loop->kill();
        loop->waitForFinished(5000);
    }
}

bool BusyMachine::busy() const {
    for (const auto& loop : loops) {
        if (loop->state() != QProcess::Running)
            return false;
    }
    // Without this check, a machine with no loops at all would count as busy.
    return !loops.empty();
}

} // namespace testing_support
