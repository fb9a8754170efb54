/*
 * Defines the one shared tunables record, starting from the built-in values.
 */
#include "tuning/record/tunables.h"

VelvaneTunables Tuner::Data;
