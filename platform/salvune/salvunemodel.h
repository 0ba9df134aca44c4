// What a U2NetP_Create handle holds. The outline finder keeps no state
// between calls, so one handle serves the camera and GUI threads at once.
#pragma once

struct SalvuneModel {
    int threads = 1;
};
