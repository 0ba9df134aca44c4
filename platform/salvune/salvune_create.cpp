#include "salvune.h"

#include "logger.h"
#include "salvunemodel.h"

void* U2NetP_Create(int threads)
{
    // One model for the process: it holds only parameters.
    static SalvuneModel model;
    model.threads = threads > 0 ? threads : 1;
    LOGI("document outline model ready (%d threads)", model.threads);
    return &model;
}
