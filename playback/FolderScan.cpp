#include "playback/FolderScan.h"

#include "playback/FolderList.h"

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
    worker.clear();
}

void FolderScan::deliver(quint64 request, const QStringList& fileList) {
    if (request != generation)
        return;
    pending = false;
    emit finished(fileList);
}
