#pragma once
#include <string_view>

namespace vorlamix {

// Makes the built-in files openable as "incbin::incbin/<name>": "Capture
// it.ttf", "Arial.ttf", "LL_RECOR.ttf", "background.png",
// "Dubstep_drop_example.ogg", "DroidSansFallback.ttf", "DejaVuSans.ttf",
// "NotoSansThai-Regular.ttf" and "store-tags.tsv". Arial, DroidSansFallback,
// DejaVuSans and NotoSansThai become every font's fallbacks.
void RegisterAssets();

// The built-in store-tags.tsv as it is (Steam's store tag ids and English
// names), readable whether or not RegisterAssets has run; it lives as long as
// the program.
std::string_view StoreTagsTsv();

} // namespace vorlamix
