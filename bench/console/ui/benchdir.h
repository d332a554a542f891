#pragma once
// The program directory the console benchmarks start in: a known-product
// list of 10,000 products, every hundredth of them handled, and a private
// scheduler (reachable or not) so that the machine's cron is left alone.

#include <string>

constexpr int kBenchProducts = 10000;

// Writes "knowprods.txt" and "handledprods.txt" into dir.
void WriteBenchProductLists(const std::string& dir);

// Points the scheduler at private places under dir. Reachable: cron counts
// as running while this process holds its pid file, so that start-up shows
// no "Unable to access Task Scheduler".
void UseBenchScheduler(const std::string& dir, bool reachable);
