#pragma once

namespace vorlamix {

// Makes the five built-in files openable as "incbin::incbin/<name>":
// "Capture it.ttf", "Arial.ttf", "LL_RECOR.ttf", "background.png" and
// "Dubstep_drop_example.ogg".
void RegisterAssets();

} // namespace vorlamix
