// Scratch probe (removed before commit).
#include <gtest/gtest.h>
#include <dmtx.h>
#include <cstdio>
#include <cstdlib>
#include "barvex.h"
#include "corpus.h"
#include "render.h"
#include "symbols.h"
using namespace barvex_test;

// Encodes the payload with libdmtx at the given size index and returns its modules, top row first,
// 1 for dark. If the encoding fails, for instance because the text does not fit, the matrix comes
// back as constructed, which callers can test with ok().
static ModuleMatrix Dmtx(const std::string& payload, int sizeIdx, int scheme) {
    ModuleMatrix m;
    DmtxEncode* enc = dmtxEncodeCreate();
    // One pixel per module and no margin make the encoder's image the module grid itself, so its
    // width and height can be taken as columns and rows.
    dmtxEncodeSetProp(enc, DmtxPropModuleSize, 1);
    dmtxEncodeSetProp(enc, DmtxPropMarginSize, 0);
    dmtxEncodeSetProp(enc, DmtxPropSizeRequest, sizeIdx);
    dmtxEncodeSetProp(enc, DmtxPropScheme, scheme);
    // The encoder wants a pointer to non-const bytes, hence the copy.
    std::string copy = payload;
    if (dmtxEncodeDataMatrix(enc, (int)copy.size(), (unsigned char*)&copy[0]) == DmtxPass) {
        // The image belongs to the encoder and goes with it in dmtxEncodeDestroy, so the modules
        // are copied out before that call.
        DmtxImage* image = enc->image;
        m.columns = image->width; m.rows = image->height;
        m.dark.resize(m.columns * m.rows);
        for (int r = 0; r < m.rows; ++r) for (int c = 0; c < m.columns; ++c) {
            // libdmtx counts rows from the bottom, so row r is read at rows - 1 - r: in a 10-row
            // symbol the top row is y 9. v starts at 255, so a pixel that could not be read counts
            // as light.
            int v = 255; dmtxImageGetPixelValue(image, c, m.rows - 1 - r, 0, &v);
            m.dark[r * m.columns + c] = v < 128;
        }
    }
    dmtxEncodeDestroy(&enc);
    return m;
}

