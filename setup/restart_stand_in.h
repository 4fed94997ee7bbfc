// Stands in for restartComputer, which comes with the restart services:
// it restarts nothing and answers false, as a failed restart request does.
#ifndef SETUP_RESTART_STAND_IN_H
#define SETUP_RESTART_STAND_IN_H

inline bool restartComputerStandIn() {
  return false;
}

#endif
