// orven_bench: how near the program comes to the floors it could not go
// below. On copies of the bundled database it times the year set-up of
// every year of the list through the real main window against the same
// statements through the SQLite C API, on disk and on tmpfs; the start-up
// to the first paint against a bare window and a bare window with Chinese
// text; peak memory; and whether a set-up costs the same over years and
// over thousands of set-ups. Floor and program run alternately, since the
// machine is shared. The last lines read "ratio NAME VALUE TARGET".

#include "Floor.h"
#include "Forms.h"
#include "ProjectSetup.h"
#include "Startup.h"
#include "Stats.h"
#include "platform/DateFormats.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <malloc.h>
#include <sqlite3.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace bench;

namespace {

constexpr int FirstYear = 1901;
constexpr int LastYear = 2031;
constexpr int Years = LastYear - FirstYear + 1;
constexpr double Target = 1.3;

struct Options {
    std::string database;
    std::string diskDir;
    std::string tmpfsDir;
    int rounds = 5;
    int startupRounds = 15;
    int longRun = 3000;
};

[[noreturn]] void Usage() {
    std::fprintf(stderr, "usage: orven_bench [--db ORVEN.mdb] [--work DIR] [--rounds N]\n"
                         "                   [--startup-rounds N] [--long N]\n");
    std::exit(2);
}

std::string ExePath() {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    path[n > 0 ? n : 0] = 0;
    return path;
}

std::string ExeDir() {
    const std::string path = ExePath();
    if (path.empty())
        return ".";
    return QFileInfo(QString::fromStdString(path)).absolutePath().toStdString();
}

Options ParseOptions(int argc, char** argv) {
    Options o;
    o.database = ExeDir() + "/data/ORVEN.mdb";
    o.diskDir = ExeDir() + "/bench-work";
    o.tmpfsDir = "/dev/shm/orven-bench-" + std::to_string(getpid());
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc)
            Usage();
        const std::string v = argv[++i];
        if (a == "--db")
            o.database = v;
        else if (a == "--work")
            o.diskDir = v;
        else if (a == "--rounds")
            o.rounds = std::max(1, std::atoi(v.c_str()));
        else if (a == "--startup-rounds")
            o.startupRounds = std::max(1, std::atoi(v.c_str()));
        else if (a == "--long")
            o.longRun = std::max(0, std::atoi(v.c_str()));
        else
            Usage();
    }
    return o;
}

// A fresh directory holding a copy of the bundled database as ORVEN.mdb.
std::string CopyDatabase(const Options& o, const std::string& dir) {
    QDir(QString::fromStdString(dir)).removeRecursively();
    if (!QDir().mkpath(QString::fromStdString(dir + "/runtime")))
        throw std::runtime_error("cannot create " + dir);
    QFile::setPermissions(QString::fromStdString(dir + "/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const std::string file = dir + "/ORVEN.mdb";
    if (!QFile::copy(QString::fromStdString(o.database), QString::fromStdString(file)))
        throw std::runtime_error("cannot copy " + o.database + " to " + file);
    return file;
}

void Line(const char* label, const Summary& s, const char* unit) {
    std::printf("  %-34s %s\n", label, Describe(s, unit).c_str());
}

void Ratio(const char* label, double value) {
    std::printf("  %-34s %8.2f x\n", label, value);
}

double HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd);
}

double ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            double kib = 0;
            status >> kib;
            return kib;
        }
        status.ignore(4096, '\n');
    }
    return 0;
}

// --- start-up -----------------------------------------------------------------

struct StartupFigures {
    Summary bare, cjk, program;
    Summary bareMem, cjkMem, programMem;
};

StartupFigures MeasureStartup(const Options& o) {
    const std::string dir = o.diskDir + "/startup";
    CopyDatabase(o, dir);
    const std::string exe = ExePath();
    const char* kinds[3] = {"bare", "cjk", "program"};
    std::vector<double> ms[3], mem[3];
    // One warm-up round each: font caches and the page cache, as any
    // second start of a program finds them.
    for (const char* kind : kinds)
        SpawnStartup(exe, kind, dir);
    for (int round = 0; round < o.startupRounds; ++round) {
        for (int k = 0; k < 3; ++k) {
            const int which = (k + round) % 3; // the order rotates
            const ChildRun run = SpawnStartup(exe, kinds[which], dir);
            ms[which].push_back(run.ms);
            mem[which].push_back(run.peakMiB);
        }
    }
    StartupFigures f;
    f.bare = Summarise(ms[0]);
    f.cjk = Summarise(ms[1]);
    f.program = Summarise(ms[2]);
    f.bareMem = Summarise(mem[0]);
    f.cjkMem = Summarise(mem[1]);
    f.programMem = Summarise(mem[2]);
    return f;
}

