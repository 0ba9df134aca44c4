// The shared services of the decoding library in one include for the readers:
// work pool, stage log, working image and samplers, scan-line primitives,
// geometry toolkit, and the front end's settings, result areas and registry.
#pragma once

#include "front_end.h"
#include "geometry.h"
#include "image.h"
#include "primitives.h"
#include "stage_log.h"
#include "work_pool.h"
