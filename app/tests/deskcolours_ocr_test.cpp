// Pages photographed on coloured desks (brown, wood grain, green), turned,
// unevenly lit and saved as JPEG by the camera, and pages running past the
// picture's edge: read aloud as the exports read them, and every export at
// least as well as the tesseract command line reads the scanned page.
#include <gtest/gtest.h>

#include "deskreading.h"

namespace {

using deskpages::Content;
using deskpages::Desk;

struct ColourCase {
    const char* name;
    Content content;
    unsigned seed;  // the page's text and the wood's grain
    int pixelSize;  // of the print; 0: the usual size
    Desk desk;
    double degrees;       // clockwise on the desk
    double falloff;       // light lost across the page
    double light;         // direction the light falls off in, degrees
    QPointF shift;        // of the page's centre from the picture's, in picture pixels
    bool orientation;     // automatic orientation on
    bool readAloud;       // also read aloud (read-aloud has no orientation step)
    bool fullHd = false;  // a 1080p camera, the sheet about 85 dots an inch (else 150)
};

// Goal: read-aloud keeps 97 % of the words of the upright pages, and every
// export keeps what the command line keeps on the saved picture.
const ColourCase kCases[] = {
    {"english brown +6 deg, 20 %", Content::English, 11, 0, Desk::Brown, 6, 0.20, 0, {}, false, true},
    {"english wood -12 deg, 30 % diagonal", Content::English, 12, 0, Desk::Wood, -12, 0.30, 45, {}, false, true},
    {"english green +15 deg, 20 %", Content::English, 13, 0, Desk::Green, 15, 0.20, 90, {}, false, true},
    {"chinese wood +8 deg, 20 %", Content::Chinese, 14, 0, Desk::Wood, 8, 0.20, 0, {}, false, true},
    {"table brown -4 deg, 20 %", Content::Table, 15, 0, Desk::Brown, -4, 0.20, 180, {}, false, true},
    {"small print green -3 deg, 10 %", Content::English, 16, 21, Desk::Green, -3, 0.10, 0, {}, false, true},
    {"english wood +3 deg, 30 %", Content::English, 17, 0, Desk::Wood, 3, 0.30, 270, {}, false, true},
    // A 1080p camera, the sheet filling its height: corners close to the picture's edges.
    {"1080p, english green +8 deg, 25 %", Content::English, 24, 0, Desk::Green, 8, 0.25, 180, {}, false, true, true},
    // Its print, 7-pixel marks, lost a word or two to the engine until enlarged.
    {"1080p, english green +1 deg, even", Content::English, 100, 0, Desk::Green, 1, 0, 0, {}, false, true, true},
    {"1080p, english brown +2 deg, 10 %", Content::English, 106, 0, Desk::Brown, 2, 0.10, 270, {}, false, true, true},
    {"1080p, english wood -3 deg, 10 %", Content::English, 107, 0, Desk::Wood, -3, 0.10, 315, {}, false, true, true},
    {"1080p, english grey -5 deg, 15 %", Content::English, 109, 0, Desk::Grey, -5, 0.15, 45, {}, false, true, true},
    {"1080p, english wood +3 deg, 25 %", Content::English, 112, 0, Desk::Wood, 3, 0.25, 180, {}, false, true, true},
    // Levelled, its small characters lost strokes: it reads best unlevelled.
    {"1080p, chinese wood +2 deg, 10 %", Content::Chinese, 300, 0, Desk::Wood, 2, 0.10, 0, {}, false, true, true},
    // Unlevelled, only part of it reads, though each word about as surely.
    {"1080p, chinese brown +4 deg, 30 %", Content::Chinese, 305, 0, Desk::Brown, 4, 0.30, 45, {}, false, true, true},
    // Its thin strokes faded where the light was levelled: characters misread, read-aloud below the goal.
    {"1080p, chinese brown -3 deg, 25 %", Content::Chinese, 408, 0, Desk::Brown, -3, 0.25, 135, {}, false, true, true},
    // Framed in white, its paper darkened by the light read as ink when not levelled.
    {"1080p, chinese green -1 deg, 30 %", Content::Chinese, 406, 0, Desk::Green, -1, 0.30, 180, {}, false, true, true},
    // Read both ways, the confidences added up chose the reading with more characters misread.
    {"1080p, chinese wood +5 deg, 10 %", Content::Chinese, 400, 0, Desk::Wood, 5, 0.10, 0, {}, false, true, true},
    {"1080p, chinese brown +6 deg, 5 %", Content::Chinese, 405, 0, Desk::Brown, 6, 0.05, 0, {}, false, true, true},
    {"english wood upside down, 20 %", Content::English, 18, 0, Desk::Wood, 177, 0.20, 30, {}, true, false},
    {"chinese green quarter turn, 20 %", Content::Chinese, 19, 0, Desk::Green, 92, 0.20, 0, {}, true, false},
    // The paper runs past the picture's top and left edges; its print does not.
    {"past the edge, grey +2 deg, 20 %", Content::English, 20, 0, Desk::Grey, 2, 0.20, 0, {-650, -300}, false, true},
    {"past the edge, wood -1 deg, 20 %", Content::English, 21, 0, Desk::Wood, -1, 0.20, 90, {-650, -300}, false, true},
    // No outline cut turns these: their lines, a few degrees clockwise, read as no text at all.
    {"past edge, green +4 deg, 30 %", Content::English, 200, 0, Desk::Green, 4, 0.30, 0, {-650, -300}, false, true},
    {"past edge, brown +4 deg, 30 %", Content::English, 202, 0, Desk::Brown, 4, 0.30, 180, {-650, -300}, false, true},
};

class DeskColours : public deskreading::Suite {};

}  // namespace

TEST_F(DeskColours, ReadAloudReadsAsTheExportsDo)
{
    deskreading::printHeader();
    for (const ColourCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const ocrpages::Page page = deskpages::renderPage(c.content, c.seed, c.pixelSize);
        const QString expected = page.lines.join('\n');
        deskpages::Shot shot;
        shot.degrees = c.degrees;
        shot.falloff = c.falloff;
        shot.lightDirection = c.light;
        shot.desk = c.desk;
        shot.shift = c.shift;
        if (c.fullHd) {
            shot.camera = QSize(1920, 1080);
            shot.scale = 0.55;
        }
        shot.jpegQuality = 85;
        shot.seed = c.seed;
        const QImage scene = deskpages::photograph(page.image, shot);
        const deskreading::Reading r =
            deskreading::readEveryWay(scene, expected, c.content, c.orientation, c.readAloud, outline, dir.path());
        deskreading::expectEveryWayKeeps(r, expected, 0.97);
        deskreading::printRow(c.name, r);
    }
}
