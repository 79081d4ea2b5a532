/*
 * Starts the AT-SPI bus launcher inside a given session bus, asks org.a11y.Bus there for the
 * accessibility bus's address and opens a named connection to it. tree() goes from the registry's
 * root to the applications whose Name matches, then flattens their objects into one list through
 * recursive D-Bus calls. Those calls block, and a failed one yields an empty value instead of an
 * error, so a partly readable tree still gives nodes. The connection name is the mark of success:
 * it stays empty when a start-up step fails, and tree() then returns nothing.
 */
#include "AccessibilityBus.h"

#include "TestSupport.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>

namespace testing_support {

namespace {

struct Reference {
    QString service;
    QDBusObjectPath path;
};

// Fields are read in the order operator<< writes them: a string, then an object path. The two must
// stay in step, as D-Bus structures carry no field names.
const QDBusArgument& operator>>(const QDBusArgument& argument, Reference& reference) {
    argument.beginStructure();
    argument >> reference.service >> reference.path;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const Reference& reference) {
    argument.beginStructure();
    argument << reference.service << reference.path;
    argument.endStructure();
    return argument;
}

const QString accessible = QStringLiteral("org.a11y.atspi.Accessible");
constexpr int stateChecked = 4; // ATSPI_STATE_CHECKED

// Blocks for up to 5 seconds. A timeout or refusal comes back as an error message, so callers
// check the reply's type before they touch its arguments.
QDBusMessage ask(const QDBusConnection& bus, const Reference& at, const QString& interface,
                 const QString& method, const QVariantList& arguments = {}) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(at.service, at.path.path(), interface, method);
    call.setArguments(arguments);
    return bus.call(call, QDBus::Block, 5000);
}

QList<Reference> children(const QDBusConnection& bus, const Reference& at) {
    const QDBusMessage reply = ask(bus, at, accessible, QStringLiteral("GetChildren"));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    // An array of structures arrives still packed in a QDBusArgument; the cast unpacks it with the
    // operator>> above, once per element.
    return qdbus_cast<QList<Reference>>(reply.arguments().first().value<QDBusArgument>());
}

QString text(const QDBusConnection& bus, const Reference& at, const QString& name) {
    const QDBusMessage reply = ask(bus, at, QStringLiteral("org.freedesktop.DBus.Properties"),
                                   QStringLiteral("Get"), {accessible, name});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    // Properties.Get wraps its value in a D-Bus variant, hence the two steps of unwrapping.
    return reply.arguments().first().value<QDBusVariant>().variant().toString();
}

// Makes four separate calls for one object; a field whose call fails keeps its default.
AccessibleNode node(const QDBusConnection& bus, const Reference& at, int depth) {
    AccessibleNode read;
    read.depth = depth;
    read.name = text(bus, at, QStringLiteral("Name"));
    read.description = text(bus, at, QStringLiteral("Description"));
    const QDBusMessage role = ask(bus, at, accessible, QStringLiteral("GetRoleName"));
    if (role.type() == QDBusMessage::ReplyMessage && !role.arguments().isEmpty())
        read.role = role.arguments().first().toString();
    const QDBusMessage state = ask(bus, at, accessible, QStringLiteral("GetState"));
    if (state.type() == QDBusMessage::ReplyMessage && !state.arguments().isEmpty()) {
        const auto words =
            qdbus_cast<QList<uint>>(state.arguments().first().value<QDBusArgument>());
        // The state set comes as 32-bit words, lowest states first, so state 4 is the bit 1u << 4
        // = 16 of the first word: a first word of 17 reads as checked, 1 does not. The empty test
        // must come first, since first() needs an element.
        read.checked = !words.isEmpty() && (words.first() & (1u << stateChecked));
    }
    return read;
}

void walk(const QDBusConnection& bus, const Reference& at, int depth, QList<AccessibleNode>& into) {
    into << node(bus, at, depth);
    // The node is already listed at this point, so an object at depth 41 is recorded but its
    // children are not. This bounds the recursion should an object turn up among its own
    // descendants.
    if (depth > 40)
        return;
    for (const Reference& child : children(bus, at))
        walk(bus, child, depth + 1, into);
}

// Qt keeps connections by name for the whole process, so each bus takes a fresh number:
// test-a11y-0, then test-a11y-1.
int connections = 0;

} // namespace

AccessibilityBus::AccessibilityBus(const SessionBus& session) : session(session) {
    qDBusRegisterMetaType<Reference>();
    qDBusRegisterMetaType<QList<Reference>>();
    if (!session.started())
        return;
    // With the session's environment the launcher offers org.a11y.Bus on the private bus, not on
    // the desktop's own.
    launcher.setProcessEnvironment(session.with(QProcessEnvironment::systemEnvironment()));
    launcher.start(QStringLiteral("/usr/libexec/at-spi-bus-launcher"),
                   {QStringLiteral("--launch-immediately")});
    if (!launcher.waitForStarted(5000))
        return;
    QString address;
    // A started launcher may not own its bus name yet, so an error reply or an empty address just
    // means asking again.
    waitUntil([&] {
        const QDBusMessage reply = session.connection().call(
            QDBusMessage::createMethodCall(
                QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")),
            QDBus::Block, 2000);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            address = reply.arguments().first().toString();
        return !address.isEmpty();
    });
    if (address.isEmpty())
        return;
    const QString name = QStringLiteral("test-a11y-%1").arg(connections++);
    // The member is set only once connected, because started() and the destructor both go by it.
    if (QDBusConnection::connectToBus(address, name).isConnected())
        connectionName = name;
}

AccessibilityBus::~AccessibilityBus() {
    if (!connectionName.isEmpty())
        QDBusConnection::disconnectFromBus(connectionName);
    launcher.terminate();
    if (!launcher.waitForFinished(3000)) {
        launcher.kill();
        launcher.waitForFinished(2000);
    }
    // The launcher names its bus on the X server's root window too; later programs on the
    // same display must not find the ended bus there.
    QProcess::execute(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("-remove"),
                                                QStringLiteral("AT_SPI_BUS")});
}

QProcessEnvironment AccessibilityBus::with(QProcessEnvironment environment) const {
    environment = session.with(environment);
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    return environment;
}

QList<AccessibleNode> AccessibilityBus::tree(const QString& application) const {
    if (!started())
        return {};
    // Looks up the connection opened by the constructor under this name; no new one is made.
    const QDBusConnection bus(connectionName);
    const Reference registry{QStringLiteral("org.a11y.atspi.Registry"),
                             QDBusObjectPath(QStringLiteral("/org/a11y/atspi/accessible/root"))};
    QList<AccessibleNode> nodes;
    // Applications sharing the name are all read, one after the other, each starting again at
    // depth 0.
    for (const Reference& app : children(bus, registry))
        if (text(bus, app, QStringLiteral("Name")) == application)
            walk(bus, app, 0, nodes);
    return nodes;
}

} // namespace testing_support
