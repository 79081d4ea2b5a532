#pragma once

#include <QObject>
#include <QStringList>
#include <QThreadPool>

// ScanFolder off the GUI thread: reading and sorting a large folder takes a good part of a
// second, which the picture and the keys must not wait for. One scan at a time; a newer
// request or a cancel makes the result of an older one be dropped.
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

signals:
    // On the GUI thread, for the latest request only.
    void finished(const QStringList& fileList);

private:
    void deliver(quint64 generation, const QStringList& fileList);

    QThreadPool worker;
    quint64 generation = 0;
    bool pending = false;
};
