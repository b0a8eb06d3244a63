// placeholder until the simulator lands
#include "kiv_sim.h"
