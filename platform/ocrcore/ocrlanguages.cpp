/*
 * Passes a C string of languages to the recognition core, null as empty.
 */
#include "ocrlanguages.h"

#include "ocrengine.h"

void ocrSetLanguages(const char* languages)
{
    ocrcore::setLanguages(languages ? languages : "");
}
