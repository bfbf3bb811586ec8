#pragma once
// Running the simulator's table with its event log caught: the tests read what the log says
// happened (saves, resumes, hand and match ends) against the totals the run reports.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/json.h"
#include "sim/sim_table.h"

namespace support {

// A run's totals and every line of its event log, parsed.
struct LoggedRun {
    sim::RunResult result;
    std::vector<base::Json> events;
};

// Runs opt with the event log on; each line must be JSON (a line that is not fails the test).
inline LoggedRun RunLogged(sim::TableRunOptions opt) {
    LoggedRun run;
    opt.events = true;
    opt.eventSink = [&run](const std::string& line) {
        std::optional<base::Json> j = base::ParseJson(line);
        ASSERT_TRUE(j) << line;
        run.events.push_back(std::move(*j));
    };
    run.result = sim::RunTable(opt);
    return run;
}

}  // namespace support
