#pragma once

namespace vorlamix {

// Makes the built-in files openable as "incbin::incbin/<name>": "Capture
// it.ttf", "Arial.ttf", "LL_RECOR.ttf", "background.png",
// "Dubstep_drop_example.ogg", "DroidSansFallback.ttf", "DejaVuSans.ttf" and
// "NotoSansThai-Regular.ttf"; the last four text fonts become every font's
// fallbacks.
void RegisterAssets();

} // namespace vorlamix
