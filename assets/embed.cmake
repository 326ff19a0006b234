# Writes a C++ source that holds one file's bytes, pulled in whole by the
# assembler's .incbin (a byte-array initialiser of a 4 MB font costs the
# compiler seconds and hundreds of megabytes; .incbin costs nothing).
#   cmake -DINPUT=file -DOUTPUT=file.cpp -DSYMBOL=name -P embed.cmake
# Gives vorlamix::assets::<name> (the bytes) and <name>Size.
string(REPLACE "\\" "\\\\" path "${INPUT}")
string(REPLACE "\"" "\\\"" path "${path}")
set(begin "vx_asset_${SYMBOL}")
set(end "vx_asset_${SYMBOL}_end")
file(WRITE "${OUTPUT}.new"
"// Generated from ${INPUT}; do not edit.
#include <cstddef>
#include <cstdint>
#if defined(__APPLE__)
#define VX_SECTION \".const_data\\n\"
#define VX_NAME(name) \"_\" name
#elif defined(_WIN32)
#define VX_SECTION \".section .rdata,\\\"dr\\\"\\n\"
#define VX_NAME(name) name
#else
#define VX_SECTION \".section .rodata\\n\"
#define VX_NAME(name) name
#endif
extern \"C\" const uint8_t ${begin}[];
extern \"C\" const uint8_t ${end}[];
__asm__(VX_SECTION
        \".global \" VX_NAME(\"${begin}\") \"\\n\"
        \".balign 16\\n\"
        VX_NAME(\"${begin}\") \":\\n\"
        \".incbin \\\"${path}\\\"\\n\"
        \".global \" VX_NAME(\"${end}\") \"\\n\"
        VX_NAME(\"${end}\") \":\\n\"
        \".byte 0\\n\"
        \".text\\n\");
namespace vorlamix::assets {
extern const uint8_t* const ${SYMBOL} = ${begin};
extern const size_t ${SYMBOL}Size = static_cast<size_t>(${end} - ${begin});
}
")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
