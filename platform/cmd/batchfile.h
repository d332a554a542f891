#pragma once
// The command interpreter's batch files: "echo off" and "echo on", "@" before
// a line, "cls", "rem" and blank lines; every other line is one program with
// its arguments, started through the process layer and waited for. Lines end
// with carriage return and line feed or line feed alone; the last line may
// have no line end.

#include <cstdio>
#include <string>
#include <vector>

// The status of a program that cannot be found.
constexpr int kProgramNotFound = 9009;

// The lines of a batch text, without their line ends.
std::vector<std::string> BatchLines(const std::string& text);

// Runs the lines; returns the exit status of the last program run (0 when
// none ran). Echoed lines go to out, messages to err.
int RunBatchText(const std::string& text, FILE* out, FILE* err);

// Runs a batch file; kProgramNotFound, with a message, when it cannot be read.
int RunBatchFile(const std::string& name, FILE* out, FILE* err);
