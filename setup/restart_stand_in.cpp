#include "setup/restart_stand_in.h"

bool restartComputerStandIn() {
  return false;
}
