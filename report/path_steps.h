#pragma once
// The tableaux that a report shows along the path of a run (run/run_record.h, TRunPath), as
// the exact answer is asked for them; and the text of an old run log, which the report embeds.

#include <filesystem>
#include <string>
#include <vector>

#include "exact/exact_answer.h"
#include "solver/run_path.h"

// The column that enters at `iteration`: its exchange's, else the one along whose direction
// the run stopped on an unbounded objective; 0 when none does (the basis is optimal).
int EnteringColumn(const TPathIteration& iteration);

// The problems small enough for the iterations' tableaux in exact fractions.
bool TableauxInFractions(int m, int n);

// The exact answer's request for the tableaux of `path`'s iterations: one step per iteration,
// none when the problem is too large for fractions or the path too long to show them all.
std::vector<TExactPathStep> ExactPathSteps(const TRunPath& path);

// The run log `name` as written by a run that started at `started`: empty when there is none,
// or when the file is older by more than the file system's clock may lag (a run that ended
// before it wrote its run log left an old one). The report shows the log's text as written;
// what the run did it takes from the run's record, never from this text.
std::string ReadRunLog(const std::string& name, std::filesystem::file_time_type started);
