// The shared text recognition core under the PexoOCREx and Zentrope layers:
// which languages both recognise. Takes effect for the next recognition; a set
// not loaded yet is loaded then (or ahead, by the layers' start-up calls).
#pragma once

extern "C" {

// "chi_sim+eng" or "eng"; languages without installed data are left out.
void ocrSetLanguages(const char* languages);
}