// --- year set-up --------------------------------------------------------------

struct Storage {
    const char* name;
    std::string programDir;
    std::unique_ptr<Floor> floor;
    std::vector<double> floorMs, programMs, repaintMs;
    // Program set-up times by year, over all rounds.
    std::vector<std::vector<double>> byYear = std::vector<std::vector<double>>(Years);
};

void MeasureRound(Storage& s, int round) {
    MoveProgramTo(QString::fromStdString(s.programDir));
    // The first set-up after a reconnect prepares its statements anew.
    ProgramSetUp(FirstYear, false);
    s.floor->SetUp(FirstYear);
    // Two sweeps over the years, without and with the repaint: each set-up
    // writes other dates than the one before it (a set-up that writes the
    // dates already there is not written to disk at all).
    for (const bool repaint : {false, true}) {
        for (int i = 0; i < Years; ++i) {
            // Every other round runs the years backwards, so that a year's
            // place in the list and its place in time are not the same.
            const int year = round % 2 == 0 ? FirstYear + i : LastYear - i;
            for (int k = 0; k < 2; ++k) {
                if ((k + i) % 2 == 0) {
                    const double start = NowMs();
                    s.floor->SetUp(year);
                    s.floorMs.push_back(NowMs() - start);
                } else if (repaint) {
                    s.repaintMs.push_back(ProgramSetUp(year, true));
                } else {
                    const double ms = ProgramSetUp(year, false);
                    s.programMs.push_back(ms);
                    s.byYear[year - FirstYear].push_back(ms);
                }
            }
        }
    }
}

void ReportStorage(const Storage& s, double& ratio) {
    const Summary floor = Summarise(s.floorMs);
    const Summary program = Summarise(s.programMs);
    const Summary repaint = Summarise(s.repaintMs);
    std::printf("year set-up on %s, %d years:\n", s.name, Years);
    Line("floor (SQLite C API)", floor, "ms");
    Line("program (close-up handler)", program, "ms");
    Line("program with repaint", repaint, "ms");
    ratio = program.median / floor.median;
    Ratio("program / floor", ratio);
    Ratio("program with repaint / floor", repaint.median / floor.median);
    // Flat over the years: the first, middle and last ten years of the list.
    auto decade = [&](int from) {
        std::vector<double> v;
        for (int y = from; y < from + 10; ++y)
            v.insert(v.end(), s.byYear[y - FirstYear].begin(), s.byYear[y - FirstYear].end());
        return Summarise(v);
    };
    const Summary first = decade(FirstYear), middle = decade(1961), last = decade(LastYear - 9);
    Line("program, years 1901-1910", first, "ms");
    Line("program, years 1961-1970", middle, "ms");
    Line("program, years 2022-2031", last, "ms");
    Ratio("years 2022-2031 / 1901-1910", last.median / first.median);
}

// The program's figure against the two windows' figures; the ratio to the
// window with Chinese text, the target's.
double ReportAgainstWindows(const char* program, const Summary& bare, const Summary& cjk,
                            const Summary& programFigure, const char* unit) {
    Line("bare window", bare, unit);
    Line("bare window, Chinese text", cjk, unit);
    Line(program, programFigure, unit);
    const double ratio = programFigure.median / cjk.median;
    Ratio("program / bare window", programFigure.median / bare.median);
    Ratio("program / Chinese text window", ratio);
    return ratio;
}

