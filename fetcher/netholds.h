#pragma once
// Holds on the network layer. The fetcher's network code is written against a
// socket layer that must be started before use and is stopped by as many
// clean-ups as there were start-ups; while no hold is taken, requests fail.

// The error value a request records when no hold is taken.
constexpr int kNetworkNotStarted = 10093;

void NetStartup();
void NetCleanup();
bool NetStarted();
