// Text between the two forms the programs meet: UTF-16, in which Windows gives the command line
// and takes file names, and UTF-8, in which the programs hold every word and name. Windows allows
// a name with a UTF-16 unit that pairs with no other; such a unit becomes the three bytes UTF-8
// gives any other code point of its size (the form known as WTF-8), so that every sequence of
// units comes back whole. Refusing such a name would leave its file out of reach; replacing the
// unit would name another file.
#pragma once

#include <string>
#include <string_view>

namespace pibench {

std::string utf8_of(std::u16string_view units);

// The inverse of utf8_of on whatever it makes. A byte that starts no sequence (not UTF-8) becomes
// U+FFFD, the replacement character, as any decoder makes it.
std::u16string utf16_of(std::string_view bytes);

}  // namespace pibench
