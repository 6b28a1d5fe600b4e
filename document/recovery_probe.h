#pragma once
// What tests and benchmarks wait for in the recovery copy's worker. Only they
// link it (tessellor_recovery_probe).

// Waits until every snapshot handed over has been written or has failed.
void finishRecoveryWrites();
