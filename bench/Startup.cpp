/*
 * Times a fresh process from the fork to its first paint. SpawnStartup runs the executable again
 * with --child and a kind, and RunStartupChild shows that kind of window there under
 * FirstPaintApp, which reports the paint on stdout and exits. The parent reads this through a
 * pipe, takes the time, and then collects the child with wait4 to learn its peak memory.
 */
#include "Startup.h"

#include "Forms.h"
#include "MAIN.h"
#include "Stats.h"
#include "platform/DateFormats.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace bench {

namespace {

// The main window's client size, so that every floor paints as many pixels.
constexpr int ClientWidth = 688;
constexpr int ClientHeight = 535;

// Reports the first paint of one window once the event that caused it
// (the expose, or an update request) has been handled to its end, that is
// once the whole window with its children is painted.
class FirstPaintApp : public QApplication {
public:
    using QApplication::QApplication;
    QWidget* Watched = nullptr;

    bool notify(QObject* receiver, QEvent* event) override {
        // Worked out before the dispatch, since the receiver may be gone after it.
        const bool paintOfWatched = receiver == Watched && event->type() == QEvent::Paint;
        ++depth_;
        const bool result = QApplication::notify(receiver, event);
        --depth_;
        painted_ = painted_ || paintOfWatched;
        // Events nest: a paint sent while an expose is handled returns at depth 1, so painted_ is
        // set there but the report waits until the outer call brings depth_ back to 0.
        if (painted_ && depth_ == 0) {
            static const char line[] = "painted\n";
            [[maybe_unused]] const ssize_t n = write(STDOUT_FILENO, line, sizeof line - 1);
            _exit(0);
        }
        return result;
    }

private:
    int depth_ = 0;
    bool painted_ = false;
};

} // namespace

int RunStartupChild(const std::string& kind) {
    // QApplication keeps references to argc and argv, so both have to outlive app.
    int argc = 1;
    char name[] = "orven";
    char* argv[] = {name, nullptr};
    if (kind == "program") {
        // As the program's entry does, step by step.
        platform::FixDateFormats();
        FirstPaintApp app(argc, argv);
        SetUpApplication(&app);
        CreateForms();
        // Set after CreateForms has made frmMain and before show, so that the first paint is not
        // missed.
        app.Watched = frmMain;
        frmMain->show();
        return QApplication::exec();
    }
    FirstPaintApp app(argc, argv);
    QWidget window;
    window.resize(ClientWidth, ClientHeight);
    QLabel* label = nullptr;
    if (kind == "cjk") {
        QApplication::setFont(ProgramFont());
        label = new QLabel(QStringLiteral("请选择五运六气年(大寒为分界)"), &window);
        label->move(24, 16);
    } else if (kind != "bare") {
        // An unknown kind ends without a paint; the parent then reads end of file and throws.
        return 2;
    }
    app.Watched = &window;
    window.show();
    return QApplication::exec();
}

ChildRun SpawnStartup(const std::string& exe, const std::string& kind, const std::string& dir) {
    // Everything the child needs is made before the fork.
    std::vector<std::string> env;
    // Inherited values of the two variables are dropped, so that the ones added below are the only
    // entries of their name.
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("QT_QPA_PLATFORM=", 0) != 0 && entry.rfind("XDG_RUNTIME_DIR=", 0) != 0)
            env.push_back(entry);
    }
    env.push_back("QT_QPA_PLATFORM=offscreen");
    env.push_back("XDG_RUNTIME_DIR=" + dir + "/runtime");
    // These pointers lead into the strings of env, which must not change from here until execve.
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string exeCopy = exe, childFlag = "--child", kindCopy = kind;
    char* argv[] = {exeCopy.data(), childFlag.data(), kindCopy.data(), nullptr};
    const std::string errFile = dir + "/child-stderr.txt";

    int fds[2];
    if (pipe(fds) != 0)
        throw std::runtime_error("pipe failed");
    const double start = NowMs();
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err >= 0)
            dup2(err, STDERR_FILENO);
        if (chdir(dir.c_str()) != 0)
            _exit(126);
        execve(argv[0], argv, envp.data());
        _exit(127);
    }
    // While the parent held this write end, read would never report end of file for a child that
    // died without painting.
    close(fds[1]);
    std::string out;
    double painted = -1;
    char buffer[64];
    for (;;) {
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        // The text is gathered because one read may bring only part of the line.
        out.append(buffer, std::size_t(n));
        if (out.find("painted\n") != std::string::npos) {
            painted = NowMs() - start;
            break;
        }
    }
    close(fds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (painted < 0) {
        std::ifstream in(errFile);
        std::stringstream text;
        text << in.rdbuf();
        throw std::runtime_error("start-up child '" + kind + "' did not paint: " + text.str());
    }
    ChildRun run;
    run.ms = painted;
    // Linux gives ru_maxrss in KiB, so 51200 becomes 50 MiB.
    run.peakMiB = double(usage.ru_maxrss) / 1024.0;
    return run;
}

} // namespace bench
