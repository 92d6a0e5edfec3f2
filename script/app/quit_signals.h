// SIGINT and SIGTERM are quit requests: the handler only notes them, and the
// main loop judges each one by the close policy like a closed window.
#pragma once

void installQuitSignals();
// True once for every turn after a signal arrived (several count as one).
bool takeQuitSignal();
