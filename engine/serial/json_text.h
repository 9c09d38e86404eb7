#pragma once
// JSON text pieces for the stream dumps: string literals and the platform's number formats.

#include <string>
#include <string_view>

namespace engine::json {

// Appends `text` (UTF-8) as a JSON string literal: \" \\ \n \r \t escaped, other characters below
// U+0020 and U+007F as \u00XX, everything else raw.
void AppendString(std::string& out, std::string_view text);
// The shortest text that reads back to `value`, written the way the platform prints numbers:
// 321.5, 200.25, 1E+20, 1E-05, -0. NaN and the infinities give NaN, Infinity, -Infinity.
std::string FormatSingle(float value);
std::string FormatDouble(double value);

}  // namespace engine::json
