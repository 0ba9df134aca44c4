// Text bound for an XML file (Word and Excel exports): characters XML 1.0
// cannot hold are dropped, and markup characters escaped, so recognised text
// can neither break the file nor change its structure.
#pragma once

#include <string>

namespace xmltext {

// The UTF-8 text without the characters XML 1.0 forbids: controls other than
// tab, line feed and carriage return, U+FFFE and U+FFFF, surrogates, and bytes
// that are no valid UTF-8.
std::string withoutForbiddenChars(const std::string& utf8);

// withoutForbiddenChars, then &, <, >, " and ' as entities: fit for element
// text and attribute values.
std::string escaped(const std::string& utf8);

}  // namespace xmltext
