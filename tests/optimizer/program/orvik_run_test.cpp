// The optimiser's run through a stand-in quiet simulator whose capacity is a fixed function of
// the coil file, so two runs with one seed must write the same files.
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <platform.h>

#include <recio.h>

#include "circuitry/fixture.h"

#include <evaluation.h>
#include <first_population.h>
#include <hairpin.h>
#include <orvik_run.h>

namespace {

using namespace orvik_test;
namespace fs = std::filesystem;

// Capacity 1..10 from the circuitry lines; 0 for the design whose first tube is fed by tube 2,
// so that some designs are infeasible.
const char* kFakeSimulator =
    "#!/bin/sh\n"
    "[ -f HX/frimo.dat ] || exit 1\n"
    "sum=$(sed -n '3,15p' HX/frimo.dat | cksum | cut -d' ' -f1)\n"
    "printf '%d.%04dE+00\\n' $((sum % 9 + 1)) $((sum % 10000)) > capa.txt\n";

std::string seeds() {
    // 48 tubes: three circuits of 16 running along the rows, in varied orders.
    std::string s;
    auto line = [&](int shift) {
        std::string l;
        for (int t = 0; t < 48; ++t) {
            const int pos = t % 16;
            l += (pos == 0 ? std::string("I") : std::to_string(t)) + " ";
        }
        (void)shift;
        return l + ":1\n";
    };
    for (int k = 0; k < 5; ++k) s += line(k);
    return s;
}

class OrvikRun : public ::testing::Test {
protected:
    void lay_out(const std::string& par) {
        folder.write("orvik.par", par);
        folder.write("tubeset.dt1", kCoilHead);
        folder.write("tubeset.dt3", kCoilTail);
        folder.write("SEEDS.TXT", seeds());
        folder.write("COILS/FRIMO/HX/keep", "");
        folder.write("COILS/HX/HIST/keep", "");
        folder.write("COILS/Frimo.opc", "1 \n");
        folder.write("ORVIKR/keep", "");
        folder.write("prog/COILS/FRIMO/IFRIMO", kFakeSimulator);
        ::chmod((folder.dir() / "prog/COILS/FRIMO/IFRIMO").c_str(), 0755);
        folder.write("prog/lum", "#!/bin/sh\ncat > /dev/null\n");  // a learner without rules
        ::chmod((folder.dir() / "prog/lum").c_str(), 0755);
    }
    int run() { return orvik::orvik_run((folder.dir() / "prog").string()); }
    // The run with its console output (the simulator's as well).
    int run(std::string& console) {
        ::testing::internal::CaptureStdout();
        const int status = run();
        console = ::testing::internal::GetCapturedStdout();
        return status;
    }
    ScratchFolder folder;
};

const std::string kPar =
    "ORVIKPERSIST 20\nPOPULATIONSIZE 5\nNUMGENS 3\nTRACE 1\nRANDOM_SEED 7\nINITPOPFILE SEEDS.TXT\n";

std::string without_date(std::string s) {
    const auto p = s.find("/* Run on ");
    if (p != std::string::npos) s.erase(p, s.find('\n', p) - p);
    return s;
}

TEST_F(OrvikRun, TwoRunsWithOneSeedWriteTheSameFiles) {
    lay_out(kPar);
    ASSERT_EQ(run(), 0);
    const std::string progress = folder.read("progress.txt"), log = folder.read("orvik.log");
    const std::string trace = without_date(folder.read("orviktrace.log")), best = folder.read("ORVIKR/best1.dat");
    EXPECT_NE(progress.find("Initial Population, Member 5\n"), std::string::npos);
    EXPECT_NE(progress.find("Generation 3, Member 5\n"), std::string::npos);
    EXPECT_NE(trace.find("Best capacity found: "), std::string::npos);
    ASSERT_FALSE(best.empty());
    EXPECT_EQ(best.rfind(kCoilHead + "16,16,16,0,0\n", 0), 0u);
    EXPECT_TRUE(best.ends_with("999\n" + kCoilTail));
    int lines = 0;
    for (char c : best) lines += c == '\n';
    EXPECT_EQ(lines, 5 + 1 + 13 + 10);
    EXPECT_TRUE(fs::exists(folder.dir() / "ORVIKR/best1.opc"));
    // The marker names the run and lists its set, each file there.
    const std::string marker = folder.read("ORVIKR/bestset.txt");
    EXPECT_EQ(marker.rfind("Orvik run of ", 0), 0u) << marker;
    EXPECT_NE(marker.find("the complete set of its best designs after generation 3 of 3\nbest1.dat\n"),
              std::string::npos)
        << marker;
    EXPECT_NE(marker.find("best10.opc\n"), std::string::npos) << marker;
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(folder.read("progress.txt"), progress);
    EXPECT_EQ(folder.read("orvik.log"), log);
    EXPECT_EQ(without_date(folder.read("orviktrace.log")), trace);
    EXPECT_EQ(folder.read("ORVIKR/best1.dat"), best);
}

TEST_F(OrvikRun, NoGenerationsEndsAfterTheFirstPopulation) {
    lay_out("POPULATIONSIZE 5\nNUMGENS 0\nTRACE 0\nRANDOM_SEED 7\n");
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(folder.read("progress.txt").find("Generation"), std::string::npos);
    EXPECT_FALSE(fs::exists(folder.dir() / "ORVIKR/best1.dat"));
    EXPECT_FALSE(fs::exists(folder.dir() / "orviktrace.log"));
    EXPECT_NE(folder.read("orvik.log").find("Capacity="), std::string::npos);
}

TEST_F(OrvikRun, ParameterErrorExitsAtOnce) {
    lay_out("NUMBEROFTUBES 200\n");
    EXPECT_NE(run(), 0);
    EXPECT_FALSE(fs::exists(folder.dir() / "orvik.log"));
}

// A single row is refused: the trace's head gives no size for it.
TEST_F(OrvikRun, ARefusedSingleRowIsNoSizeInTheTrace) {
    lay_out(kPar + "NUMBEROFROWS 1\n");
    std::string console;
    run(console);
    EXPECT_NE(console.find("The designer does not support this design!"), std::string::npos) << console;
    const std::string trace = folder.read("orviktrace.log");
    EXPECT_NE(trace.find("Evaporator Size: refused\n"), std::string::npos) << trace;
    EXPECT_FALSE(fs::exists(folder.dir() / "orvik.log"));
}

// Each failure of a run is named on the console and ends it with status 1, before any best
// design is written.
TEST_F(OrvikRun, EveryFailureIsNamedAndEndsWithStatusOne) {
    auto capa = [](const char* text) { return std::string("#!/bin/sh\necho '") + text + "' > capa.txt\n"; };
    struct Case {
        std::string par;        // lines after the usual ones
        std::string simulator;  // empty: the usual stand-in; "none": no simulator
        std::string message;    // a line of the console output
        std::string traced;     // in the trace log, when not empty
    };
    const std::string prog = (folder.dir() / "prog/COILS/FRIMO").string();
    const Case cases[] = {
        {"NUMBEROFTUBES -5\n", "", "orvik.par, line 7: NUMBEROFTUBES -5: a coil has at least 1 tube.",
         "Evaporator Size: refused\n"},
        {"POPULATIONSIZE -3\n", "", "orvik.par, line 7: POPULATIONSIZE -3: a population holds at least 1 design.", ""},
        {"NUMBEROFTUBES abc\n", "", "orvik.par, line 7: NUMBEROFTUBES abc is not a number",
         "Evaporator Size: refused\n"},
        {"MIN_INLETS 5\nMAX_INLETS 2\n", "", "orvik.par, line 8: MAX_INLETS 2 is below MIN_INLETS 5.", ""},
        {"NUMBEROFTUBES 51\n", "",
         "Seed file " + (folder.dir() / "SEEDS.TXT").string() +
             ", line 1: a design of 48 tubes, but NUMBEROFTUBES is 51: the parameters do not describe the seed designs' coil.",
         "Evaporator Size: 17 x 3\n"},
        {"", "none", "The simulator " + prog + "/ifrimo was not found.", ""},
        {"DT3_FILE tail.dt3\n", "",
         "Cannot find the coil tail template " + (folder.dir() / "tail.dt3").string() + " (DT3_FILE).", ""},
        {"", "no learner", "The rule learner " + (folder.dir() / "prog/lum").string() + " was not found.", ""},
        // There but not executable: found at start, before the first design is written.
        {"", "learner not executable",
         "The rule learner " + (folder.dir() / "prog/lum").string() + " could not be started: Permission denied.", ""},
        {"", "simulator not executable",
         "The simulator " + prog + "/IFRIMO could not be started (run in " + (folder.dir() / "COILS/FRIMO").string() +
             "): Permission denied.",
         ""},
        {"", "#!/bin/sh\nexit 1\n", "The simulator " + prog + "/IFRIMO failed with exit status 1", ""},
        {"", "#!/bin/sh\nkill -SEGV $$\n", "The simulator " + prog + "/IFRIMO crashed: killed by signal 11", ""},
        {"", "#!/bin/sh\nexit 200\n", "The simulator " + prog + "/IFRIMO failed with exit status 200", ""},
        // Each hung run is stopped; a simulator none of whose first runs ends hangs on all.
        {"CHILD_TIME_LIMIT 0.5\n", "#!/bin/sh\nexec sleep 60\n",
         "The simulator " + prog + "/IFRIMO did not end within 0.5 s in any of its first 3 runs (run in " +
             (folder.dir() / "COILS/FRIMO").string() + "); CHILD_TIME_LIMIT in orvik.par sets a longer limit.",
         "did not end within 0.5 s"},
        // Three designs, then a hang on every one: stopped after five in a row.
        {"CHILD_TIME_LIMIT 0.2\n",
         "#!/bin/sh\nn=$(cat ../../runs 2>/dev/null || echo 0); echo $((n + 1)) > ../../runs\n"
         "[ $n -lt 3 ] || exec sleep 60\necho 4.0E+00 > capa.txt\n",
         "The simulator " + prog + "/IFRIMO did not end within 0.2 s in 5 runs in a row (run in " +
             (folder.dir() / "COILS/FRIMO").string() + "); CHILD_TIME_LIMIT in orvik.par sets a longer limit.",
         "did not end within 0.2 s (run in"},
        {"", capa("nan"), "No feasible design in the first population: 5 simulator runs: 5 without a usable capacity",
         "holds \"nan\", not a finite capacity"},
        {"", capa("inf"), "No feasible design in the first population: 5 simulator runs: 5 without a usable capacity",
         "holds \"inf\", not a finite capacity"},
        {"", capa("-1.5000E+00"), "No feasible design in the first population: 5 simulator runs: 5 without",
         "holds a negative capacity, -1.5000E+00"},
        {"", capa("1.0E+300"), "No feasible design in the first population: 5 simulator runs: 5 without",
         "holds 1.0E+300 kW, beyond any coil's capacity"},
    };
    for (const auto& c : cases) {
        for (const auto& e : fs::directory_iterator(folder.dir())) fs::remove_all(e.path());
        lay_out(kPar + c.par);
        if (c.simulator == "none")
            fs::remove(folder.dir() / "prog/COILS/FRIMO/IFRIMO");
        else if (c.simulator == "no learner")
            fs::remove(folder.dir() / "prog/lum");
        else if (c.simulator == "learner not executable")
            ::chmod((folder.dir() / "prog/lum").c_str(), 0644);
        else if (c.simulator == "simulator not executable")
            ::chmod((folder.dir() / "prog/COILS/FRIMO/IFRIMO").c_str(), 0644);
        else if (!c.simulator.empty())
            folder.write("prog/COILS/FRIMO/IFRIMO", c.simulator);
        std::string console;
        EXPECT_EQ(run(console), 1) << c.message;
        EXPECT_NE(console.find(c.message), std::string::npos) << console;
        EXPECT_NE(folder.read("orviktrace.log").find(c.traced), std::string::npos) << c.message;
        EXPECT_FALSE(fs::exists(folder.dir() / "ORVIKR/best1.dat")) << c.message;
        EXPECT_FALSE(fs::exists(folder.dir() / "orvik.log")) << c.message;
    }
}

// Inputs that are there but cannot be read, and outputs that cannot be written (a full disk),
// end the run with status 1 and the file's path and reason; an evaporator run is not told
// about a condenser.
TEST_F(OrvikRun, UnreadableInputsAndFailedWritesAreNamed) {
    const std::string d = folder.dir().string() + "/";
    const std::string full = ": No space left on device.";
    struct Case {
        std::string par;        // lines after the usual ones
        const char* folder_at;  // made a folder, or nullptr
        const char* full_at;    // made a link to /dev/full, or nullptr
        std::string message;
    };
    const Case cases[] = {
        {"DT3_FILE tail.dt3\n", "tail.dt3", nullptr,
         "Cannot read the coil tail template " + d + "tail.dt3 (DT3_FILE): it is a folder, not a file."},
        {"INITPOPFILE seeds\n", "seeds", nullptr,
         "Cannot read the seed file " + d + "seeds (INITPOPFILE): it is a folder"},
        // The learner is there: the folder in the way of its output is named.
        {"INITPOPFILE none\nP_PROBE 0\nL_PROBE 2\n", "orviklum.out", nullptr,
         "The rule learner " + d + "prog/lum could not be started: " + d + "orviklum.out: Is a directory."},
        {"", nullptr, "orvik.log", "Cannot write " + d + "orvik.log" + full},
        {"", nullptr, "ORVIKR/best1.dat", "Cannot write " + d + "ORVIKR/best1.dat" + full},
        {"", nullptr, "orviktrace.log", "Cannot write " + d + "orviktrace.log" + full},
        {"", nullptr, "progress.txt", "Cannot write " + d + "progress.txt" + full},
        {"", nullptr, "COILS/FRIMO/HX/frimo.dat", "Cannot write " + d + "COILS/FRIMO/HX/frimo.dat" + full},
        {"NUMBEROFTUBES 36.5\n", nullptr, nullptr, "orvik.par, line 7: NUMBEROFTUBES 36.5 is not a whole number"},
        {"numgens 2\n", nullptr, nullptr,
         "orvik.par, line 7: unknown key numgens (keys are written in capitals: NUMGENS)"},
        {"ENABLE_USER_DESIGNED_IN_OUT 1\nUSER_DESIGNED_INLETS \"40\"\nUSER_DESIGNED_OUTLETS \"1\"\n", nullptr, nullptr,
         "\nThe user specified inlets are not satisfied design constrains!\n"
         "USER_DESIGNED_INLETS: no tube in the first two rows (tubes 0 to 31)."},
    };
    for (const auto& c : cases) {
        for (const auto& e : fs::directory_iterator(folder.dir())) fs::remove_all(e.path());
        lay_out(kPar + c.par);
        if (c.folder_at) fs::create_directories(folder.dir() / c.folder_at);
        if (c.full_at) fs::create_symlink("/dev/full", folder.dir() / c.full_at);
        std::string console;
        EXPECT_EQ(run(console), 1) << c.message;
        EXPECT_NE(console.find(c.message), std::string::npos) << console;
        EXPECT_EQ(console.find("For condenser"), std::string::npos) << console;
        // No cut file beside the results.
        for (const auto& e : fs::recursive_directory_iterator(folder.dir()))
            EXPECT_EQ(e.path().string().find(".part"), std::string::npos) << e.path();
    }
}

// A learner that never ends is stopped after the time limit; the generation goes on without
// rules and the run ends normally.
TEST_F(OrvikRun, HungLearnerIsStoppedAndTheRunGoesOn) {
    lay_out(kPar + "INITPOPFILE none\nP_PROBE 0\nL_PROBE 2\nCHILD_TIME_LIMIT 1\n");
    folder.write("prog/lum", "#!/bin/sh\nexec sleep 60\n");
    ::chmod((folder.dir() / "prog/lum").c_str(), 0755);
    std::string console;
    EXPECT_EQ(run(console), 0) << console;
    const std::string trace = folder.read("orviktrace.log");
    EXPECT_NE(trace.find("/* the rule learner " + (folder.dir() / "prog/lum").string() +
                         " did not end within 1 s; it was stopped and this generation goes on without rules */"),
              std::string::npos)
        << trace;
    EXPECT_TRUE(fs::exists(folder.dir() / "ORVIKR/best1.dat"));
    // Stopped in every generation that learned: said once, on the console and in the trace.
    const std::string said = "The rule learner " + (folder.dir() / "prog/lum").string() +
                             " did not end within 1 s in any of its ";
    const auto once = [&](const std::string& text) {
        const auto at = text.find(said);
        return at != std::string::npos && text.find(said, at + 1) == std::string::npos;
    };
    EXPECT_TRUE(once(console)) << console;
    EXPECT_TRUE(once(trace)) << trace;
}

// Rules the learner could not write (its output on a full disk) would be lost in every
// generation: the run ends naming the learner and its output file.
TEST_F(OrvikRun, LearnerThatCannotWriteItsRulesStopsTheRun) {
    lay_out(kPar + "INITPOPFILE none\nP_PROBE 0\nL_PROBE 2\n");
    folder.write("prog/lum", "#!/bin/sh\ncat > /dev/null\necho 'lum: cannot write the output' >&2\nexit 4\n");
    std::string console;
    EXPECT_EQ(run(console), 1);
    EXPECT_NE(console.find("The rule learner " + (folder.dir() / "prog/lum").string() +
                           " could not write its rules to " + (folder.dir() / "orviklum.out").string() +
                           " (exit status 4)."),
              std::string::npos)
        << console;
    EXPECT_FALSE(fs::exists(folder.dir() / "orvik.log"));
}

// The best designs of ORVIKR/ when a run is killed (in the first population, in a later
// generation, while learning) or its set cannot be written whole (a full disk): the marker
// lists a complete set and every best design beside it, or there is no marker; a run killed
// before its first set leaves the earlier run's set and marker as they were.
TEST_F(OrvikRun, KilledOrCutTheBestDesignsAreACompleteSetOrUnmarked) {
    const std::string kill_parent = "{ kill -KILL $PPID; exit 0; }\n";
    struct Case {
        const char* name;
        std::string par;        // lines after the usual ones
        std::string simulator;  // lines before the usual stand-in's; empty: the usual
        std::string learner;    // empty: the usual
        const char* full_at;    // made a link to /dev/full, or nullptr
        bool earlier_kept;      // the earlier run's set and marker are still there
    };
    const std::string counted = "n=$(cat ../../runs 2>/dev/null || echo 0); echo $((n + 1)) > ../../runs\n";
    const Case cases[] = {
        {"killed in the first population", "", counted + "[ $n -lt 2 ] || " + kill_parent, "", nullptr, true},
        {"killed in generation 2", "",
         "grep -q 'after generation 1 ' ../../ORVIKR/bestset.txt 2>/dev/null && " + kill_parent, "", nullptr, false},
        {"killed while learning", "INITPOPFILE none\nP_PROBE 0\nL_PROBE 2\n", "", "#!/bin/sh\n" + kill_parent, nullptr,
         false},
        {"disk full at the second best design", "INITPOPFILE none\n", "", "", "ORVIKR/best2.dat", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& e : fs::directory_iterator(folder.dir())) fs::remove_all(e.path());
        lay_out(kPar + c.par);
        ASSERT_EQ(run(), 0);  // the earlier run
        const std::string earlier = folder.read("ORVIKR/bestset.txt"), earlier_best = folder.read("ORVIKR/best1.dat");
        ASSERT_FALSE(earlier.empty());
        if (!c.simulator.empty()) {
            folder.write("prog/COILS/FRIMO/IFRIMO",
                         "#!/bin/sh\n" + c.simulator + std::string(kFakeSimulator).substr(10));
        }
        if (!c.learner.empty()) folder.write("prog/lum", c.learner);
        if (c.full_at) {
            fs::remove(folder.dir() / c.full_at);
            fs::create_symlink("/dev/full", folder.dir() / c.full_at);
        }
        ::testing::internal::CaptureStdout();
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) ::_exit(run());
        int status = 0;
        ::waitpid(pid, &status, 0);
        ::testing::internal::GetCapturedStdout();
        if (c.full_at) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
            EXPECT_FALSE(fs::exists(folder.dir() / "ORVIKR/bestset.txt"));
            continue;
        }
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        const std::string marker = folder.read("ORVIKR/bestset.txt");
        if (c.earlier_kept) {
            EXPECT_EQ(marker, earlier);
            EXPECT_EQ(folder.read("ORVIKR/best1.dat"), earlier_best);
            continue;
        }
        EXPECT_NE(marker.substr(0, marker.find("): ")), earlier.substr(0, earlier.find("): "))) << marker;
        EXPECT_NE(marker.find("after generation 1 of 3\n"), std::string::npos) << marker;
        for (int k = 1; k <= 10; ++k) {
            const std::string name = "best" + std::to_string(k) + ".dat";
            EXPECT_EQ(marker.find(name + "\n") != std::string::npos, fs::exists(folder.dir() / "ORVIKR" / name))
                << name << "\n"
                << marker;
        }
    }
}

