#pragma once

#include <QProcess>
#include <memory>
#include <vector>

namespace testing_support {

// One busy-looping process per core for as long as the object lives: the machine of a user
// who runs something heavy beside the player. Each loop is ended by its own process id.
class BusyMachine {
public:
    BusyMachine();
    ~BusyMachine();
    BusyMachine(const BusyMachine&) = delete;
    BusyMachine& operator=(const BusyMachine&) = delete;

    // Whether every loop is running.
    bool busy() const;

private:
    std::vector<std::unique_ptr<QProcess>> loops;
};

} // namespace testing_support
