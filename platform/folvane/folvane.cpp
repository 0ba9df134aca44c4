// The page layout layer: a Word file of the page's recognised text, one
// paragraph a line. The page image is not placed in the document: the
// recognised text is what the user edits.
#include "folvane.h"

#include "docxwriter.h"

char* fnGetPageInfo(char* imagePath, char* text, char* docxPath)
{
    (void)imagePath;
    if (!docxPath || !*docxPath)
        return nullptr;
    const std::string body = text ? text : "";
    return folvane::writePackage(docxPath, folvane::docxParts(body)) ? docxPath : nullptr;
}
