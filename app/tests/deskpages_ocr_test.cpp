// Pages photographed on a desk, turned and unevenly lit, through the scan
// page's pipeline (outline cut, orientation) into the Text, Word and Excel
// exports, and through read-aloud: each must keep the page's words in order,
// at least as well as the tesseract command line reads the straightened page.
#include <gtest/gtest.h>

#include "deskreading.h"

namespace {

using deskpages::Content;

struct DeskCase {
    const char* name;
    Content content;
    double degrees;    // clockwise on the desk
    double falloff;    // light lost across the page
    double light;      // direction the light falls off in, degrees
    bool orientation;  // automatic orientation on
    bool readAloud;    // also read aloud (read-aloud has no orientation step)
    double required;   // share of words (characters) kept in order
};

// Goal: 97 % of the words on every page, in every export and read aloud.
const DeskCase kCases[] = {
    {"english +5 deg, 10 %", Content::English, 5, 0.10, 0, false, true, 0.97},
    {"english -7 deg, 20 %", Content::English, -7, 0.20, 90, false, true, 0.97},
    {"english +10 deg, 30 % diagonal", Content::English, 10, 0.30, 45, false, true, 0.97},
    {"english -10 deg, 30 %", Content::English, -10, 0.30, 180, false, true, 0.97},
    {"chinese +4 deg, 20 %", Content::Chinese, 4, 0.20, 0, false, true, 0.97},
    {"chinese -9 deg, 30 %", Content::Chinese, -9, 0.30, 270, false, true, 0.97},
    {"table +3 deg, 20 %", Content::Table, 3, 0.20, 0, false, true, 0.97},
    {"english upside down, 20 %", Content::English, 183, 0.20, 30, true, false, 0.97},
    {"english quarter turn, 30 %", Content::English, 88, 0.30, 0, true, false, 0.97},
    {"english quarter turn back, 10 %", Content::English, -92, 0.10, 90, true, false, 0.97},
    {"chinese upside down, 20 %", Content::Chinese, 178, 0.20, 90, true, false, 0.97},
    {"table quarter turn, 20 %", Content::Table, 90, 0.20, 0, true, false, 0.97},
};

class DeskPages : public deskreading::Suite {};

}  // namespace

TEST_F(DeskPages, ExportsAndReadAloudKeepEveryWord)
{
    deskreading::printHeader();
    for (const DeskCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const ocrpages::Page page = deskpages::renderPage(c.content);
        const QString expected = page.lines.join('\n');
        const QImage scene = deskpages::photograph(page.image, c.degrees, c.falloff, c.light);
        const deskreading::Reading r =
            deskreading::readEveryWay(scene, expected, c.content, c.orientation, c.readAloud, outline, dir.path());
        deskreading::expectEveryWayKeeps(r, expected, c.required);
        deskreading::printRow(c.name, r);
    }
}
