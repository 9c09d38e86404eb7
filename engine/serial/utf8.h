#pragma once
// UTF-8 checks and repair, shared by the reader (decoding stream text) and the writer.

#include <cstdint>
#include <string>
#include <string_view>

namespace engine::utf8 {

// Length of the well-formed sequence that starts at `pos` (1 for ASCII), or 0 when it is
// ill-formed, with `invalidLength` set to the bytes of its maximal invalid subpart (at least 1).
std::size_t SequenceAt(std::string_view text, std::size_t pos, std::size_t& invalidLength);
// True when `text` is well-formed UTF-8 (no overlongs, no surrogates, at most U+10FFFF).
bool IsValid(std::string_view text);
// `text` with every ill-formed sequence replaced by U+FFFD, one per maximal invalid subpart.
std::string Repair(std::string_view text);
// Appends the UTF-8 form of `codePoint`; surrogates and values past U+10FFFF become U+FFFD.
void Append(std::string& out, char32_t codePoint);

}  // namespace engine::utf8