void MeasureLongRun(const Options& o, const std::string& dir, bool repaint) {
    if (o.longRun <= 0)
        return;
    MoveProgramTo(QString::fromStdString(dir));
    // The first set-ups fill caches (statements, pages, glyphs); growth
    // after them is what a leak would show.
    const int settle = std::min(300, o.longRun / 4);
    std::vector<double> ms;
    ms.reserve(std::size_t(o.longRun));
    malloc_trim(0);
    const double heapAtStart = HeapInUse();
    double heapAtSettle = 0, rssAtSettle = 0;
    for (int i = 0; i < o.longRun; ++i) {
        if (i == settle) {
            malloc_trim(0);
            heapAtSettle = HeapInUse();
            rssAtSettle = ResidentKiB();
        }
        ms.push_back(ProgramSetUp(FirstYear + i % Years, repaint));
    }
    malloc_trim(0);
    const double heapGrowth = (HeapInUse() - heapAtSettle) / double(o.longRun - settle);
    const double rssGrowth = (ResidentKiB() - rssAtSettle) * 1024.0 / double(o.longRun - settle);
    const std::size_t tenth = std::max<std::size_t>(1, ms.size() / 10);
    const Summary first = Summarise({ms.begin(), ms.begin() + long(tenth)});
    const Summary last = Summarise({ms.end() - long(tenth), ms.end()});
    std::printf("%d set-ups in a row on tmpfs, %s repaint:\n", o.longRun,
                repaint ? "with" : "without");
    Line("first tenth", first, "ms");
    Line("last tenth", last, "ms");
    Ratio("last / first", last.median / first.median);
    std::printf("  %-34s %8.1f bytes per set-up (the first %d)\n", "heap growth while warming",
                (heapAtSettle - heapAtStart) / double(settle), settle);
    std::printf("  %-34s %8.1f bytes per set-up (after the first %d)\n", "heap growth", heapGrowth,
                settle);
    std::printf("  %-34s %8.1f bytes per set-up\n", "resident memory growth", rssGrowth);
}

int RunBenchmark(int argc, char** argv) {
    const Options o = ParseOptions(argc, argv);
    if (!QFileInfo::exists(QString::fromStdString(o.database))) {
        std::fprintf(stderr, "orven_bench: no database at %s (build the project first)\n",
                     o.database.c_str());
        return 1;
    }
    std::printf("orven_bench: database %s, SQLite %s, Qt %s\n", o.database.c_str(),
                sqlite3_libversion(), qVersion());
    std::printf("  disk %s, tmpfs %s\n\n", o.diskDir.c_str(), o.tmpfsDir.c_str());
    std::fflush(stdout);

    // Start-up first: the children are forked before this process has
    // threads of its own.
    const StartupFigures startup = MeasureStartup(o);
    std::printf("start-up to the first paint, %d rounds, each a fresh process:\n", o.startupRounds);
    const double startupRatio = ReportAgainstWindows(
        "program (main window, year set up)", startup.bare, startup.cjk, startup.program, "ms");
    std::printf("peak memory (maximum resident set):\n");
    const double memoryRatio =
        ReportAgainstWindows("program", startup.bareMem, startup.cjkMem, startup.programMem, "MiB");
    std::printf("\n");
    std::fflush(stdout);

    // The set-up through the program's own windows in this process, run
    // as its start-up runs it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(o.diskDir + "/startup/runtime"));
    platform::FixDateFormats();
    int qtArgc = 1;
    char name[] = "orven_bench";
    char* qtArgv[] = {name, nullptr};
    QApplication app(qtArgc, qtArgv);
    SetUpApplication(&app);

    Storage disk{"disk", o.diskDir + "/program", nullptr, {}, {}, {}};
    Storage tmpfs{"tmpfs", o.tmpfsDir + "/program", nullptr, {}, {}, {}};
    for (Storage* s : {&disk, &tmpfs}) {
        CopyDatabase(o, s->programDir);
        const std::string floorDir = s == &disk ? o.diskDir + "/floor" : o.tmpfsDir + "/floor";
        s->floor = std::make_unique<Floor>(CopyDatabase(o, floorDir));
    }
    QDir::setCurrent(QString::fromStdString(disk.programDir));
    StartProgram();
    for (int round = 0; round < o.rounds; ++round) {
        MeasureRound(round % 2 == 0 ? disk : tmpfs, round);
        MeasureRound(round % 2 == 0 ? tmpfs : disk, round);
    }
    double diskRatio = 0, tmpfsRatio = 0;
    ReportStorage(disk, diskRatio);
    ReportStorage(tmpfs, tmpfsRatio);
    MeasureLongRun(o, tmpfs.programDir, false);
    MeasureLongRun(o, tmpfs.programDir, true);
    std::printf("\n");

    StopProgram();
    disk.floor.reset();
    tmpfs.floor.reset();
    QDir(QString::fromStdString(o.tmpfsDir)).removeRecursively();

    std::printf("ratio setup-disk %.2f %.1f\n", diskRatio, Target);
    std::printf("ratio setup-tmpfs %.2f %.1f\n", tmpfsRatio, Target);
    std::printf("ratio startup %.2f %.1f\n", startupRatio, Target);
    std::printf("ratio memory %.2f %.1f\n", memoryRatio, Target);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        if (argc == 3 && std::string(argv[1]) == "--child")
            return RunStartupChild(argv[2]);
        return RunBenchmark(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "orven_bench: %s\n", e.what());
        return 1;
    }
}
