// Fuzz target for the settings record: any bytes decode to a record or to nothing, never a
// crash, and what a decoded record yields survives being written and read again.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "plugin/ULTSpellerFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto record = Lintor::DecodeSettingsRecord(bytes);
    if (!record)
        return size == Lintor::SettingsRecordSize ? (__builtin_trap(), 0) : 0;
    std::uint8_t mode = 1, options = 7;
    Lintor::ApplySettingsRecord(*record, mode, options);
    if (options > 0x3F)
        __builtin_trap();
    auto again = Lintor::DecodeSettingsRecord(Lintor::EncodeSettingsRecord(mode, options));
    if (!again)
        __builtin_trap();
    std::uint8_t mode2 = 0, options2 = 0;
    Lintor::ApplySettingsRecord(*again, mode2, options2);
    if (mode2 != mode || options2 != options)
        __builtin_trap();
    return 0;
}
