#pragma once
// JSON text pieces for the stream dumps: string literals and the platform's number formats.

#include <string>
#include <string_view>

namespace engine::json {

// The one JSON string writer of the engine and the game. Appends `text` as the contents of a JSON
// string (no quotation marks): the quotation mark and the backslash escaped, control characters
// as \b \f \n \r \t or \u00XX, ill-formed UTF-8 replaced by U+FFFD (one per maximal invalid
// subpart), every other byte as it is. Whatever the bytes, the result is valid JSON.
void AppendEscaped(std::string& out, std::string_view text);
// The same between quotation marks: a JSON string literal.
void AppendString(std::string& out, std::string_view text);
// The shortest text that reads back to `value`, written the way the platform prints numbers:
// 321.5, 200.25, 1E+20, 1E-05, -0. NaN and the infinities give NaN, Infinity, -Infinity.
std::string FormatSingle(float value);
std::string FormatDouble(double value);

}  // namespace engine::json
