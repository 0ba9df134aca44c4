/*
 * Runs two decoders over the same generated Micro QR pictures and prints how often each read the
 * text, how often it reported another one, and how long it took. MicroQrTable connects the library
 * first, then encodes and renders each picture and hands it to ReadOne, which books both readers'
 * outcomes in the cell for that symbol and distortion. Once the cells are filled, they are printed
 * singly and then merged by symbol, by distortion and overall.
 */
#include "decoder_bench.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "barvex.h"
#include "micro_qr.h"
#include "peer.h"
#include "qr_micro.h"

using namespace barvex_test;
using barvex_bench::CpuSeconds;

namespace {

struct Cell {
    int n = 0, barvexRead = 0, zxingRead = 0, barvexWrong = 0, zxingWrong = 0;
    std::vector<double> barvexMs, zxingMs;
    void add(const Cell& o)
    {
        n += o.n;
        barvexRead += o.barvexRead;
        zxingRead += o.zxingRead;
        barvexWrong += o.barvexWrong;
        zxingWrong += o.zxingWrong;
        // The single times are joined because a median over several cells cannot be worked out
        // from the cells' own medians.
        barvexMs.insert(barvexMs.end(), o.barvexMs.begin(), o.barvexMs.end());
        zxingMs.insert(zxingMs.end(), o.zxingMs.begin(), o.zxingMs.end());
    }
};

// Takes a copy, since sorting would otherwise reorder the cell's times. With an even count it
// returns the upper middle value: 1, 2, 3, 4 gives 3.
double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// read: the expected text among the results; wrong: not read, but a text reported.
void Count(const std::vector<std::string>& texts, const std::string& expected, int& read, int& wrong)
{
    const bool hit = std::find(texts.begin(), texts.end(), expected) != texts.end();
    // The flags add as 0 or 1. A picture where the expected text came with a stray one counts as
    // read only, and one without any text counts as neither, so read plus wrong can stay below n.
    read += hit;
    wrong += !hit && !texts.empty();
}

void ReadOne(const GreyImage& image, const std::string& expected, Cell& cell)
{
    DecodeResults results;
    // Only the decode call lies between the two clock readings; copying the texts is left out, for
    // the other reader too.
    double start = CpuSeconds();
    const int status = decDecodeImage(image.width, image.height, image.pixels.data(), &results);
    cell.barvexMs.push_back(1000 * (CpuSeconds() - start));
    std::vector<std::string> texts;
    // The status test in the loop condition keeps results from being looked at after a failed
    // decode. Passing the length keeps texts that contain zero bytes whole.
    for (int i = 0; status == 0 && i < results.count; ++i)
        texts.emplace_back(reinterpret_cast<const char*>(results.text[i]), results.length[i]);
    Count(texts, expected, cell.barvexRead, cell.barvexWrong);
    start = CpuSeconds();
    const std::vector<PeerResult> found = ReadWithPeer(image);
    cell.zxingMs.push_back(1000 * (CpuSeconds() - start));
    texts.clear();
    for (const PeerResult& r : found)
        texts.push_back(r.text);
    Count(texts, expected, cell.zxingRead, cell.zxingWrong);
    ++cell.n;
}

void PrintRow(const std::string& kind, const std::string& distortion, const Cell& c)
{
    std::printf("%-6s %-15s %4d  %6d %6d  %6d %6d  %9.2f %9.2f\n", kind.c_str(), distortion.c_str(), c.n, c.barvexRead,
                c.zxingRead, c.barvexWrong, c.zxingWrong, Median(c.barvexMs), Median(c.zxingMs));
}

void PrintHeader(const char* title)
{
    std::printf("\n%s\n%-6s %-15s %4s  %6s %6s  %6s %6s  %9s %9s\n", title, "symbol", "distortion", "n", "B read",
                "Z read", "B bad", "Z bad", "B ms", "Z ms");
}

std::string Symbol(const MicroQrKind& k)
{
    // M1 is named without its level, while the others carry it, as in "M2-L".
    return k.version == 1 ? "M1" : "M" + std::to_string(k.version) + "-" + std::string(1, k.level);
}

}  // namespace

void ConnectEveryReader()
{
    // Static, so the address given to decConnect stays valid after this function returns.
    static int block = 0;
    decConnect(&block);
    setParameter(2, 6, 20, 0, 0);
    barvex::SetMicroQrEnabled(1);
}

void MicroQrTable(int perCell)
{
    ConnectEveryReader();
    // Cells by symbol (both encoders together) and distortion, in table order.
    std::map<std::string, std::map<std::string, Cell>> cells;
    std::vector<std::string> symbols, distortions;
    for (const MicroQrDistortion& d : MicroQrDistortions())
        distortions.push_back(d.distortion.name);
    for (const MicroQrKind& k : MicroQrKinds()) {
        // Kinds that differ only in their encoder share a name. Listing it once merges them into
        // one row, so a cell can hold more than perCell pictures.
        if (std::find(symbols.begin(), symbols.end(), Symbol(k)) == symbols.end())
            symbols.push_back(Symbol(k));
        for (const MicroQrDistortion& d : MicroQrDistortions())
            for (int i = 0; i < perCell; ++i) {
                const std::string payload = MicroQrPayload(k, i);
                const ModuleMatrix m = EncodeMicroQr(k, payload);
                // A payload that could not be encoded is left out and does not raise n.
                if (m.ok())
                    ReadOne(RenderMicroQr(m, d, i), payload, cells[Symbol(k)][d.distortion.name]);
            }
    }
    PrintHeader("Micro QR (libqrencode and libzint symbols; B Barvex, Z zxing-cpp; median CPU ms per picture)");
    for (const std::string& s : symbols)
        for (const std::string& d : distortions)
            PrintRow(s, d, cells[s][d]);
    PrintHeader("Micro QR by symbol, all distortions");
    // Summed only while the symbol rows are built. Adding the distortion rows as well would count
    // each picture twice.
    Cell all;
    for (const std::string& s : symbols) {
        Cell row;
        for (const std::string& d : distortions)
            row.add(cells[s][d]);
        PrintRow(s, "all", row);
        all.add(row);
    }
    PrintHeader("Micro QR by distortion, all symbols");
    for (const std::string& d : distortions) {
        Cell row;
        for (const std::string& s : symbols)
            row.add(cells[s][d]);
        PrintRow("all", d, row);
    }
    PrintRow("all", "all", all);
}
