// Listing a large folder, from the scan to the filled folder list, and what a switch
// within the list costs. Run: build/bench/folder_list_bench (offscreen by default).

#include "playback/FolderList.h"
#include "playback/FolderListBox.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <set>

namespace {

constexpr int matching = 10000;
constexpr int others = 10000;
const QStringList extNames = ParseExtList(".rm;.ram;.ra");

QTemporaryDir* folder = nullptr;
QString curDir() {
    return folder->path() + "/";
}
QString curFile() {
    return QString("Clip %1.rm").arg(matching / 2, 5, 10, QChar('0'));
}

void makeFolder() {
    folder = new QTemporaryDir;
    for (int i = 0; i < matching; ++i) {
        // Mixed case and a few spellings, so the collator has real work to do.
        const QString name = QString(i % 2 ? "clip %1.rm" : "Clip %1.rm").arg(i, 5, 10, QChar('0'));
        QFile(curDir() + name).open(QIODevice::WriteOnly);
    }
    for (int i = 0; i < others; ++i)
        QFile(curDir() + QString("note %1.txt").arg(i)).open(QIODevice::WriteOnly);
}

// The box as the window keeps it: shown, ten rows high, the pictures set.
FolderListBox& listBox() {
    static FolderListBox* box = [] {
        auto* made = new FolderListBox;
        QPixmap square(16, 16);
        square.fill(Qt::white);
        made->setPictures(QIcon(square), QIcon(square), QIcon(square));
        made->resize(200, 16 * 30);
        made->show();
        QApplication::processEvents();
        return made;
    }();
    return *box;
}

void BM_ScanFolder(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(ScanFolder(curDir(), curFile(), extNames));
}
BENCHMARK(BM_ScanFolder)->Unit(benchmark::kMillisecond);

// ScanFolder + FillFolderList + the first paint of the list.
void BM_ScanToFilledList(benchmark::State& state) {
    FolderListBox& box = listBox();
    int listIndex = 0;
    for (auto _ : state) {
        const QStringList fileList = ScanFolder(curDir(), curFile(), extNames);
        const FolderListPlacement placement = placeFolderList(fileList, curFile(), listIndex);
        listIndex = placement.listIndex;
        box.setEntries(fileList);
        box.setCurrentEntry(listIndex);
        box.scrollToTop(placement.top);
        box.repaint();
    }
    state.counters["entries"] = box.count();
}
BENCHMARK(BM_ScanToFilledList)->Unit(benchmark::kMillisecond);

// Wraps the box's delegate to count the rows it draws.
class CountingDelegate : public QAbstractItemDelegate {
public:
    explicit CountingDelegate(QAbstractItemDelegate* inner) : inner(inner) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        painted.insert(index.row());
        inner->paint(painter, option, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return inner->sizeHint(option, index);
    }
    mutable std::set<int> painted;

private:
    QAbstractItemDelegate* inner;
};

// A switch to the next entry (SelectListItem): the rows announced as changed and the rows
// drawn, once without the scroll (both rows visible) and once with it.
void BM_SwitchWithinList(benchmark::State& state) {
    FolderListBox& box = listBox();
    box.setEntries(ScanFolder(curDir(), curFile(), extNames));
    box.setCurrentEntry(10);
    box.scrollToTop(0);
    box.repaint();
    QAbstractItemDelegate* own = box.itemDelegate();
    CountingDelegate counting(own);
    box.setItemDelegate(&counting);
    box.repaint();
    int changedRows = 0;
    const auto connection = QObject::connect(box.entriesModel(), &QAbstractItemModel::dataChanged,
                                             [&](const QModelIndex& from, const QModelIndex& to) {
                                                 changedRows += to.row() - from.row() + 1;
                                             });
    const bool scroll = state.range(0) != 0;
    int k = 10;
    for (auto _ : state) {
        changedRows = 0;
        counting.painted.clear();
        k = k == 10 ? 20 : 10;
        box.setCurrentEntry(k);
        if (scroll)
            box.scrollToTop(topEntryFor(k));
        QApplication::processEvents();
    }
    state.counters["dataChangedRows"] = changedRows;
    state.counters["paintedRows"] = double(counting.painted.size());
    QObject::disconnect(connection);
    box.setItemDelegate(own);
}
BENCHMARK(BM_SwitchWithinList)->Arg(0)->Arg(1)->ArgName("scroll")->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    makeFolder();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete folder;
    return 0;
}