// The program whose console takes nothing (a full device, a closed standard output) ends a
// run that went well with a non-zero status and says so on standard error.
TEST_F(OrvikRun, ALostConsoleEndsNonZero) {
    struct Case {
        const char* console;  // the shell's redirection of standard output, after 2>&1
        const char* message;
    };
    const Case cases[] = {
        {" >/dev/full", "Orvik: the console output could not be written (No space left on device)."},
        {" >&-", "Orvik: the console output could not be written (Bad file descriptor)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.console);
        for (const auto& e : fs::directory_iterator(folder.dir())) fs::remove_all(e.path());
        lay_out(kPar);
        // Orvik looks for its simulator and learner beside itself.
        fs::copy_file(ORVIK_PROGRAM, folder.dir() / "prog/Orvik");
        const fs::path err = folder.dir() / "stderr.txt";
        const int status = platform::run_child(
            "/bin/sh", {"-c", std::string("exec \"$0\" 2>&1") + c.console, (folder.dir() / "prog/Orvik").string()},
            {std::nullopt, err, folder.dir()});
        const std::string said = folder.read("stderr.txt");
        EXPECT_EQ(status, 1) << said;
        EXPECT_NE(said.find(c.message), std::string::npos) << said;
        EXPECT_TRUE(fs::exists(folder.dir() / "orvik.log")) << said;
    }
}

// Stopped by a termination signal or an interrupt sent to it alone, Orvik ends its simulator
// first; while it runs, a second run in its folder is refused, naming it, and once it has died
// its lock is taken over.
TEST_F(OrvikRun, AStoppedRunEndsItsChildAndHoldsItsFolderTillThen) {
    for (const int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(sig));
        for (const auto& e : fs::directory_iterator(folder.dir())) fs::remove_all(e.path());
        lay_out(kPar);
        fs::copy_file(ORVIK_PROGRAM, folder.dir() / "prog/Orvik");
        folder.write("prog/COILS/FRIMO/IFRIMO", "#!/bin/sh\necho $$ > ../../simulator.pid\nexec sleep 30\n");
        const std::string program = (folder.dir() / "prog/Orvik").string();
        const pid_t orvik = ::fork();
        ASSERT_GE(orvik, 0);
        if (orvik == 0) {
            const int null = ::open("/dev/null", O_RDWR);
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::execl(program.c_str(), program.c_str(), nullptr);
            ::_exit(127);
        }
        std::string said;
        for (int wait = 0; wait < 1000 && !said.ends_with('\n'); ++wait) {
            ::usleep(10000);
            said = folder.read("simulator.pid");
        }
        ASSERT_TRUE(said.ends_with('\n')) << "the slow simulator did not start";
        const pid_t simulator = std::stoi(said);
        std::string console;
        EXPECT_EQ(run(console), 1);
        EXPECT_NE(console.find("another Orvik run is using this folder (process " + std::to_string(orvik) + ")"),
                  std::string::npos)
            << console;
        ::kill(orvik, sig);
        int status = 0;
        ::waitpid(orvik, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
        EXPECT_NE(::kill(simulator, 0), 0) << "the simulator outlived Orvik";
    }
    folder.write("prog/COILS/FRIMO/IFRIMO", kFakeSimulator);
    std::string console;
    EXPECT_EQ(run(console), 0) << console;
    EXPECT_FALSE(fs::exists(folder.dir() / "orvik.lock"));  // a run that ends lets its folder go
}

// The results folder is made when it is missing; when it cannot hold the results the run stops.
TEST_F(OrvikRun, ResultsFolderIsMadeOrItsFailureNamed) {
    lay_out(kPar);
    fs::remove_all(folder.dir() / "ORVIKR");
    ASSERT_EQ(run(), 0);
    EXPECT_TRUE(fs::exists(folder.dir() / "ORVIKR/best1.dat"));
    fs::remove_all(folder.dir() / "ORVIKR");
    folder.write("ORVIKR", "a file in the way\n");
    std::string console;
    EXPECT_EQ(run(console), 1);
    EXPECT_NE(console.find("Cannot write " + (folder.dir() / "ORVIKR/best1.opc").string() + ": Not a directory."),
              std::string::npos)
        << console;
}

TEST(SeedLines, TubeEntriesEndAtTheCopyCount) {
    fresh_state(6, 2);
    orvik::PARAMS.full_tube_count = 6;
    struct Case {
        const char* line;
        int entries;
    };
    const Case cases[] = {
        {"0 1 2 I 4 5:1", 6},            // an opening 0 is an inlet
        {"0 1 2 I 4 5 1000 1000:1", 6},  // slots beyond the coil's tubes
        {"0 1 2 I 4 5 6:1", 7},
        {"0 1 2 I 4:1", 5},
        {"0 1 2 I 4 5 1", 6},  // without the colon the seventh number is the count
        {"0 1 2 I 4 5", 6},
    };
    for (const auto& c : cases) EXPECT_EQ(orvik::seed_tube_entries(c.line), c.entries) << c.line;
    std::string why;
    ASSERT_TRUE(orvik::parse_seed_line("0 1 2 I 4 5:1", why)) << why;
    EXPECT_EQ(preds(), (std::vector<int>{-1, 0, 1, -1, 3, 4}));
    EXPECT_FALSE(orvik::parse_seed_line("0 1 2 I 4:1", why));  // the count is no tube
    EXPECT_EQ(why, "fewer than 6 tube entries");
}

// A tube number is quoted as typed, whatever its length, and one with a sign is refused.
TEST(SeedLines, FeedersAreQuotedAsTyped) {
    fresh_state(6, 2);
    orvik::PARAMS.full_tube_count = 6;
    struct Case {
        const char* line;
        const char* why;
    };
    const Case cases[] = {
        {"-1 1 2 I 4 5:1", "tube 1 is fed by -1: a tube number has no sign"},
        {"I 1 2 I -5 4:1", "tube 5 is fed by -5: a tube number has no sign"},
        {"I +1 2 I 4 5:1", "tube 2 is fed by +1: a tube number has no sign"},
        {"I 1 2 I 4 99999999999:1", "tube 6 is fed by 99999999999, outside 1 to 6"},
        {"I 1 2 I 4 2147483648 5:1", "tube 6 is fed by 2147483648, outside 1 to 6"},
        {"I 2 2 I 4 5:1", "tube 2 is fed by 2, outside 1 to 6"},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(orvik::parse_seed_line(c.line, why)) << c.line;
        EXPECT_EQ(why, c.why) << c.line;
    }
    // The hairpin reader's tokens as typed, for its messages.
    std::vector<int> preds;
    std::vector<std::string> typed;
    ASSERT_TRUE(orvik::read_seed_tokens("I,-1 99999999999 O", 4, preds, &typed));
    EXPECT_EQ(typed, (std::vector<std::string>{"I", "-1", "99999999999", "O"}));
}

// A line longer than any record (a file of NULs) is refused at start, not read into memory.
TEST(SeedLines, ALineLongerThanAnyRecordIsRefused) {
    ScratchFolder folder;
    fresh_state(6, 2);
    orvik::PARAMS.full_tube_count = 6;
    orvik::PARAMS.INITPOPFILE = "SEEDS.TXT";
    folder.write("SEEDS.TXT", "I 1 2 I 4 5:1\n" + std::string(recio::kLongestRecord + 1, '\0') + "\n");
    EXPECT_EQ(orvik::seed_coil_mismatch(), "Seed file " + (folder.dir() / "SEEDS.TXT").string() +
                                               ", line 2: a line longer than 1048576 characters.");
}

TEST(Capacity, FileIsReadByItsNumberAndDeleted) {
    ScratchFolder folder;
    const std::vector<std::pair<std::string, double>> cases = {
        {"4.532\n", 4.532}, {"4.532", 4.532}, {"  4.5320E+00\r\n", 4.532}, {"x\n", 0}, {"", 0}};
    for (const auto& [text, want] : cases) {
        folder.write("capa.txt", text);
        EXPECT_DOUBLE_EQ(orvik::read_capacity("capa.txt"), want) << text;
        EXPECT_FALSE(fs::exists("capa.txt"));
    }
    EXPECT_EQ(orvik::read_capacity("capa.txt"), 0);
}

TEST(Fitness, DualModeWeightsAndPrintsBothCapacities) {
    fresh_state();
    orvik::PARAMS.DUAL_MODE = 1;
    orvik::PARAMS.condenser_mode = 1;
    orvik::PARAMS.DUAL_MODE_CONDENSER_W = 0.5;
    orvik::Member m;
    EXPECT_DOUBLE_EQ(orvik::fitness_of(4, 6, m), 5);
    set_design(chains(48, {{0, 1, 2}}));
    const std::string line = orvik::design_line(5, m.capacity[0], m.capacity[1]);
    EXPECT_NE(line.find(":  Capacity=5 (4, 6) \n\n"), std::string::npos);
    orvik::PARAMS.DUAL_MODE = 2;
    EXPECT_DOUBLE_EQ(orvik::fitness_of(4, 6, m), 6);
}

TEST(Improvement, RoundsHalfUpToOneDecimal) {
    EXPECT_EQ(orvik::improvement_text(10, 11.26), "12.6");
    EXPECT_EQ(orvik::improvement_text(0, 5), "-");
}

TEST(BestList, EqualFitnessDoesNotDisplace) {
    fresh_state();
    orvik::RunArea run;
    const double c[2] = {0, 0};
    std::vector<std::uint8_t> a(orvik::ORVIK.packed_length, 1), b(orvik::ORVIK.packed_length, 2);
    orvik::update_best(a, 5, c, run);
    orvik::update_best(b, 5, c, run);
    EXPECT_EQ(run.best[0].packed, a);
    EXPECT_EQ(run.best[1].packed, b);
    orvik::update_best(a, 5, c, run);  // already held with that fitness
    EXPECT_EQ(run.best[2].fitness, 0);
}

TEST(Selection, AllZeroFitnessPicksTheLastMember) {
    fresh_state();
    orvik::RunArea run;
    run.best[0].packed.assign(orvik::ORVIK.packed_length, 0);
    set_design(chains(48, {{0, 1, 2}}));
    for (auto& m : orvik::ORVIK.population) pack_design(m.packed);
    set_design(chains(48, {{3, 4}}));
    pack_design(orvik::ORVIK.population.back().packed);
    orvik::ORVIK.random.queue({0, 5, 32767});
    orvik::select_population(run);
    auto& pop = orvik::ORVIK.population;
    EXPECT_NE(pop[1].packed, pop[3].packed);  // a draw of 0 picks member 0
    EXPECT_EQ(pop[2].packed, pop[3].packed);
}

}  // namespace

