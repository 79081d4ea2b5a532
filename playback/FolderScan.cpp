#include "playback/FolderScan.h"

#include "playback/FolderList.h"

#include <utility>

FolderScan::FolderScan(QObject* parent) : QObject(parent) {
    worker.setMaxThreadCount(1);
}

FolderScan::~FolderScan() {
    worker.clear();
    worker.waitForDone();
}

void FolderScan::start(const QString& curDir, const QString& curFile, const QStringList& extNames) {
    const quint64 request = ++generation;
    pending = true;
    waiting.clear();
    // Scans queued behind a running one are out of date already.
    worker.clear();
    worker.start([this, request, curDir, curFile, extNames] {
        const QStringList fileList = ::ScanFolder(curDir, curFile, extNames);
        // Runs on the GUI thread; the destructor waits for this worker before it returns.
        QMetaObject::invokeMethod(
            this, [this, request, fileList] { deliver(request, fileList); }, Qt::QueuedConnection);
    });
}

void FolderScan::cancel() {
    ++generation;
    pending = false;
    waiting.clear();
    worker.clear();
}

void FolderScan::deliver(quint64 request, const QStringList& fileList) {
    if (request != generation)
        return;
    pending = false;
    emit finished(fileList);
    // A command may start another scan, which drops the rest: they belonged to this list.
    const quint64 delivered = generation;
    while (!waiting.isEmpty() && generation == delivered)
        waiting.takeFirst()();
}

void FolderScan::whenListed(std::function<void()> command) {
    waiting.append(std::move(command));
}
