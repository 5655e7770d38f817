#pragma once

// How long the counter waits on a receipt printer, so a missing or stuck one never freezes it:
// connecting, taking a whole receipt (a serial line gets the time its speed needs on top), and
// answering a status request. Together they bound one print to about 7.5 s.
namespace LinkLimits {
constexpr int connectMs = 2000;
constexpr int writeMs = 5000;
constexpr int answerMs = 500;
}  // namespace LinkLimits