// Renders a one-letter symbol in each libdmtx size and prints those that do not read back. MS,
// ROT, PERSP and NOISE in the environment set the distortion. Nothing is asserted, so the result
// is in the output, not in the test's pass or fail.
TEST(Probe, Dm) {
    int block = 0;
    decConnect(&block);
    setParameter(0, 2, 20, 0, 0);
    // An unset variable gives the default, but one that is set and not a number becomes 0 through
    // atof.
    const double ms = getenv("MS") ? atof(getenv("MS")) : 4.0;
    const double rot = getenv("ROT") ? atof(getenv("ROT")) : 0.0;
    int ok = 0, total = 0;
    // Indexes 0 to 23 are libdmtx's square sizes, 24 to 29 its rectangles.
    for (int size = 0; size < 30; ++size) {
        std::string p = "x";
        ModuleMatrix m = Dmtx(p, size, DmtxSchemeAscii);
        // Sizes that cannot be encoded are left out of the total, so the final ratio concerns the
        // reader only.
        if (!m.ok()) { printf("size %d: no encode\n", size); continue; }
        Distortion d; d.moduleSize = ms; d.rotation = rot; d.perspective = getenv("PERSP") ? atof(getenv("PERSP")) : 0.0; d.quietZone = 2; d.noise = getenv("NOISE") ? atof(getenv("NOISE")) : 0.0;
        GreyImage img = Render(m, d);
        DecodeResults r;
        int st = decDecodeImage(img.width, img.height, img.pixels.data(), &r);
        // The order of the tests matters: count is looked at only after status 0, and the first
        // text only if there is at least one.
        bool good = st == 0 && r.count >= 1 && std::string((char*)r.text[0], r.length[0]) == p;
        ++total; ok += good;
        if (!good) printf("FAIL size %d (%dx%d) img %d status %d count %d\n", size, m.columns, m.rows, img.width, st, r.count);
    }
    printf("ms %.1f rot %.1f: %d/%d\n", ms, rot, ok, total);
}
#include "datamatrix/dm_search.h"
#include "datamatrix/dm_state.h"
#include "datamatrix/dm_reader.h"
#include "datamatrix/dm_locate.h"
#include "front_end.h"
#include "image.h"
#include "work_pool.h"
// Runs the reader's stages by hand on one symbol and prints each candidate with the geometry
// decoded from it, beside the true corners from the renderer. The image, the sampler and the work
// pool have to be set up before the search, since the search takes no image argument.
TEST(Probe, One) {
    int block = 0;
    decConnect(&block);
    const double ms = getenv("MS") ? atof(getenv("MS")) : 4.0;
    const double rot = getenv("ROT") ? atof(getenv("ROT")) : 0.0;
    const int size = getenv("SIZE") ? atoi(getenv("SIZE")) : 9;
    ModuleMatrix m = Dmtx("x", size, DmtxSchemeAscii);
    Distortion d; d.moduleSize = ms; d.rotation = rot; d.perspective = getenv("PERSP") ? atof(getenv("PERSP")) : 0.0; d.quietZone = 2; d.noise = getenv("NOISE") ? atof(getenv("NOISE")) : 0.0;
    GreyImage img = Render(m, d);
    printf("corners: "); for (auto& c : img.corners) printf("(%.1f,%.1f) ", c[0], c[1]); printf("\n");
    // A reference, so assigning to wi changes the image that the reader's functions see.
    barvex::WorkingImage& wi = barvex::CurrentImage();
    // Smoothing works in place, so it gets a copy and the rendered picture stays as it was.
    std::vector<uint8_t> px = img.pixels;
    barvex::SmoothImage3Point(px.data(), img.width, img.height);
    barvex::SmoothImage3Point(px.data(), img.width, img.height);
    wi = barvex::WorkingImage{px.data(), img.width, img.height};
    barvex::SelectImageSampler(px.data(), img.width, img.height);
    barvex::WorkPoolReset();
    static barvex::FinderCandidate list[1000];
    int n = barvex::FindDataMatrixCandidates(list, 1, 0);
    printf("%d candidates\n", n);
    for (int i = 0; i < n && i < 8; ++i) {
        printf("  c%d pol %d P0 %d,%d P1 %d,%d P2 %d,%d\n", i, list[i].polarity, list[i].p0.x, list[i].p0.y, list[i].p1.x, list[i].p1.y, list[i].p2.x, list[i].p2.y);
        barvex::FinderAttempt at; barvex::MakeFinderAttempt(at, list[i]);
        // Cleared for each candidate, so nothing printed below is left over from the one before.
        barvex::DataMatrixGeometry g{};
        int code = barvex::DecodeDataMatrixCandidate(at, g);
        printf("     ok %d code %d class %d regions %dx%d mods %dx%d\n", at.ok, code, g.sizeClass, g.regionsDown, g.regionsAcross, g.regionRows, g.regionCols);
        // The lattice holds the corners of the regions, one more each way than there are regions:
        // 2x2 regions print 3x3 points. With the geometry still zero, a single point is printed.
        for (int k = 0; k <= g.regionsDown; ++k) { printf("      "); for (int j = 0; j <= g.regionsAcross; ++j) printf("(%d,%d) ", g.lattice[k][j].x, g.lattice[k][j].y); printf("\n"); }
    }
    // px ends with this test, so the shared image must not keep pointing to it.
    wi = barvex::WorkingImage{nullptr, 0, 0};
}
#include "datamatrix/dm_tracks.h"
// Follows the first few falling edges of one row up and down the picture. The image is passed to
// each call, so the shared one is not touched.
TEST(Probe, Track) {
    const double ms = getenv("MS") ? atof(getenv("MS")) : 4.0;
    const double rot = getenv("ROT") ? atof(getenv("ROT")) : 0.0;
    const int size = getenv("SIZE") ? atoi(getenv("SIZE")) : 9;
    const int row = getenv("ROW") ? atoi(getenv("ROW")) : 128;
    ModuleMatrix m = Dmtx("x", size, DmtxSchemeAscii);
    Distortion d; d.moduleSize = ms; d.rotation = rot; d.perspective = getenv("PERSP") ? atof(getenv("PERSP")) : 0.0; d.quietZone = 2; d.noise = getenv("NOISE") ? atof(getenv("NOISE")) : 0.0;
    GreyImage img = Render(m, d);
    std::vector<uint8_t> px = img.pixels;
    barvex::SmoothImage3Point(px.data(), img.width, img.height);
    barvex::SmoothImage3Point(px.data(), img.width, img.height);
    barvex::WorkingImage wi{px.data(), img.width, img.height};
    barvex::RowEdges e;
    barvex::ScanRowEdges(wi, row, e);
    for (int i = 0; i < e.fallingCount && i < 3; ++i) {
        printf("falling %d lvl %d run %d c %d\n", e.falling[i].position, e.falling[i].level, e.falling[i].run, e.falling[i].contrast);
        barvex::EdgeTrack t = barvex::NewTrack(true, 0, row, e.falling[i].position, e.falling[i].level, e.falling[i].run, 0);
        // The same track is extended up to row 0 and then down to the last row, so the second line
        // of output describes the track after both walks, not the lower half alone.
        barvex::ExtendTrackBackward(wi, t, 0, false);
        printf("  up: st %d len %d head %d,%d miss %d\n", t.state, t.length, t.headAcross, t.headAlong, t.misses);
        barvex::ExtendTrackForward(wi, t, img.height-1, false);
        printf("  down: st %d fin %d len %d tail %d,%d miss %d\n", t.state, t.finished, t.length, t.tailAcross, t.tailAlong, t.misses);
    }
    // Prints the smoothed levels around a fixed stretch of columns in the row and the one below.
    // The picture must be at least 75 pixels wide, and ROW at most its height less 2.
    for (int x = 55; x < 75; ++x) printf("%d ", px[row * img.width + x]); printf("\n");
    for (int x = 55; x < 75; ++x) printf("%d ", px[(row+1) * img.width + x]); printf("\n");
}
#include "primitives.h"
// Samples the first candidate's modules and compares them one by one with those the encoder made,
// which separates errors of location and sampling from errors of decoding.
TEST(Probe, Grid) {
    int block = 0;
    decConnect(&block);
    const double ms = getenv("MS") ? atof(getenv("MS")) : 4.0;
    const double rot = getenv("ROT") ? atof(getenv("ROT")) : 0.0;
    const int size = getenv("SIZE") ? atoi(getenv("SIZE")) : 9;
    ModuleMatrix m = Dmtx("x", size, DmtxSchemeAscii);
    Distortion d; d.moduleSize = ms; d.rotation = rot; d.perspective = getenv("PERSP") ? atof(getenv("PERSP")) : 0.0; d.quietZone = 2; d.noise = getenv("NOISE") ? atof(getenv("NOISE")) : 0.0;
    GreyImage img = Render(m, d);
    barvex::WorkingImage& wi = barvex::CurrentImage();
    std::vector<uint8_t> px = img.pixels;
    barvex::SmoothImage3Point(px.data(), img.width, img.height);
    barvex::SmoothImage3Point(px.data(), img.width, img.height);
    wi = barvex::WorkingImage{px.data(), img.width, img.height};
    barvex::SelectImageSampler(px.data(), img.width, img.height);
    barvex::WorkPoolReset();
    static barvex::FinderCandidate list[1000];
    int n = barvex::FindDataMatrixCandidates(list, 1, 0);
    if (n < 1) { printf("no candidates\n"); return; }
    barvex::FinderAttempt at; barvex::MakeFinderAttempt(at, list[0]);
    barvex::DataMatrixGeometry g{};
    int code = barvex::LocateDataMatrix(at, g);
    printf("locate %d\n", code);
    barvex::SmoothLattice(g);
    // Each region grows by two rows and columns to take in its border modules, because m holds
    // those as well: 2x2 regions of 14x14 become 16x16 each, and the grid 32x32 like the whole
    // symbol.
    g.polarity = 1; g.regionRows += 2; g.regionCols += 2;
    auto& st = barvex::DmState();
    // The samples go into the reader's own plane, from which the binarisation below takes them.
    // Both planes are shared state, so they must be printed before another read.
    g.moduleMatrix = st.samplePlane;
    int sc = barvex::SampleDataMatrixGrid(g);
    barvex::ModuleGrid grid{st.samplePlane, st.binaryPlane, g.regionCols * g.regionsAcross, g.regionRows * g.regionsDown, 1, 1, 40};
    barvex::BinarizeModuleGrid(grid);
    printf("sample %d grid %dx%d symbol %dx%d\n", sc, grid.rows, grid.columns, m.rows, m.columns);
    int wrong = 0;
    for (int r = 0; r < grid.rows; ++r) {
        for (int c = 0; c < grid.columns; ++c) {
            int got = st.binaryPlane[r * grid.columns + c];
            // Outside the symbol the expected value is 9, which equals neither dark nor light, so
            // surplus rows or columns of a wrongly sized grid count as wrong.
            int want = (r < m.rows && c < m.columns) ? m.dark[r * m.columns + c] : 9;
            wrong += got != want;
            // '#' and '.' are modules read correctly as dark and light; 'X' was read dark and 'o'
            // light against expectation.
            printf("%c", got == want ? (got ? '#' : '.') : (got ? 'X' : 'o'));
        }
        printf("   ");
        // Only the upper four bits of each level are shown, as two digits: a level of 200 prints
        // as 0c.
        for (int c = 0; c < grid.columns; ++c) printf("%02x", st.samplePlane[r * grid.columns + c] >> 4 );
        printf("\n");
    }
    printf("wrong %d\n", wrong);
    wi = barvex::WorkingImage{nullptr, 0, 0};
}
// Writes the rendered picture to disk before any smoothing or reading, to look at what the other
// probes are given with the same settings.
TEST(Probe, Dump) {
    const double ms = getenv("MS") ? atof(getenv("MS")) : 4.0;
    const double rot = getenv("ROT") ? atof(getenv("ROT")) : 0.0;
    const int size = getenv("SIZE") ? atoi(getenv("SIZE")) : 9;
    ModuleMatrix m = Dmtx("x", size, DmtxSchemeAscii);
    Distortion d; d.moduleSize = ms; d.rotation = rot; d.perspective = getenv("PERSP") ? atof(getenv("PERSP")) : 0.0; d.quietZone = 2; d.noise = getenv("NOISE") ? atof(getenv("NOISE")) : 0.0;
    GreyImage img = Render(m, d);
    FILE* f = fopen("/tmp/dm_dump.pgm", "wb");
    // A binary PGM: the size, the highest level and one line break, followed directly by one byte
    // per pixel.
    fprintf(f, "P5 %d %d 255\n", img.width, img.height);
    fwrite(img.pixels.data(), 1, img.pixels.size(), f);
    fclose(f);
}
#include <chrono>
// Prints the mean time of 20 runs for a blank full frame, for the smoothing alone and for a
// symbol. Comparing the first two shows how much of a blank frame's time the smoothing could
// account for.
TEST(Probe, Time) {
    int block = 0;
    decConnect(&block);
    setParameter(0, 2, 101, 0, 0);
    Distortion paper; paper.noise = 4;
    GreyImage page = BlankPage(1920, 1080, paper);
    DecodeResults r;
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i) decDecodeImage(page.width, page.height, page.pixels.data(), &r);
    auto t1 = std::chrono::steady_clock::now();
    printf("blank frame decode: %.2f ms\n", std::chrono::duration<double, std::milli>(t1 - t0).count() / 20);
    std::vector<uint8_t> px = page.pixels;
    t0 = std::chrono::steady_clock::now();
    // One round is two passes, as in the probes above, so the figure is for the pair. The rounds
    // work on the same copy, which gets smoother each time.
    for (int i = 0; i < 20; ++i) { barvex::SmoothImage3Point(px.data(), page.width, page.height); barvex::SmoothImage3Point(px.data(), page.width, page.height); }
    t1 = std::chrono::steady_clock::now();
    printf("smoothing: %.2f ms\n", std::chrono::duration<double, std::milli>(t1 - t0).count() / 20);
    const int size = getenv("SIZE") ? atoi(getenv("SIZE")) : 15;
    ModuleMatrix m = Dmtx("x", size, DmtxSchemeAscii);
    Distortion d; d.moduleSize = getenv("MS") ? atof(getenv("MS")) : 4.0; d.noise = getenv("NOISE") ? atof(getenv("NOISE")) : 0; d.quietZone = 2;
    GreyImage img = Render(m, d);
    t0 = std::chrono::steady_clock::now();
    int st = 0;
    // st keeps the status of the last run only.
    for (int i = 0; i < 20; ++i) st = decDecodeImage(img.width, img.height, img.pixels.data(), &r);
    t1 = std::chrono::steady_clock::now();
    printf("symbol %dx%d image %dx%d decode %d: %.2f ms\n", m.rows, m.columns, img.width, img.height, st, std::chrono::duration<double, std::milli>(t1 - t0).count() / 20);
}
TEST(Probe, Loop) {
    int block = 0;
    decConnect(&block);
    setParameter(0, 2, 101, 0, 0);
    const int size = getenv("SIZE") ? atoi(getenv("SIZE")) : 15;
    ModuleMatrix m = Dmtx("x", size, DmtxSchemeAscii);
    Distortion d; d.moduleSize = getenv("MS") ? atof(getenv("MS")) : 4.0; d.noise = getenv("NOISE") ? atof(getenv("NOISE")) : 0; d.quietZone = 2;
    d.rotation = getenv("ROT") ? atof(getenv("ROT")) : 0.0;
    GreyImage img = Render(m, d);
    DecodeResults r;
    int ok = 0;
    // Counts reads by status alone, without comparing the text. The picture is the same each time,
    // so a count between 0 and 300 means that a read depends on what earlier ones left behind.
    for (int i = 0; i < 300; ++i) ok += decDecodeImage(img.width, img.height, img.pixels.data(), &r) == 0;
    printf("ok %d\n", ok);
}
#include "dm_symbols.h"
TEST(Probe, Case) {
    static const char* kWords[] = {"Tavrenix", "DM", "2024", "teacher", "slide", "page 7", "A-12", "x"};
    const int size = getenv("SIZE") ? atoi(getenv("SIZE")) : 12;
    std::string s;
    // Words are added until the text has at least 3 + 7 * size characters. Size 12 starts at
    // "slide" and stops at 90 characters, the first total to reach 87.
    for (int i = 0; s.size() < static_cast<size_t>(3 + 7 * size); ++i) s += std::string(kWords[(i + size) % 8]) + " ";
    ModuleMatrix m;
    // The text is shortened by a fortieth of its length at a time until it fits the symbol: 90
    // characters, then 87, then 85. This fills the symbol nearly to capacity without a table of
    // capacities.
    for (int cut = 0; cut < 40 && !m.ok(); ++cut) { std::string p = s; p.resize(s.size() * (40 - cut) / 40); m = EncodeDmtx(p, size, DmScheme::Ascii); }
    Distortion d; d.moduleSize = getenv("MS") ? atof(getenv("MS")) : 5; d.quietZone = 3; d.rotation = getenv("ROT") ? atof(getenv("ROT")) : 74;
    GreyImage img = Render(m, d);
    barvex::WorkingImage& wi = barvex::CurrentImage();
    std::vector<uint8_t> px = img.pixels;
    barvex::SmoothImage3Point(px.data(), img.width, img.height);
    barvex::SmoothImage3Point(px.data(), img.width, img.height);
    wi = barvex::WorkingImage{px.data(), img.width, img.height};
    barvex::SelectImageSampler(px.data(), img.width, img.height);
    barvex::WorkPoolReset();
    static barvex::FinderCandidate list[1000];
    int n = barvex::FindDataMatrixCandidates(list, 1, 0);
    printf("corners: "); for (auto& c : img.corners) printf("(%.1f,%.1f) ", c[0], c[1]); printf("\n%d candidates\n", n);
    for (int i = 0; i < n && i < 8; ++i) {
        printf("  c%d pol %d P0 %d,%d P1 %d,%d P2 %d,%d\n", i, list[i].polarity, list[i].p0.x, list[i].p0.y, list[i].p1.x, list[i].p1.y, list[i].p2.x, list[i].p2.y);
        barvex::FinderAttempt at; barvex::MakeFinderAttempt(at, list[i]);
        // As in the probe One, a fresh geometry for each candidate keeps the printed values apart.
        barvex::DataMatrixGeometry g{};
        int code = barvex::DecodeDataMatrixCandidate(at, g);
        printf("     ok %d code %d class %d regions %dx%d mods %dx%d\n", at.ok, code, g.sizeClass, g.regionsDown, g.regionsAcross, g.regionRows, g.regionCols);
    }
    wi = barvex::WorkingImage{nullptr, 0, 0};
}
