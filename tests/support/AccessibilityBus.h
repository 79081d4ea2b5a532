#pragma once

#include "SessionBus.h"

#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

namespace testing_support {

// One object of an application's accessibility tree, as a screen reader reads it.
struct AccessibleNode {
    QString role; // AT-SPI's role name: "push button", "slider", ...
    QString name;
    QString description;
    int depth = 0;
    bool checked = false;
};

// The desktop's accessibility bus (at-spi2-core's bus launcher and registry) beside a private
// session bus, ended with it; programs started with with() report to it, and tree() reads
// them over AT-SPI as a screen reader does.
class AccessibilityBus {
public:
    explicit AccessibilityBus(const SessionBus& session);
    ~AccessibilityBus();
    bool started() const { return !connectionName.isEmpty(); }
    // The session bus, with the program's accessibility on from its start.
    QProcessEnvironment with(QProcessEnvironment environment) const;
    // The tree of the registered application named application, depth first; empty when
    // there is none.
    QList<AccessibleNode> tree(const QString& application) const;

private:
    const SessionBus& session;
    QProcess launcher;
    QString connectionName;
};

} // namespace testing_support
