#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QThreadPool>
#include <functional>

// ScanFolder off the GUI thread: reading and sorting a large folder takes a good part of a
// second, which the picture and the keys must not wait for. One scan at a time; a newer
// request or a cancel makes the result of an older one be dropped, with the commands that
// wait for it.
class FolderScan : public QObject {
    Q_OBJECT
public:
    explicit FolderScan(QObject* parent = nullptr);
    // Waits for a scan still running: its result goes nowhere.
    ~FolderScan() override;

    void start(const QString& curDir, const QString& curFile, const QStringList& extNames);
    void cancel();
    // A scan was started and its result has not been delivered yet.
    bool isPending() const { return pending; }
    // Runs command on the GUI thread right after the pending scan's finished, in the order
    // given; dropped with the scan.
    void whenListed(std::function<void()> command);
    // Drops the commands that wait for the list; the scan goes on.
    void dropWaiting() { waiting.clear(); }

signals:
    // On the GUI thread, for the latest request only.
    void finished(const QStringList& fileList);

private:
    void deliver(quint64 generation, const QStringList& fileList);

    QThreadPool worker;
    quint64 generation = 0;
    bool pending = false;
    QList<std::function<void()>> waiting;
};
