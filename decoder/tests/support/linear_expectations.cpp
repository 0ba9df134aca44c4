#include "linear_expectations.h"

namespace barvex_test {

const std::vector<Symbology>& LinearSymbologies()
{
    static const std::vector<Symbology> all = [] {
        std::vector<Symbology> v;
        for (Symbology s : AllSymbologies())
            if (IsLinear(s))
                v.push_back(s);
        return v;
    }();
    return all;
}

std::string BarvexText(Symbology s, const std::string& payload)
{
    const std::string peer = ExpectedText(s, payload);
    switch (s) {
        case Symbology::Codabar:
            return payload;  // start and stop letters are kept
        case Symbology::UpcE:
            return peer.substr(1);  // number system 0 is not sent
        case Symbology::Ean13:
            return payload[0] == '0' ? peer.substr(1) : peer;  // a leading 0 makes it UPC-A
        default:
            return peer;
    }
}

}  // namespace barvex_test
