/*
 * Reads a symbol's modules into n x n grey values from its three finder patterns. ReadVersion1Grid
 * maps a P x P raster, P = 5n + 2, onto the picture. ReadModulesFromOversampled sums its gradients
 * into a column and a row profile. FindGridLines turns each profile into n positions, falling back
 * to SecondDifferencePeaks. Raster, profiles, positions and result share the caller's buffer,
 * which needs Version1BufferSize(n) bytes.
 */
#include "qr_reader.h"

#include <cstdlib>
#include <cstring>

#include "geometry.h"
#include "image.h"
#include "qr_geometry.h"

namespace barvex {

namespace {

int profilesOffset(int P)
{
    // Past the raster and a multiple of 4, so the int32 arrays stay aligned relative to the
    // buffer: P = 107 gives 11449 bytes and offset 11452.
    return ((P * P) & ~3) + 4;
}

}  // namespace

int Version1BufferSize(int n)
{
    const int P = 5 * n + 2;
    // Two int32 profiles take 8 * P bytes, two position lists of 49 take 392; n = 21 needs 12700
    // in all.
    return profilesOffset(P) + 8 * P + 392;
}

int SecondDifferencePeaks(int32_t* profile, int P, int n, int32_t* positions)
{
    // Works in place because each step reads only entries not yet overwritten. Entry i describes
    // sample i + 1, hence the + 1 on positions below.
    for (int i = 0; i + 2 < P; ++i)
        profile[i] = profile[i] - 2 * profile[i + 1] + profile[i + 2];
    const int len = P - 2;
    int32_t peakValue[kVersion1MaxSize];
    int count = 0;
    for (int i = 0; i < len;) {
        if (profile[i] <= 0) {
            ++i;
            continue;
        }
        int best = i;
        int j = i;
        while (j < len && profile[j] > 0) {
            if (profile[j] > profile[best])
                best = j;
            ++j;
        }
        if (count < kVersion1MaxSize) {
            positions[count] = best + 1;
            peakValue[count] = profile[best];
            ++count;
        }
        i = j;
    }
    if (count < n)
        return 0;
    // Dropping the weakest peak and closing the gap keeps the positions in ascending order; of
    // equal peaks the first goes.
    while (count > n) {
        int weakest = 0;
        for (int i = 1; i < count; ++i)
            if (peakValue[i] < peakValue[weakest])
                weakest = i;
        for (int i = weakest; i + 1 < count; ++i) {
            positions[i] = positions[i + 1];
            peakValue[i] = peakValue[i + 1];
        }
        --count;
    }
    return 1;
}

int FindGridLines(int32_t* profile, int P, int n, int32_t* positions)
{
    int count = 0;
    // On a flat minimum the last sample counts: 5 4 4 6 yields only the second 4.
    for (int j = 1; j <= P - 2 && count < kVersion1MaxSize; ++j)
        if (profile[j] <= profile[j - 1] && profile[j] < profile[j + 1])
            positions[count++] = j;
    if (count == n)
        return 1;
    return SecondDifferencePeaks(profile, P, n, positions);
}

int ReadModulesFromOversampled(uint8_t* buffer, int P, int n)
{
    if (n >= 50 || n < 1)
        return 0;
    int32_t* columnProfile = reinterpret_cast<int32_t*>(buffer + profilesOffset(P));
    int32_t* rowProfile = columnProfile + P;
    int32_t* columns = rowProfile + P;
    int32_t* rows = columns + kVersion1MaxSize;
    std::memset(columnProfile, 0, sizeof(int32_t) * 2 * P);
    auto s = [&](int x, int y) { return int(buffer[y * P + x]); };
    for (int y = 1; y <= P - 2; ++y)
        for (int x = 1; x <= P - 2; ++x) {
            // Edges between columns raise the column profile and lower the row profile, so module
            // centres show up as minima in both.
            const int gh = std::abs(s(x + 1, y) - s(x - 1, y)), gv = std::abs(s(x, y + 1) - s(x, y - 1));
            columnProfile[x] += gh - gv;
            rowProfile[y] += gv - gh;
        }
    if (!FindGridLines(columnProfile, P, n, columns) || !FindGridLines(rowProfile, P, n, rows))
        return 0;
    // Modules go to the front of the buffer; read every value first, since
    // the oversampled image lives in the same bytes.
    uint8_t modules[kVersion1MaxSize * kVersion1MaxSize];
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            modules[i * n + j] = uint8_t(s(columns[j], rows[i]));
    std::memcpy(buffer, modules, size_t(n) * n);
    return 1;
}

int ReadVersion1Grid(const FinderPattern* group, int n, uint8_t* buffer)
{
    if (n > kVersion1MaxSize || n < 7)
        return 0;
    const int P = 5 * n + 2;
    const int moduleOf[3][4][2] = {{{0, n - 1}, {0, n - 7}, {6, n - 7}, {6, n - 1}},
                                   {{0, 0}, {6, 0}, {6, 6}, {0, 6}},
                                   {{n - 1, 0}, {n - 1, 6}, {n - 7, 6}, {n - 7, 0}}};
    int32_t image[24], grid[24];
    for (int f = 0; f < 3; ++f)
        for (int c = 0; c < 4; ++c) {
            const int i = 4 * f + c;
            image[2 * i] = group[f].corners[c].x;
            image[2 * i + 1] = group[f].corners[c].y;
            // Centre of a module in the raster: module 0 lands on 3, module 20 on 103.
            grid[2 * i] = 5 * moduleOf[f][c][0] + 3;
            grid[2 * i + 1] = 5 * moduleOf[f][c][1] + 3;
        }
    PerspectiveTransform t{};
    FitTransform(image, grid, 12, &t);  // a failed fit maps everything to one corner; the line search then fails
    for (int j = 0; j < P; ++j)
        for (int k = 0; k < P; ++k) {
            int32_t x = 0, y = 0;
            MapGridPoint(&t, k, j, &x, &y);
            buffer[j * P + k] = uint8_t(SamplePoint(x, y, 0));
        }
    return ReadModulesFromOversampled(buffer, P, n);
}

}  // namespace barvex
