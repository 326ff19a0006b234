#pragma once
// Windows only: text crosses the Windows calls wide. Paths are UTF-8 inside
// the program (Steam writes its files in UTF-8); text that is no UTF-8 (read
// through the ANSI registry calls) is taken in the system's code page.
#include <string>
#include <string_view>

namespace vorlamix {

std::wstring Wide(std::string_view text);
std::string Utf8(const wchar_t* text);

} // namespace vorlamix
