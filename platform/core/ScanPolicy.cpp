/*
 * Sizes a scan's worker pool from one sample of it.
 */
#include "ScanPolicy.h"

#include <algorithm>

int ScanPolicy::WorkersWanted(int workers, int waiting, int idle, int bound) {
  if (workers >= bound || waiting <= 0 || 4 * waiting < workers) {
    return workers;
  }
  // With 8 workers, 3 waiting, 1 idle and bound 64, two join, giving 10.
  const int joining = waiting - std::max(0, idle);
  return joining > 0 ? std::min(bound, workers + joining) : workers;
}
