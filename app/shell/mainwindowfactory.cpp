// Builds the program's main window; main owns it.
#include "startup.h"
#include "tavrenix.h"

QWidget* createMainWindow()
{
    return new Tavrenix();
}
