#include "vehicle/car.h"