namespace {

using namespace orvik_test;
namespace fs = std::filesystem;

// How one simulator run ends: a simulator that cannot run, fails on its input or crashes ends
// the run with a message naming it; an ending that belongs to the design (not converged, the
// model stopped, a capacity that is no capacity) makes the design infeasible.
TEST(Evaluation, SimulatorEndings) {
    ScratchFolder folder;
    const std::string prog = (folder.dir() / "prog").string() + "/";
    const std::string sim = prog + "COILS/FRIMO/IFRIMO", run_dir = (folder.dir() / "COILS/FRIMO").string();
    struct Case {
        const char* script;   // nullptr: no simulator at all
        int mode;             // file mode of the script
        double capacity;      // when the run goes on
        const char* message;  // the stop's text or the trace line; empty for neither
    };
    const Case cases[] = {
        {nullptr, 0755, 0, "The simulator {prog}COILS/FRIMO/ifrimo was not found."},
        {"#!/bin/sh\nexit 1\n", 0755, 0,
         "The simulator {sim} failed with exit status 1, an input error (run in {dir}); its own message above names the file."},
        {"#!/bin/sh\nkill -SEGV $$\n", 0755, 0,
         "The simulator {sim} crashed: killed by signal 11 (Segmentation fault) (run in {dir})."},
        {"#!/bin/sh\nexit 7\n", 0755, 0, "The simulator {sim} failed with exit status 7 (run in {dir})."},
        {"#!/bin/sh\nexit 200\n", 0755, 0, "The simulator {sim} failed with exit status 200 (run in {dir})."},
        {"#!/bin/sh\necho 4.0E+00 > capa.txt\n", 0644, 0,
         "The simulator {sim} could not be started (run in {dir}): Permission denied."},
        // Quiet for ever, or past its time: stopped, and the design is infeasible.
        {"#!/bin/sh\necho 5.0E+00 > capa.txt\nexec sleep 60\n", 0755, 0,
         "/* {sim} did not end within 2 s (run in {dir}); it was stopped and the design counts as infeasible */\n"},
        {"#!/bin/sh\necho run >> ../../runs.txt\n", 0755, 0,
         "The simulator {sim} ended without writing its capacity file {dir}/capa.txt."},
        {"#!/bin/sh\necho 0.0000E+00 > capa.txt\nexit 2\n", 0755, 0, ""},
        {"#!/bin/sh\nexit 3\n", 0755, 0,
         "/* {sim} could not simulate this design (exit status 3); it counts as infeasible */\n"},
        {"#!/bin/sh\necho '  4.5320E+00' > capa.txt\n", 0755, 4.532, ""},
        // As a Windows editor leaves it: a tab, CR LF and a closing Ctrl-Z.
        {"#!/bin/sh\nprintf '\\t4.5320E+00\\r\\n\\032' > capa.txt\n", 0755, 4.532, ""},
        {"#!/bin/sh\necho nan > capa.txt\n", 0755, 0,
         "/* {dir}/capa.txt holds \"nan\", not a finite capacity; the design counts as infeasible */\n"},
        {"#!/bin/sh\necho inf > capa.txt\n", 0755, 0,
         "/* {dir}/capa.txt holds \"inf\", not a finite capacity; the design counts as infeasible */\n"},
        {"#!/bin/sh\necho -3.2000E+00 > capa.txt\n", 0755, 0,
         "/* {dir}/capa.txt holds a negative capacity, -3.2000E+00; the design counts as infeasible */\n"},
        {"#!/bin/sh\necho 1.0E+300 > capa.txt\n", 0755, 0,
         "/* {dir}/capa.txt holds 1.0E+300 kW, beyond any coil's capacity; the design counts as infeasible */\n"},
        {"#!/bin/sh\necho 4.5E+00kW > capa.txt\n", 0755, 0,
         "/* {dir}/capa.txt holds \"4.5E+00kW\", not a number; the design counts as infeasible */\n"},
        {"#!/bin/sh\n: > capa.txt\n", 0755, 0, "/* {dir}/capa.txt is empty; the design counts as infeasible */\n"},
    };
    auto expand = [&](std::string t) {
        for (const auto& [key, value] : {std::pair{"{prog}", prog}, {"{sim}", sim}, {"{dir}", run_dir}})
            for (auto p = t.find(key); p != std::string::npos; p = t.find(key))
                t.replace(p, std::string(key).size(), value);
        return t;
    };
    for (const auto& c : cases) {
        fresh_state();
        orvik::RunArea run;
        orvik::PARAMS.program_folder = prog;
        fs::remove_all(folder.dir() / "prog");
        fs::remove(folder.dir() / "runs.txt");
        if (c.script) {
            folder.write("prog/COILS/FRIMO/IFRIMO", c.script);
            ::chmod(sim.c_str(), c.mode);
        }
        folder.write("COILS/FRIMO/HX/keep", "");
        folder.write("tubeset.dt1", "head\n");
        folder.write("tubeset.dt3", "tail\n");
        folder.write("COILS/FRIMO/capa.txt", "7.0000E+00\n");  // an earlier design's: never taken
        orvik::PARAMS.CHILD_TIME_LIMIT = 2;
        ASSERT_TRUE(orvik::ORVIK.trace.open_new((folder.dir() / "trace.log").string()));
        set_design(chains(48, {{0, 1, 2}}));
        orvik::Member m;
        std::string stop;
        double got = -1;
        try {
            got = orvik::evaluate_member(m, {}, run);
        } catch (const orvik::RunStop& e) {
            stop = e.what();
        }
        orvik::ORVIK.trace.close();
        const std::string want = expand(c.message), trace = folder.read("trace.log");
        const bool stops = want.rfind("The ", 0) == 0;
        EXPECT_EQ(stop, stops ? want : std::string()) << c.script;
        if (!stops) {
            EXPECT_DOUBLE_EQ(got, c.capacity) << c.script;
            EXPECT_EQ(trace, want) << c.script;
        }
        EXPECT_FALSE(fs::exists(folder.dir() / "COILS/FRIMO/capa.txt")) << c.script;
    }
}

// A template saved with a byte-order mark gives the coil file of the one without.
TEST(Evaluation, TemplatesByteOrderMarkIsNotCopied) {
    ScratchFolder folder;
    fresh_state();
    set_design(chains(48, {{0, 1, 2}}));
    folder.write("tubeset.dt1", kCoilHead);
    folder.write("tubeset.dt3", kCoilTail);
    const std::string plain = orvik::coil_file_text();
    folder.write("tubeset.dt1", "\xEF\xBB\xBF" + kCoilHead);
    folder.write("tubeset.dt3", "\xEF\xBB\xBF" + kCoilTail);
    EXPECT_EQ(orvik::coil_file_text(), plain);
}

// A coil file that cannot be written would leave the previous design's file to be run.
TEST(Evaluation, UnwritableCoilFileStopsBeforeARun) {
    ScratchFolder folder;
    fresh_state();
    orvik::PARAMS.program_folder = (folder.dir() / "prog").string() + "/";
    folder.write("prog/COILS/FRIMO/IFRIMO", "#!/bin/sh\necho run >> ../../runs.txt\necho 1.0E+00 > capa.txt\n");
    ::chmod((folder.dir() / "prog/COILS/FRIMO/IFRIMO").c_str(), 0755);
    folder.write("COILS/FRIMO/keep", "");
    folder.write("tubeset.dt1", "head\n");
    folder.write("tubeset.dt3", "tail\n");
    set_design(chains(48, {{0, 1, 2}}));
    orvik::Member m;
    orvik::RunArea run;
    try {
        orvik::evaluate_member(m, {}, run);
        ADD_FAILURE() << "no stop";
    } catch (const orvik::RunStop& e) {
        EXPECT_EQ(std::string(e.what()).rfind(
                      "Cannot write " + (folder.dir() / "COILS/FRIMO/HX/frimo.dat").string() + ": ", 0),
                  0u)
            << e.what();
    }
    EXPECT_FALSE(fs::exists(folder.dir() / "runs.txt"));
}

}  // namespace
