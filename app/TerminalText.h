#pragma once
// Text from outside (a recording, a file name) made safe to print: control characters, C1 codes
// and bytes that are not UTF-8 become escapes, so no text can move the cursor, clear the screen
// or retitle the terminal. Printable UTF-8 stays as it is.
#include <string>
#include <string_view>

std::string TerminalText(std::string_view text);

// At most `limit` bytes of `text` (cut on a character boundary), with "..." when cut: for echoing
// a piece of a bad line.
std::string Excerpt(std::string_view text, std::size_t limit = 40);
