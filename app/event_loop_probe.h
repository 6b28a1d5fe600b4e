#pragma once
// What tests and the benchmark probes drive and read of the main event loop.
// Only they link it (tessellor_event_loop_probe).

// Handles every event already pending (toolkit events included), without
// sleeping, then tends the recovery copy as the loop does; returns whether any
// event was found. Tests pump the editor with it.
bool handlePendingEvents();
bool quitRequested();
