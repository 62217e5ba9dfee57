#include <gtest/gtest.h>

#include "platform/UnicodeCategory.h"

namespace Lintor::Platform {
// The table generated from UnicodeData.txt, which the Windows build uses in place of ICU.
TCategory GeneratedUnicodeCategory(char16_t c);
} // namespace Lintor::Platform

using namespace Lintor::Platform;

TEST(UnicodeCategoryTable, SameCategoryAsIcuForEveryCodeUnit) {
    int differences = 0;
    for (std::uint32_t unit = 0; unit <= 0xFFFF && differences < 10; ++unit) {
        auto c = static_cast<char16_t>(unit);
        if (GeneratedUnicodeCategory(c) != UnicodeCategory(c)) {
            ++differences;
            ADD_FAILURE() << "U+" << std::hex << unit << ": table "
                          << int(GeneratedUnicodeCategory(c)) << ", ICU "
                          << int(UnicodeCategory(c));
        }
    }
}
