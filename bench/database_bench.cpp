// Benchmarks of the data manager's database list with a large region file of
// 100,000 airports: reading the file line by line (the floor), loading it into a
// chain of records, filling the dialog layer's list from the chain, and the same
// list shown in a Qt window (offscreen), and the find field filtering a shown list
// as the user types. Counters give the file size and the chain's storage.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSortFilterProxyModel>
#include <QTreeView>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "navdb/database_records.h"
#include "qt_backend.h"
#include "tests/support/temp_folder.h"
#include "ui/dialog.h"
#include "ui/headless.h"
#include "ui/list_view.h"

namespace {

constexpr int kRecords = 100'000;

// A region file of kRecords airports with every field present, like the
// generated files (about 90 bytes a line), in a folder removed when the program ends.
const std::string& LargeAirportFile() {
  static const std::string path = [] {
    static const testsupport::TempFolder folder("tervane-dtb-bench");
    std::string file = folder.string() + "/A_BIG.dtb";
    std::ofstream out(file, std::ios::binary);
    char line[256];
    for (int i = 0; i < kRecords; ++i) {
      std::snprintf(line, sizeof line,
                    "AIRPORT NUMBER %06d INTL;X%04d;N %2d* %02d.%02dm;E %3d* %02d.%02dm;%d;"
                    "%d.%02d;%d.%02d;%d.%02d\r\n",
                    i, i % 10000, i % 90, i % 60, i % 100, i % 180, (i / 7) % 60, (i / 3) % 100,
                    i % 9000, 118 + i % 18, i % 100, 118 + i % 19, i % 97, 121 + i % 3, i % 89);
      out << line;
    }
    return file;
  }();
  return path;
}

void BM_ReadLines(benchmark::State& state) {
  const std::string& path = LargeAirportFile();
  for (auto _ : state) {
    FILE* file = std::fopen(path.c_str(), "rb");
    char line[4096];
    long lines = 0;
    while (std::fgets(line, sizeof line, file)) ++lines;
    std::fclose(file);
    benchmark::DoNotOptimize(lines);
  }
  state.counters["file_MiB"] = double(std::filesystem::file_size(path)) / (1 << 20);
}
BENCHMARK(BM_ReadLines)->Unit(benchmark::kMillisecond);

void BM_LoadDatabaseFile(benchmark::State& state) {
  const std::string& path = LargeAirportFile();
  long records = 0;
  size_t bytes = 0;
  for (auto _ : state) {
    DatabaseChain chain = LoadDatabaseFile(path, kAirportsKind);
    records = chain.count;
    bytes = DatabaseChainBytes(chain);
    FreeDatabaseRecords(&chain);
  }
  state.counters["records"] = double(records);
  state.counters["chain_MiB"] = double(bytes) / (1 << 20);
}
BENCHMARK(BM_LoadDatabaseFile)->Unit(benchmark::kMillisecond);

// A navaid file named by TERVANE_BENCH_NAVAID_FILE, e.g. the N_CUST1.dtb of 119,720
// fixes that ./tervane navdata generates; skipped when the variable is not set.
void BM_LoadGivenNavaidFile(benchmark::State& state) {
  const char* path = std::getenv("TERVANE_BENCH_NAVAID_FILE");
  if (!path || !*path) {
    state.SkipWithError("TERVANE_BENCH_NAVAID_FILE not set");
    return;
  }
  long records = 0;
  for (auto _ : state) {
    DatabaseChain chain = LoadDatabaseFile(path, kNavaidsKind);
    records = chain.count;
    FreeDatabaseRecords(&chain);
  }
  state.counters["records"] = double(records);
  state.counters["file_MiB"] = double(std::filesystem::file_size(path)) / (1 << 20);
}
BENCHMARK(BM_LoadGivenNavaidFile)->Unit(benchmark::kMillisecond);

// A dialog with one list view, as large as the data manager's database list.
const ui::ControlTemplate kListControls[] = {
    {1033, ui::kListView, "", 7, 15, 360, 91, ui::kBorder | ui::kSingleSelection},
};
const ui::DialogTemplate kListDialog = {
    "ListDialog", "List", 374, 268, "MS Sans Serif", 8, ui::kDialogCaption, kListControls, 1};

const DatabaseChain* benchChain;

void FillFromChain(ui::Dialog* dialog, long limit = kRecords) {
  for (int column = 0; column < kAirportFields; ++column) {
    ui::ListViewInsertColumn(dialog, 1033, column, "C", 50, ui::kAlignCentre);
  }
  int row = 0;
  for (DatabaseRecord* record = benchChain->first; record && row < limit;
       record = record->next, ++row) {
    row = ui::ListViewInsertRow(dialog, 1033, row, record->fields[0], record);
    for (int field = 1; field < kAirportFields; ++field) {
      if (record->fields[field])
        ui::ListViewSetCell(dialog, 1033, row, field, record->fields[field]);
    }
  }
}

bool ListDialogProc(ui::Dialog*, const ui::Message& message) { return message.kind == ui::kInit; }

// Fills the list of an open dialog from the chain and empties it again; the
// manual time is the fill alone.
void FillAndMeasure(benchmark::State& state, bool qt) {
  DatabaseChain chain = LoadDatabaseFile(LargeAirportFile(), kAirportsKind);
  benchChain = &chain;
  for (auto _ : state) {
    double seconds = 0;
    auto fill = [&](ui::Dialog* dialog) {
      auto start = std::chrono::steady_clock::now();
      FillFromChain(dialog);
      if (qt) QApplication::processEvents();  // let the view lay out what it shows
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      ui::EndDialog(dialog, 0);
    };
    if (qt) {
      ui_qt::SetShownHook(fill);
      ui::RunModalDialog(kListDialog, ListDialogProc, nullptr);
    } else {
      ui::headless::OnDialog("ListDialog", [&](ui::headless::User& user) { fill(user.dialog()); });
      ui::RunModalDialog(kListDialog, ListDialogProc, nullptr);
    }
    state.SetIterationTime(seconds);
  }
  FreeDatabaseRecords(&chain);
}

void BM_FillHeadlessList(benchmark::State& state) { FillAndMeasure(state, false); }
BENCHMARK(BM_FillHeadlessList)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_FillQtList(benchmark::State& state) {
  ui_qt::Install();
  FillAndMeasure(state, true);
  ui_qt::SetShownHook(nullptr);
  ui_qt::Uninstall();
}
BENCHMARK(BM_FillQtList)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// The find field of a shown list: each step is one typed character of an ident
// ("X", "X1", "X17", "X177"), then the field cleared, with the view laid out
// again; the manual time is per step. state.range(0) rows are shown (1,773: the
// largest region's airports).
void BM_FilterQtList(benchmark::State& state) {
  ui_qt::Install();
  DatabaseChain chain = LoadDatabaseFile(LargeAirportFile(), kAirportsKind);
  benchChain = &chain;
  const long rows = long(state.range(0));
  const char* const typed[] = {"X", "X1", "X17", "X177", ""};
  for (auto _ : state) {
    double seconds = 0;
    ui_qt::SetShownHook([&](ui::Dialog* dialog) {
      FillFromChain(dialog, rows);
      QApplication::processEvents();
      auto* view = QApplication::activeModalWidget()->findChild<QTreeView*>();
      auto* proxy = static_cast<QSortFilterProxyModel*>(view->model());
      auto start = std::chrono::steady_clock::now();
      for (const char* text : typed) {
        proxy->setFilterFixedString(QString::fromLatin1(text));
        QApplication::processEvents();
      }
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                double(std::size(typed));
      ui::EndDialog(dialog, 0);
    });
    ui::RunModalDialog(kListDialog, ListDialogProc, nullptr);
    state.SetIterationTime(seconds);
  }
  ui_qt::SetShownHook(nullptr);
  FreeDatabaseRecords(&chain);
  ui_qt::Uninstall();
}
BENCHMARK(BM_FilterQtList)
    ->Arg(1773)
    ->Arg(kRecords)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
